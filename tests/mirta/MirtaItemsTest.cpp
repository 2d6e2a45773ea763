// The information text, the wall panels' targets, the name messages, the
// remote control file's announcement and the disconnect.
#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/RemoteFile.h"
#include "core/system/MainWindowMessages.h"
#include "tests/mirta/MirtaFixture.h"
#include "tests/support/RecordBytes.h"

namespace {

Bytes Payload(const CMessage& m)
{
    return Bytes(m.GetPayload(), m.GetPayload() + m.GetPayloadLength());
}

// One target reduced to the numbers that place it, so whole lists can be compared in order. Mind
// the field order: the object number comes first here, while the text functions tested below take
// channel, input, object.
struct SItem {
    int32_t object;
    int32_t channel;
    int32_t input;
    bool operator==(const SItem&) const = default;
};

// Drops the MAC, model code, value and device id, which the gain test checks on the first entry
// instead.
std::vector<SItem> Items(const std::vector<CRemoteItemEntry>& entries)
{
    std::vector<SItem> out;
    for (const CRemoteItemEntry& e : entries)
        out.push_back({e.kind, e.channel, e.source});
    return out;
}

// Builds the expected list in the order the device must produce it: single channels as object 0,
// then matrix cross-points as object 1, then network cross-points as object 12. Cross-points run
// output by output with the input changing fastest, and outputs start at channel 8. With 8 outputs
// and 4 inputs the matrix part begins 8/0, 8/1, 8/2, 8/3, 9/0 and has 32 entries. The network part
// is square, so 8 gives 64.
std::vector<SItem> Expected(std::initializer_list<int> channels, int outputs, int inputs, int network)
{
    std::vector<SItem> out;
    for (int c : channels)
        out.push_back({0, c, 0});
    for (int j = 0; j < outputs; ++j)
        for (int k = 0; k < inputs; ++k)
            out.push_back({1, 8 + j, k});
    for (int j = 0; j < network; ++j)
        for (int k = 0; k < network; ++k)
            out.push_back({12, 8 + j, k});
    return out;
}

} // namespace

TEST_F(MirtaFixture, InformationText)
{
    CMirtaDevice& device = Add();
    device.SetIpAddress("192.168.1.20");
    // The text shows these bytes twice: in decimal without padding (0x1B is 27, 0xAB is 171) and
    // in two-digit hex. The leading 0x00 and 0x0A show the difference in padding.
    device.Info().mac = {0x00, 0x1B, 0x2C, 0xAB, 0x0A, 0xFF};
    device.Info().sampleRate = 48000;
    // The four version parts are packed into one decimal number, here 100203004, which must be
    // split back into 10.2.3.4.
    device.Info().firmwareVersion = 10 * 10000000 + 2 * 100000 + 3 * 1000 + 4;
    device.SetMessageErrorCount(3);
    device.SetSerialNumber(123456);
    EXPECT_EQ(device.GetInformationText(), "IP : 192.168.1.20\n"
                                           "MAC : 0:27:44:171:10:255 / 00:1B:2C:AB:0A:FF\n"
                                           "Sample Rate : 48000\n"
                                           "Firmware Version : 10.2.3.4\n"
                                           "Serial Number : 123456\n"
                                           "Message Error Count : 3\n");
    // A serial number of zero or below leaves the whole line out of the text.
    for (int32_t serial : {0, -1}) {
        device.SetSerialNumber(serial);
        EXPECT_EQ(device.GetInformationText().find("Serial Number"), std::string::npos) << serial;
    }
}

