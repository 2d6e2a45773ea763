// The FIR set outside its dialog: reading a coefficient file, FIR off and
// the upload of a whole set.
#include <fstream>

#include "core/system/MainWindowMessages.h"
#include "tests/proc4x8/Processor4x8Fixture.h"
#include "tests/proc4x8/SelvaTestValues.h"
#include "tests/support/RecordBytes.h"

namespace {

// Exercises the FIR part of the device class on its own: turning a text file into fixed-point
// taps, queueing a whole set for a slot, and switching a slot off. An upload for a numbered slot
// only queues messages, while slot 0 also replaces the current header, taps and names and later
// refreshes the panel. Callers hold the device mutex around uploads and FIR off, because the test
// device fails when a message is queued without it. This constant is the lowest version with FIR:
// 100169 is refused, 100170 accepted.
constexpr uint32_t kFirFirmware = 100170;

CFirCoefficients::Names TestNames()
{
    CFirCoefficients::Names names;
    for (int k = 0; k < 8; ++k)
        names[k] = "out" + std::to_string(k + 1) + ".txt";
    return names;
}

} // namespace

TEST_F(Processor4x8Fixture, ACoefficientFileThatCannotBeReadIsReportedAndChangesNothing)
{
    const auto path = dataFolder.Path() / "taps.csv";
    struct Case {
        const char* name;
        const char* content; // null: no file
        bool read;
        const char* message;
    };
    const Case cases[] = {
        {"missing", nullptr, false, "Error Reading FIR coefficients file - cannot open file"},
        {"too many", "0.1\n0.1\n0.1\n", false, "Error Reading FIR coefficients file - too many coefficients"},
        {"gain", "2.5,2.5", false, "Error Reading FIR coefficients file - filter gain too high"},
        {"huge", "1e9", false, "Error Reading FIR coefficients file - coefficient out of range"},
        {"good", "0.5\r\n0.25\r\n", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        if (c.content)
            std::ofstream(path, std::ios::binary) << c.content;
        window.boxes.clear();
        std::array<int32_t, 1024> taps;
        // No case yields the value 7, so 1024 sevens afterwards prove that a failed read wrote
        // nothing, and a zero at index 2 proves that a good read clears behind its last value.
        taps.fill(7);
        EXPECT_EQ(CProcessor4x8Device::ReadFirCoefficientFile(Utf8ToCString(path.string()), taps, 2), c.read);
        if (c.read) {
            EXPECT_TRUE(window.boxes.empty());
            EXPECT_EQ(taps[0], 8388608);
            EXPECT_EQ(taps[1], 4194304);
            EXPECT_EQ(taps[2], 0);
        } else {
            ASSERT_EQ(window.boxes.size(), 1u);
            EXPECT_EQ(window.boxes[0].text, c.message);
            EXPECT_FALSE(window.boxes[0].okCancel);
            EXPECT_EQ(std::count(taps.begin(), taps.end(), 7), 1024);
        }
    }
}

TEST_F(Processor4x8Fixture, AnUploadSendsTheChunksInOutputOrderThenTheNamesThenTheConfiguration)
{
    struct Case {
        uint8_t mode;
        uint8_t mask;
        // Each 256-tap chunk's output (index) and first tap.
        std::vector<std::pair<int, int>> chunks;
    };
    const Case cases[] = {
        // 1024 taps: output 3 (index 2) gives chunks 0-3, output 7 (index 6) 4-7.
        {3, 0x44, {{2, 0}, {2, 256}, {2, 512}, {2, 768}, {6, 0}, {6, 256}, {6, 512}, {6, 768}}},
        // 512 taps: output 1 gives chunks 0 and 1, output 3 chunks 2 and 3.
        {2, 0x05, {{0, 0}, {0, 256}, {2, 0}, {2, 256}}},
    };
    std::array<int32_t, 8 * 1024> taps{};
    // Each value names its own place: output index 2, tap 512 holds 200512. A chunk cut from the
    // wrong output or offset therefore shows in its first or last tap.
    for (int k = 0; k < 8; ++k)
        for (int t = 0; t < 1024; ++t)
            taps[k * 1024 + t] = k * 100000 + t;
    const CFirCoefficients::Delays delays = {2, 2, 1, 2, 2, 2, 0, 2};
    OverRows([&]<class Device>() {
        for (const Case& c : cases)
            for (CDevice::UsbHandle usb : {CDevice::UsbHandle(0), CDevice::UsbHandle(9)}) {
                SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", USB " << usb);
                Device device(core.get(), 1, usb);
                device.SetFirmware(kFirFirmware);
                {
                    // The inner scope ends the hold before the queue is read back, since the queue
                    // is copied under a hold of its own.
                    CDevice::CScopedLock lock(device);
                    device.UploadFirConfig(c.mode, c.mask, taps, 0x1, delays, TestNames(), 5);
                }
                const std::vector<CMessage> queue = device.Queue();
                const std::size_t n = c.chunks.size();
                ASSERT_EQ(queue.size(), n + 2);
                // The chunk number runs on across outputs instead of restarting. With mode 2 and
                // mask 0x05, chunk 2 is the first of output index 2 and carries taps 200000 to
                // 200255. The payload is the slot, the chunk number and 256 taps of four bytes: 4
                // + 4 + 1024 = 1032.
                for (uint32_t chunk = 0; chunk < n; ++chunk) {
                    const CMessage& m = queue[chunk];
                    EXPECT_EQ(m.GetCommand(), 147);
                    ASSERT_EQ(m.GetPayloadLength(), 1032u);
                    EXPECT_EQ(GetU32LE(m.GetPayload()), 5u);
                    EXPECT_EQ(GetU32LE(m.GetPayload() + 4), chunk);
                    const auto [output, first] = c.chunks[chunk];
                    EXPECT_EQ(GetI32LE(m.GetPayload() + 8), output * 100000 + first) << chunk;
                    EXPECT_EQ(GetI32LE(m.GetPayload() + 8 + 255 * 4), output * 100000 + first + 255) << chunk;
                    EXPECT_EQ(m.GetTimeout(), usb ? 100u : 30u);
                }
                EXPECT_EQ(queue[n].GetCommand(), 150);
                EXPECT_EQ(queue[n].GetPayloadLength(), 516u);
                EXPECT_EQ(queue[n].GetTimeout(), usb ? 300u : 70u);
                EXPECT_EQ(queue[n + 1].GetCommand(), 146);
                EXPECT_EQ(queue[n + 1].GetTimeout(), 250u);
                const Bytes config(queue[n + 1].GetPayload(), queue[n + 1].GetPayload() + queue[n + 1].GetPayloadLength());
                // The configuration is 26 bytes: slot, mode, mask, options, then eight 16-bit
                // delays for all outputs, including those the mask leaves out.
                EXPECT_EQ(config, CRecordBytes().U32(5).U8(c.mode).U8(c.mask).U32(1).U16(2).U16(2).U16(1).U16(2).U16(2).U16(2).U16(0).U16(2).bytes);
                for (const CMessage& m : queue) {
                    EXPECT_EQ(m.GetTarget(), -1);
                    EXPECT_EQ(m.GetIndex(), 0);
                    EXPECT_TRUE(m.ExpectsReply());
                    EXPECT_TRUE(m.IsKeepQueued());
                }
                EXPECT_EQ(device.GetCurrentHeader().firMode, 0) << "a stored slot leaves the current header";
            }
    });
}

