// The settings blocks as messages, and the sends of a whole current preset.
#include "core/system/SnapshotBlob.h"
#include "devices/proc4x8/SelvaBlockCodec.h"
#include "tests/proc4x8/Processor4x8Fixture.h"
#include "tests/proc4x8/SelvaTestValues.h"

namespace {

using Commands = std::vector<std::pair<int32_t, int32_t>>;

// The first firmware number here that gets FIR commands; the send test uses 100169, one lower, as
// the firmware without them.
constexpr uint32_t kFirFirmware = 100170;

} // namespace

// Each settings block travels as command 126 with 12 bytes ahead of its data. The header goes as
// command 125 with a 4-byte preset number ahead of its 260-byte record, hence 264.
TEST_F(Processor4x8Fixture, BlockMessagesCarryTheBlockWithTheTransportsWait)
{
    struct Case {
        int block;
        int32_t command;
        uint32_t length;
        uint32_t udpWait;
        uint32_t usbWait;
    };
    // Over USB block 2 gets a longer wait than the others, 250 against 150, while over UDP all of
    // them wait 60.
    const Case cases[] = {
        {0, 126, 12 + 688, 60, 150},  {1, 126, 12 + 1008, 60, 150}, {2, 126, 12 + 656, 60, 250},
        {3, 126, 12 + 1264, 60, 150}, {4, 126, 12 + 1264, 60, 150}, {125, 125, 264, 60, 150},
    };
    CTest4x8Device udp(core.get(), 1);
    CTest4x8Device usb(core.get(), 2, 0x55);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        for (CTest4x8Device* device : {&udp, &usb}) {
            std::unique_ptr<CMessage> message = device->BuildBlockMessage(0, c.block);
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->GetTarget(), -1);
            EXPECT_EQ(message->GetIndex(), 0);
            EXPECT_EQ(message->GetCommand(), c.command);
            EXPECT_EQ(message->GetPayloadLength(), c.length);
            EXPECT_TRUE(message->ExpectsReply());
            EXPECT_TRUE(message->IsKeepQueued());
            EXPECT_EQ(message->GetTimeout(), device == &usb ? c.usbWait : c.udpWait);
        }
    }
    // Valid presets run from 0, the current settings, to 100; valid blocks are 0 to 4 and the
    // header's 125. Each pair here breaks one of the two ranges and must give no message at all.
    for (auto [preset, block] : {std::pair{0, 5}, {0, -1}, {0, 124}, {101, 0}, {-1, 125}})
        EXPECT_EQ(udp.BuildBlockMessage(preset, block), nullptr) << preset << "/" << block;
}

TEST_F(Processor4x8Fixture, PresetNumberNTakesSlotNMinusOne)
{
    CTest4x8Device device(core.get(), 1);
    // Slot index 4 is filled with values of its own, so a payload taken from a neighbouring slot
    // or from the current settings would not match.
    device.GetPresetHeader(4).SetName("Slot five");
    FillDistinctSettings(device.GetPresetSettings(4), 2);
    std::unique_ptr<CMessage> header = device.BuildBlockMessage(5, CProcessor4x8Device::kHeaderBlock);
    const Bytes headerPayload(header->GetPayload(), header->GetPayload() + header->GetPayloadLength());
    EXPECT_EQ(headerPayload, CSelvaBlockCodec::BuildHeaderPayload(5, device.GetPresetHeader(4)));
    std::unique_ptr<CMessage> block = device.BuildBlockMessage(5, 3);
    const Bytes blockPayload(block->GetPayload(), block->GetPayload() + block->GetPayloadLength());
    EXPECT_EQ(blockPayload, CSelvaBlockCodec::BuildBlockPayload(5, device.GetPresetSettings(4), 3));
    std::unique_ptr<CMessage> current = device.BuildBlockMessage(0, CProcessor4x8Device::kHeaderBlock);
    EXPECT_EQ(GetU32LE(current->GetPayload()), 0u);
    // The name is 8 bytes into the payload, after the preset number and the header's version word.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(current->GetPayload() + 8)), "Current Settings");
}