TEST_F(MirtaFixture, GainAndMuteTargetsByModelAndFilter)
{
    // Channels 4 to 7 are left out: this model has four inputs, and its outputs still start at 8.
    std::initializer_list<int> ampChannels = {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15};
    std::initializer_list<int> outputs = {8, 9, 10, 11, 12, 13, 14, 15};
    CMirtaDevice& amplifier = Add(521, "Amp");
    amplifier.SetMac(CMacAddress(std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}.data()));
    std::vector<CRemoteItemEntry> all;
    // The return value is the number of targets: 12 channels, 8 x 4 matrix points and 8 x 8
    // network points, 108 in all. Filter 0 takes everything.
    EXPECT_EQ(amplifier.GetGainItems(all, 0), 12 + 32 + 64);
    EXPECT_EQ(Items(all), Expected(ampChannels, 8, 4, 8));
    EXPECT_EQ(all[0].mac, amplifier.GetMac());
    EXPECT_EQ(all[0].modelCode, 521);
    EXPECT_EQ(all[0].value, 0);
    EXPECT_EQ(all[0].deviceId, amplifier.GetId());
    std::vector<CRemoteItemEntry> gains;
    // Filter 1 keeps the output gains alone; the input gains are dropped along with the
    // cross-points.
    amplifier.GetGainItems(gains, 1);
    EXPECT_EQ(Items(gains), Expected(outputs, 0, 0, 0));
    std::vector<CRemoteItemEntry> crossPoints;
    // Filter 2 is the cross-point part, 32 + 64 entries, with no single channels.
    amplifier.GetGainItems(crossPoints, 2);
    EXPECT_EQ(Items(crossPoints), Expected({}, 8, 4, 8));
    std::vector<CRemoteItemEntry> mutes;
    // Mutes take no filter and must match the unfiltered gain list entry for entry.
    amplifier.GetMuteItems(mutes);
    EXPECT_EQ(Items(mutes), Items(all));

    // This model has eight inputs, so all 16 channels and an 8 x 8 matrix appear.
    CMirtaDevice& local = Add(508, "Local");
    std::vector<CRemoteItemEntry> localItems;
    local.GetMuteItems(localItems);
    EXPECT_EQ(Items(localItems), Expected({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 8, 8, 0))
        << "no network cross-points";
}

TEST_F(MirtaFixture, TargetTexts)
{
    CMirtaDevice& d = Add(501, "Hall");
    d.CurrentHeader().SetChannelName(2, "Lectern");
    d.CurrentHeader().SetChannelName(9, "Foyer");
    struct Case {
        int32_t channel, input, object;
        const char* gain;
        const char* mute;
    };
    // Channel and input count from zero: input 2 finds the name given to channel 2, and network
    // input 0 reads as 1. The last five rows are refused for, in turn, an unknown object, a
    // channel past 15, a negative channel, an input past 7 and a negative input.
    const Case cases[] = {
        {9, 0, 0, "Hall - Foyer", "Hall - Foyer"},
        {9, 2, 1, "Hall - Foyer - Matrix In from Lectern", "Hall - Foyer - Matrix In from Lectern"},
        {9, 0, 12, "Hall - Foyer - Network In from Channel 1", "Hall - Foyer - Network In Dante In 1"},
        {9, 7, 12, "Hall - Foyer - Network In from Channel 8", "Hall - Foyer - Network In Dante In 8"},
        {9, 0, 2, "Hall - Invalid Gain", "Hall - Invalid Mute"},
        {16, 0, 0, "Hall - Invalid Gain", "Hall - Invalid Mute"},
        {-1, 0, 1, "Hall - Invalid Gain", "Hall - Invalid Mute"},
        {9, 8, 1, "Hall - Invalid Gain", "Hall - Invalid Mute"},
        {9, -1, 12, "Hall - Invalid Gain", "Hall - Invalid Mute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        EXPECT_EQ(d.GetGainItemText(c.channel, c.input, c.object), c.gain);
        EXPECT_EQ(d.GetMuteItemText(c.channel, c.input, c.object), c.mute);
    }
}

TEST_F(MirtaFixture, PresetTargetsListUsedSlotsOnly)
{
    CMirtaDevice& d = Add(501, "Hall");
    d.SetPresetUsed(2, true);
    d.PresetHeader(2).SetName("Speech");
    // Slot 99 is the last one and gets no name here, so its text falls back to the one-based
    // number 100.
    d.SetPresetUsed(99, true);
    EXPECT_EQ(d.GetPresetItemText(2), "Hall - Speech");
    EXPECT_EQ(d.GetPresetItemText(99), "Hall - Preset 100");
    // Slot 3 is in range but unused, and the other two lie just outside 0 to 99; the text is the
    // same for all three.
    for (int slot : {3, -1, 100})
        EXPECT_EQ(d.GetPresetItemText(slot), "Hall - Invalid Preset") << slot;
    std::vector<CRemotePresetEntry> items;
    // The list holds the used slots in ascending order.
    d.GetPresetItems(items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].presetSlot, 2);
    EXPECT_EQ(items[1].presetSlot, 99);
    EXPECT_EQ(items[1].deviceId, d.GetId());
}