// FIR off uses the configuration command with everything after the slot zeroed. The 22 zero bytes
// cover mode, mask, options and delays: 1 + 1 + 4 + 16.
TEST_F(Processor4x8Fixture, FirOffIsTheSlotAndZeros)
{
    CTest4x8Device device(core.get(), 1);
    device.SetFirmware(kFirFirmware);
    {
        CDevice::CScopedLock lock(device);
        device.SendFirOff(17);
    }
    const std::vector<CMessage> queue = device.Queue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].GetCommand(), 146);
    EXPECT_EQ(Bytes(queue[0].GetPayload(), queue[0].GetPayload() + queue[0].GetPayloadLength()),
              CRecordBytes().U32(17).Repeat(0, 22).bytes);
    EXPECT_EQ(queue[0].GetTimeout(), 250u);
    EXPECT_TRUE(queue[0].IsKeepQueued());
}

// The version check sits in the device calls themselves, so callers may ask for FIR off or an
// upload without testing SupportsFir first. Both slot 0 and a stored slot are tried, as only slot
// 0 concerns the current settings.
TEST_F(Processor4x8Fixture, FirmwareWithoutFirGetsNothingAndStoresNothing)
{
    OverRows([&]<class Device>() {
        Device device(core.get(), 1);
        for (uint32_t firmware : {0u, 100169u}) {
            device.SetFirmware(firmware);
            EXPECT_FALSE(device.SupportsFir());
            std::array<int32_t, 8 * 1024> taps{};
            taps[5] = 9;
            CDevice::CScopedLock lock(device);
            device.SendFirOff(0);
            device.UploadFirConfig(1, 0x01, taps, 0, {}, TestNames(), 0);
            device.UploadFirConfig(2, 0x05, taps, 0, {}, TestNames(), 3);
        }
        EXPECT_TRUE(device.Queue().empty());
        EXPECT_EQ(device.GetCurrentHeader().firMode, 0);
        EXPECT_EQ(device.GetCurrentSettings().firCoefficients[5], 0);
        device.SetFirmware(kFirFirmware);
        EXPECT_TRUE(device.SupportsFir());
    });
}