TEST_F(Processor4x8Fixture, CurrentSettingsGoAsHeaderThenBlocksThenFirUnderOneHold)
{
    struct Case {
        const char* name;
        uint32_t firmware;
        uint8_t firMode;
        Commands expected;
    };
    // The header first, then the five blocks. FIR commands are added only as a tail, so firmware
    // without FIR gets exactly this list.
    const Commands blocks = {{125, 0}, {126, 0}, {126, 0}, {126, 0}, {126, 0}, {126, 0}};
    auto with = [&](Commands tail) {
        Commands all = blocks;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // With FIR off, command 146 is still sent by itself. With mode 1 and one output in the mask,
    // 147 and 150 come before it.
    const Case cases[] = {
        {"FIR off", kFirFirmware, 0, with({{146, 0}})},
        {"FIR mode 1 on output 1", kFirFirmware, 1, with({{147, 0}, {150, 0}, {146, 0}})},
        {"firmware without FIR", 100169, 1, blocks},
    };
    // Runs the rows for each device class that OverRows supplies, with a new device per row so
    // that no queue carries over.
    OverRows([&]<class Device>() {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Device device(core.get(), 1);
            device.SetFirmware(c.firmware);
            device.GetCurrentHeader().firMode = c.firMode;
            device.GetCurrentHeader().firMask = c.firMode ? 0x1 : 0;
            device.QueueCurrentSettings();
            EXPECT_EQ(device.Commands(), c.expected);
            int blockOrder[5] = {};
            int n = 0;
            // The second word of a block payload is the block number. If fewer than five blocks
            // were queued, the rest would stay 0 and the comparison with 0, 1, 3, 4, 2 would fail.
            for (const CMessage& m : device.Queue())
                if (m.GetCommand() == 126 && n < 5)
                    blockOrder[n++] = static_cast<int>(GetU32LE(m.GetPayload() + 4));
            EXPECT_EQ(std::vector<int>(blockOrder, blockOrder + 5), (std::vector<int>{0, 1, 3, 4, 2}));
            // All entries must share the hold of the first, so nothing from another thread can get
            // in between the parts of the set.
            for (const auto& q : device.queued)
                EXPECT_EQ(q.hold, device.queued.front().hold) << "command " << q.command;
        }
    });
}

TEST_F(Processor4x8Fixture, ApplyingASnapshotSendsTheCurrentSettings)
{
    OverRows([&]<class Device>() {
        Device source(core.get(), 1);
        source.GetCurrentHeader().SetName("Snap");
        std::unique_ptr<CSnapshotBlob> blob = source.CreateSnapshotBlob();
        ASSERT_NE(blob, nullptr);
        for (bool good : {true, false}) {
            SCOPED_TRACE(good);
            Device target(core.get(), 2);
            target.SetFirmware(kFirFirmware);
            // A current preset of 3 and a defeated EQ give the apply something to clear, so the
            // checks at the end can't pass on the device's initial state.
            target.GetInfo().currentPreset = 3;
            target.SetEqDefeat(6, true, 3);
            CSnapshotBlob applied = *blob;
            if (!good)
                applied.data[0] = applied.data[4] = 2; // taken nowhere, sent all the same
            target.ApplySnapshotBlob(applied);
            // The altered blob leaves the target's own name in place, but the same commands go
            // out, the current preset becomes 0 and the EQ switch is cleared as with the good one.
            EXPECT_EQ(target.GetCurrentHeader().GetName(), good ? "Snap" : "Current Settings");
            EXPECT_EQ(target.Commands(), (Commands{{125, 0}, {126, 0}, {126, 0}, {126, 0}, {126, 0}, {126, 0}, {146, 0}}));
            for (const auto& q : target.queued)
                EXPECT_EQ(q.hold, target.queued.front().hold) << "one hold of the mutex for the whole set";
            EXPECT_EQ(target.GetInfo().currentPreset, 0);
            EXPECT_FALSE(target.IsEqDefeated(6)) << "the EQ switches cleared";
        }
    });
}