TEST_F(MirtaFixture, NameMessagesFromTheTables)
{
    // Sixty characters are more than the 50-byte name field can hold, which forces the name to be
    // cut.
    CProbeMirta d(core.get(), 501, 5, std::string(60, 'x'));
    d.CurrentHeader().SetRoutingMode(3);
    const std::string twelve = "ABCDEFGHIJKL";
    // Twelve characters fill the 12-byte field of the names message completely, so no terminator
    // fits there.
    std::copy(twelve.begin(), twelve.end(), d.CurrentHeader().channelNames[15].begin());
    // Bits 4 and 5 are set, unlike channel 4's default of bit 4 alone (0x10), so the mask message
    // shows whether the table is really read.
    d.CurrentHeader().linkMasks[4] = 0x30;
    d.SendDeviceName();
    d.SendChannelNames();
    const std::vector<CMessage> q = d.Queued();
    ASSERT_EQ(q.size(), 3u);
    for (const CMessage& m : q) {
        EXPECT_EQ(m.GetTarget(), -1);
        EXPECT_EQ(m.GetIndex(), 0);
        EXPECT_TRUE(m.ExpectsReply());
        EXPECT_EQ(m.GetTimeout(), 50u);
    }
    EXPECT_EQ(q[0].GetCommand(), 113);
    CRecordBytes name;
    // The length word counts the field, not the text: 50 bytes made of 49 characters and a closing
    // zero, 54 with the word itself.
    name.U32(50).Text(std::string(49, 'x'), 50);
    EXPECT_EQ(Payload(q[0]), name.bytes);
    ASSERT_EQ(name.bytes.size(), 54u);

    EXPECT_EQ(q[1].GetCommand(), 122);
    CRecordBytes names;
    // 193 is 16 names of 12 bytes plus one byte for the routing mode; the length word brings the
    // payload to 197.
    names.U32(193);
    for (int c = 0; c < 8; ++c)
        names.Text("Input " + std::to_string(c + 1), 12);
    // Seven default output names are enough, because the sixteenth channel carries the
    // twelve-character name.
    for (int c = 0; c < 7; ++c)
        names.Text("Output " + std::to_string(c + 1), 12);
    names.Text(twelve, 12).U8(3);
    ASSERT_EQ(names.bytes.size(), 197u);
    EXPECT_EQ(Payload(q[1]), names.bytes);

    EXPECT_EQ(q[2].GetCommand(), 127);
    CRecordBytes masks;
    // By default a channel is linked to itself alone, as one bit within its group of eight:
    // channel 9 gives 1 << 1, or 2.
    for (int c = 0; c < 16; ++c)
        masks.U8(c == 4 ? 0x30 : static_cast<uint8_t>(1u << (c % 8)));
    EXPECT_EQ(Payload(q[2]), masks.bytes);
}

TEST_F(MirtaFixture, TheRemoteFileUploadIsAnnouncedWithTheImageSize)
{
    CProbeMirta d(core.get(), 501, 6);
    d.UploadRemoteFile();
    // The image is built between the two uploads, so the size checked below must come from the
    // second announcement.
    ASSERT_TRUE(core->GetRemoteFile().BuildImage());
    d.UploadRemoteFile();
    const std::vector<CMessage> q = d.Queued();
    ASSERT_EQ(q.size(), 1u) << "the second replaces the first";
    EXPECT_EQ(q[0].GetCommand(), 158);
    EXPECT_EQ(q[0].GetTarget(), -1);
    EXPECT_TRUE(q[0].ExpectsReply());
    EXPECT_EQ(q[0].GetTimeout(), 30u);
    ASSERT_EQ(q[0].GetPayloadLength(), 4u);
    EXPECT_EQ(GetU32LE(q[0].GetPayload()), core->GetRemoteFile().GetImageSize());
    EXPECT_GT(core->GetRemoteFile().GetImageSize(), 4u);

    EXPECT_FALSE(d.HasRemoteFileInfo());
    {
        // The reported size is written under the device lock, and the block ends first so that the
        // lock is released before the question is asked.
        CDevice::CScopedLock lock(d);
        d.ReportedRemoteFileInfo().SetImageSize(10);
    }
    EXPECT_TRUE(d.HasRemoteFileInfo());
}

TEST_F(MirtaFixture, DisconnectRedrawsOnlyAnOpenPanel)
{
    CMirtaDevice& d = Add();
    CFakeMirtaPanel& panel = GivePanel(d);
    // The same device and panel serve both passes, so the mute is set again each time for
    // Disconnect to clear.
    for (const bool open : {false, true}) {
        panel.open = open;
        d.SetFireAlarmMute(1);
        // Emptied after the mute is set, so that the count below covers what Disconnect posts.
        window.ClearPosted();
        d.Disconnect();
        EXPECT_EQ(d.GetFireAlarmMute(), 0u);
        int redraws = 0;
        // The message names its panel by address in wParam, so a redraw meant for another panel
        // would not count.
        for (const auto& m : window.Posted())
            redraws += m.message == UWM_REDRAW_PANEL_POSTED && m.wParam == reinterpret_cast<uintptr_t>(&panel);
        EXPECT_EQ(redraws, open ? 1 : 0);
    }
}