TEST_F(Processor4x8Fixture, AnUploadOfSlotZeroBecomesTheCurrentSet)
{
    CTest4x8Device& device = Add();
    device.SetFirmware(kFirFirmware);
    CProbe4x8Panel& panel = GivePanel(device);
    panel.view = 1;
    panel.selected = 4 + 2; // output 3
    CSelvaSettings& current = device.GetCurrentSettings();
    FillDistinctSettings(current, 4); // every output has taps and a name before
    std::array<int32_t, 8 * 1024> taps{};
    // Adding 1 keeps every tap nonzero, so a zero found later can only come from clearing. The
    // last tap of output index 1 is 1024 + 1023 + 1 = 2048.
    for (std::size_t t = 0; t < taps.size(); ++t)
        taps[t] = static_cast<int32_t>(t) + 1;
    const CFirCoefficients::Delays delays = {9, 8, 7, 6, 5, 4, 3, 2};
    {
        CDevice::CScopedLock lock(device);
        device.UploadFirConfig(2, 0x06, taps, 0x3, delays, TestNames(), 0);
    }
    const CSelvaPresetHeader& header = device.GetCurrentHeader();
    // On this thread the header and settings change within the call, before any pump; only the
    // panel waits. The same upload made on the I/O thread leaves the records waiting for the pump
    // too.
    EXPECT_EQ(header.firMode, 2);
    EXPECT_EQ(header.firMask, 0x06);
    EXPECT_EQ(header.firOptions, 0x3u);
    EXPECT_EQ(header.firDelays, delays);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        // Mask 0x06 selects output indexes 1 and 2. The others lose the taps and names they had
        // before, so a slot 0 upload replaces the set rather than merging into it.
        const bool used = k == 1 || k == 2;
        // The whole array is copied, not just the mode's taps.
        EXPECT_EQ(current.firCoefficients[k * 1024 + 1023], used ? k * 1024 + 1024 : 0);
        EXPECT_EQ(current.firNames[k], used ? TestNames()[k] : "");
    }
    // The panel is touched after the caller let go of the mutex.
    EXPECT_EQ(panel.viewSwitches, 0);
    window.Pump();
    // The view is set again to the value it already had, which is how the panel is made to show
    // the new set.
    EXPECT_EQ(panel.viewSwitches, 1);
    EXPECT_EQ(panel.view, 1);
    EXPECT_EQ(CountSent(UWM_REDRAW_PANEL), 1u);

    // An output without FIR in view, or another view, is left alone.
    for (auto [view, selected] : {std::pair{1, 4 + 0}, {0, 4 + 2}, {1, 1}}) {
        // Three reasons to leave the panel alone: channel 4 is output 1, which mask 0x06 leaves
        // out; output 3 has FIR but view 0 is showing; channel 1 is an input.
        panel.view = view;
        panel.selected = selected;
        panel.viewSwitches = 0;
        {
            CDevice::CScopedLock lock(device);
            device.UploadFirConfig(2, 0x06, taps, 0x3, delays, TestNames(), 0);
        }
        window.Pump();
        EXPECT_EQ(panel.viewSwitches, 0) << view << "/" << selected;
    }
}
