// Construction, the small operations, the panel's opening, the firmware
// start, the information text and the name frames.
#include "core/codec/FirmwareFile.h"
#include "core/system/MainWindowMessages.h"
#include "devices/shared/UpdateIcon.h"
#include "tests/kora/KoraFixture.h"
#include "tests/support/FakePinEntry.h"
#include "tests/support/FirmwareImage.h"
#include "tests/support/RecordBytes.h"

namespace {

// Answers the PIN question from `entry` for the length of a test. The destructor takes the pointer
// back, because `entry` dies with the fixture.
class KoraPin : public KoraFixture
{
protected:
    KoraPin() { SetPinEntry(&entry); }
    ~KoraPin() override { SetPinEntry(nullptr); }

    CProbeKora& Locked(uint32_t lockWord)
    {
        CProbeKora& device = Add();
        GivePanel(device);
        // Written straight into the record, so no lock frame is queued on the way.
        device.GetInfo().lockWord = lockWord;
        return device;
    }
    // Counts the requests to open this device's panel. The panel pointer in wParam tells them
    // apart from those of other devices in the same test.
    int Opened(CDevice& device) const
    {
        int n = 0;
        for (const auto& m : window.sent)
            n += m.message == UWM_OPEN_CONTROL_DIALOG &&
                 m.wParam == reinterpret_cast<uintptr_t>(device.GetControlPanel());
        return n;
    }

    CFakePinEntry entry;
};

} // namespace

TEST_F(KoraFixture, ANewDeviceHoldsTheDefaultsUnderTheirNamesAndItsModelsFigures)
{
    // The icon is shared by the devices: absent before the first, present while one lives and gone
    // after the last. An earlier device left alive would break this check.
    ASSERT_EQ(GetUpdateIcon(), nullptr) << "no device holds the icon yet";
    {
        CProbeKora device(core.get(), 216, 1);
        EXPECT_NE(GetUpdateIcon(), nullptr);
        EXPECT_EQ(device.GetDeviceType(), 1);
        EXPECT_EQ(device.GetNumInputs(), 4);
        EXPECT_EQ(device.GetNumOutputs(), 8);
        EXPECT_EQ(device.GetNumChannels(), 12);
        EXPECT_EQ(device.GetChannelCapacity(), 12);
        EXPECT_EQ(device.GetSampleRate(), 48000u);
        EXPECT_EQ(device.GetCurrentHeader().GetName(), "Current Settings");
        for (int k = 0; k < 30; ++k) {
            EXPECT_FALSE(device.IsPresetUsed(k)) << k;
            // Slots count from zero and their names from one: slot 0 is "Preset 1". The names are
            // there although no slot is in use.
            EXPECT_EQ(device.GetPresetHeader(k).GetName(), "Preset " + std::to_string(k + 1));
        }
        const auto trailing = device.GetInfo().GetTrailingBytes();
        EXPECT_EQ(trailing, (std::array<uint8_t, 4>{0, 0, 0x40, 0}));
        EXPECT_EQ(device.GetInfo().lockWord, 0u);
        EXPECT_EQ(device.GetInfo().firmwareVersion, 0u);
        EXPECT_EQ(device.GetInfo().mac, (std::array<uint8_t, 6>{}));
        EXPECT_EQ(device.GetSelectedPreset(), 0);
        // The temporary device is destroyed at the end of this statement; `device` keeps the
        // shared icon alive meanwhile.
        EXPECT_NE(device.GetBrandImageId(), CProbeKora(core.get(), 201, 2).GetBrandImageId()) << "216's own logo";
    }
    EXPECT_EQ(GetUpdateIcon(), nullptr) << "freed with the last device";

    CProbeKora amplifier(core.get(), 211, 3);
    EXPECT_EQ(amplifier.GetNumOutputs(), 6);
    EXPECT_EQ(amplifier.GetNumChannels(), 10);
    EXPECT_EQ(amplifier.GetBrandImageId(), CProbeKora(core.get(), 204, 4).GetBrandImageId());
    // A model number outside the known ones still makes a device, with no channels, 96000 as its
    // rate and the same logo as model 209.
    CProbeKora outside(core.get(), 250, 5);
    EXPECT_EQ(outside.GetNumInputs(), 0);
    EXPECT_EQ(outside.GetNumOutputs(), 0);
    EXPECT_EQ(outside.GetSampleRate(), 96000u);
    EXPECT_EQ(outside.GetBrandImageId(), CProbeKora(core.get(), 209, 6).GetBrandImageId()) << "the fall-back";
    // These devices are not handed to the core, so repeating the id 7 is harmless here.
    EXPECT_TRUE(CProbeKora(core.get(), 217, 7).HasInputPairModes());
    EXPECT_TRUE(CProbeKora(core.get(), 217, 7).HasOutputPairModes());
    EXPECT_TRUE(CProbeKora(core.get(), 220, 7).HasInputPairModes());
    EXPECT_FALSE(CProbeKora(core.get(), 220, 7).HasOutputPairModes());
    EXPECT_FALSE(CProbeKora(core.get(), 224, 7).HasInputPairModes());
    EXPECT_FALSE(CProbeKora(core.get(), 224, 7).HasOutputPairModes());
}

TEST_F(KoraFixture, DefaultsFollowTheModel)
{
    struct Case {
        int32_t model;
        int32_t dynamicsReference, limiterReference;
        uint32_t rate;
        const char* output1;
    };
    const Case cases[] = {
        {201, 2200, 2200, 96000, "Output 1"},
        {216, 1000, 1000, 48000, "Output 1"},
        {211, 2200, 1400, 48000, "Output A"},
        {215, 2200, 2200, 48000, "Output 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CKoraSettings s;
        CKoraPresetHeader h;
        // Both fields start with values that are not defaults, to tell what is reset from what is
        // left: the routing mode goes back to 0, the recall flags keep 0x2A.
        h.recallFlags = 0x2A;
        h.routingMode = 5;
        CKoraDevice::InitDefaultSettings(c.model, s, h, std::string(70, 'n'));
        // From 12500 on the frequencies double from band to band. The output bands go higher, with
        // 400000 at index 6 and 800000 at index 7.
        const uint32_t inputBands[] = {6350, 12500, 25000, 50000, 100000, 200000};
        for (int b = 0; b < 6; ++b)
            EXPECT_EQ(s.inputBands[CKoraSettings::InputBand(3, b)].GetSettings().frequency, inputBands[b]);
        EXPECT_EQ(s.outputBands[CKoraSettings::OutputBand(7, 7)].GetSettings().frequency, 800000u);
        EXPECT_EQ(s.outputBands[CKoraSettings::OutputBand(0, 6)].GetSettings().frequency, 400000u);
        const auto hpf = s.inputHighPass[2].GetSettings();
        EXPECT_EQ(hpf.frequency, 1000u);
        EXPECT_EQ(hpf.type, 108);
        EXPECT_EQ(hpf.q, 100u);
        // The high-pass starts active and the low-pass bypassed, though both have their frequency
        // and type filled in.
        EXPECT_EQ(hpf.bypass, 0);
        EXPECT_EQ(s.outputHighPass[5].GetSettings().type, 108);
        const auto lpf = s.outputLowPass[5].GetSettings();
        EXPECT_EQ(lpf.frequency, 2000000u);
        EXPECT_EQ(lpf.type, 208);
        EXPECT_EQ(lpf.bypass, 1);
        EXPECT_EQ(s.inputDeqBands[1].GetReferenceLevel(), c.dynamicsReference);
        EXPECT_EQ(s.outputDeqBands[15].GetReferenceLevel(), c.dynamicsReference);
        EXPECT_EQ(s.compressors[0].GetReferenceLevel(), c.dynamicsReference);
        // The limiter has a reference level of its own: on model 211 it is 1400, while the
        // compressors and dynamic bands use 2200.
        EXPECT_EQ(s.limiters[7].GetReferenceLevel(), c.limiterReference);
        EXPECT_EQ(s.levelMeters[11].GetSettings().level, -6000);
        EXPECT_EQ(s.inputReductionMeters[3].GetSettings().level, -6000);
        // Output 2 (index 1) is fed by B and D.
        EXPECT_NE(s.crossPoints[CKoraSettings::CrossPoint(0, 1)].GetSettings().flags & CGainObj::kMute, 0);
        // The first index is the input and the second the output. Input B (1) is open to output 2
        // (1), and C (2) to output 1 (0), while A to output 2 is muted.
        EXPECT_EQ(s.crossPoints[CKoraSettings::CrossPoint(1, 1)].GetSettings().flags & CGainObj::kMute, 0);
        EXPECT_EQ(s.crossPoints[CKoraSettings::CrossPoint(2, 0)].GetSettings().flags & CGainObj::kMute, 0);
        EXPECT_EQ(h.sampleRate, c.rate);
        EXPECT_EQ(h.routingMode, 0);
        EXPECT_EQ(h.recallFlags, 0x2Au) << "untouched";
        EXPECT_EQ(h.GetChannelName(0), "Input A");
        EXPECT_EQ(h.GetChannelName(3), "Input D");
        EXPECT_EQ(h.GetChannelName(4), c.output1);
        // The twelve names are filled in for each model, so 211 has an "Output H" although it has
        // six outputs. That model letters its outputs, the others number them.
        EXPECT_EQ(h.GetChannelName(11), c.model == 211 ? "Output H" : "Output 8");
        // Each channel starts linked to itself alone. The bits begin again at the outputs: index 3
        // has 8, index 4 has 1 and index 11 has 128.
        EXPECT_EQ(h.linkMasks, (std::array<uint8_t, 12>{1, 2, 4, 8, 1, 2, 4, 8, 16, 32, 64, 128}));
        // The 70 letters passed in are cut to the 63 that a preset name keeps.
        EXPECT_EQ(h.GetName(), std::string(63, 'n'));
    }
}

TEST_F(KoraFixture, LinkBehaviourFollowsTheCommandRows)
{
    CProbeKora& device = Add();
    // Only the channel and the parameter number vary. Channel -1 addresses the device itself,
    // where the number is a command; with a real channel it is that channel's parameter.
    auto behaviour = [&](int32_t channel, int32_t parameter) {
        return device.GetLinkBehaviour(CParameterValue(CParameterAddress(1, channel, 0, parameter, 0, 0), 0));
    };
    for (int32_t command : {12, 13, 14, 19, 24, 28, 30, 31})
        EXPECT_EQ(behaviour(-1, command), 10) << command;
    for (int32_t command : {33, 34})
        EXPECT_EQ(behaviour(-1, command), 1) << command;
    for (int32_t command : {0, 5, 11, 15, 18, 29, 32, 35, 99})
        EXPECT_EQ(behaviour(-1, command), 2) << command;
    EXPECT_EQ(behaviour(4, 3), 1) << "channel parameters follow links";
}

TEST_F(KoraFixture, LockAndRestrictedDeqView)
{
    CProbeKora& device = Add();
    // The low 16 bits of the lock word hold the PIN, and a device is locked when they are not
    // zero, so 0x30000 alone is unlocked. The restricted view needs a locked device, bit 0x20000
    // in the lock word and both access bits, 0x20 and 0x20000. Leaving out one of these in turn
    // gives false.
    const struct {
        uint32_t lockWord, access;
        bool locked, deqRestricted;
    } cases[] = {
        {0, 0, false, false},
        {0x30000, 0x20 | 0x20000, false, false},
        {0x20000 | 1234, 0x20 | 0x20000, true, true},
        {0x20000 | 1234, 0x20, true, false},
        {0x20000 | 1234, 0x20000, true, false},
        {1234, 0x20 | 0x20000, true, false},
    };
    for (const auto& c : cases) {
        device.GetInfo().lockWord = c.lockWord;
        device.GetInfo().accessBits = c.access;
        EXPECT_EQ(device.IsLocked(), c.locked) << std::hex << c.lockWord;
        EXPECT_EQ(device.IsDeqViewRestricted(), c.deqRestricted) << std::hex << c.lockWord << " " << c.access;
    }
}

TEST_F(KoraFixture, AnUpdateIsAvailableBelowTheNewestKoraFile)
{
    CProbeKora& device = Add();
    // The file has to be in the folder before the scan, which is what makes it known to the core.
    WriteBitReversedFirmware(firmware.Path() / "Kora_6_4.bin", 600400, 64);
    core->ScanFirmwareFolder();
    // Version 0, the value of a new device, offers no update although it is below 600400. An equal
    // or newer version offers none either.
    for (auto [version, available] : {std::pair{0u, false}, {600371u, true}, {600400u, false}, {700000u, false}}) {
        device.GetInfo().firmwareVersion = version;
        EXPECT_EQ(device.IsFirmwareUpdateAvailable(), available) << version;
    }
}

TEST_F(KoraPin, RestrictedAccessNeedsNoPinAndWrongPinsAreCounted)
{
    // Bit 0x20000 in the lock word opens the panel without a question, though a PIN is set.
    CProbeKora& open = Locked(0x20000 | 1234);
    open.ShowControlPanel();
    EXPECT_EQ(Opened(open), 1);
    EXPECT_TRUE(entry.prompts.empty());

    CProbeKora& device = Locked(4321);
    device.SetMac(CMacAddress(std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}.data()));
    // One answer is used per question: 1 is wrong, 4321 is right, then 2, 3 and 5 are wrong. The
    // right one clears the count, so the lockout comes after 5. Were the first 1 still counted, it
    // would come after 3 and the fifth question would not be asked.
    entry.answers = {1, 4321, 2, 3, 5};
    device.ShowControlPanel();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Wrong PIN number"});
    device.ShowControlPanel();
    EXPECT_EQ(Opened(device), 1) << "the right PIN opens and resets the count";
    for (int i = 0; i < 2; ++i)
        device.ShowControlPanel();
    EXPECT_EQ(Opened(device), 1);
    // Four questions so far, the two since the reset both answered wrongly.
    EXPECT_EQ(entry.prompts.size(), 4u);
    device.ShowControlPanel(); // the third wrong one since the reset
    device.ShowControlPanel();
    EXPECT_EQ(entry.prompts.size(), 5u) << "locked out: no question";
    EXPECT_EQ(Boxes().back(), "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.");
    EXPECT_EQ(entry.prompts[0], "Enter PIN number to open control panel");
}

TEST_F(KoraFixture, TheFirmwareStartGoesOnlyForAKoraFile)
{
    // The files hold the same kind of image, so the name decides. It must begin with "Kora" in
    // that spelling, and a folder called "Kora" does not count. The missing file has a fitting
    // name but was not written, and is refused with the same message.
    const auto dir = firmware.Path();
    WriteBitReversedFirmware(dir / "Kora_6_4.bin", 600400, 1000);
    WriteBitReversedFirmware(dir / "kora_6_4.bin", 600400, 1000);
    WriteBitReversedFirmware(dir / "Kora" / "update.bin", 600400, 1000);
    WriteBitReversedFirmware(dir / "Selva_2_0.bin", 100200, 1000);
    const struct {
        std::filesystem::path path;
        CDevice::UsbHandle usb;
        bool starts;
        uint32_t timeout;
    } cases[] = {
        {dir / "Kora_6_4.bin", 0, true, 1000},  {dir / "Kora_6_4.bin", 9, true, 8000},
        {dir / "kora_6_4.bin", 0, false, 0},    {dir / "Kora" / "update.bin", 0, false, 0},
        {dir / "Selva_2_0.bin", 0, false, 0},   {dir / "Kora_missing.bin", 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        window.boxes.clear();
        // A new device for each case, so neither a queued start nor suspended keep-alives carry
        // over.
        CProbeKora& device = Add(201, c.usb);
        EXPECT_EQ(device.UpgradeFirmware(c.path.wstring()), c.starts);
        const std::vector<CMessage> queued = device.Queued();
        // Keep-alives stop when an upgrade has begun; a refused file must leave them running.
        EXPECT_EQ(device.probe->keepAlivesSuspended, c.starts);
        if (!c.starts) {
            EXPECT_TRUE(queued.empty());
            EXPECT_EQ(Boxes(), std::vector<std::string>{"Error : Incompatible firmware file, aborting"});
            continue;
        }
        // The length word 06 04 00 00 is 0x0406, low byte first, which is 1030: the size of the
        // whole file, 30 more than the 1000 passed to the helper.
        ASSERT_EQ(queued.size(), 1u);
        // {target -1, index 0, command 100, length 8} {file length 1030, 7}
        EXPECT_EQ(FrameBytes(queued[0]),
                  Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 100, 0, 0, 0, 8, 0, 0, 0, 0x06, 0x04, 0, 0, 7, 0, 0, 0}));
        // The start waits 1000 on a device without a USB handle and 8000 on one with it.
        EXPECT_EQ(queued[0].GetTimeout(), c.timeout);
        EXPECT_TRUE(queued[0].ExpectsReply());
        EXPECT_TRUE(window.boxes.empty());
    }
}

TEST_F(KoraFixture, AFirmwareFileThatCannotBeReadFailsAndTurnsKeepAlivesBackOn)
{
    const auto path = firmware.Path() / "Kora_huge.bin";
    WriteBitReversedFirmware(path, 600400, 10);
    // The name passes the Kora check, so the upgrade gets as far as reading the file. One byte
    // over the limit makes it fail there, and the keep-alives must be running again afterwards.
    std::filesystem::resize_file(path, CFirmwareFile::kMaxFileSize + 1); // sparse
    CProbeKora& device = Add();
    EXPECT_FALSE(device.UpgradeFirmware(path.wstring()));
    EXPECT_FALSE(device.probe->keepAlivesSuspended);
    EXPECT_TRUE(device.Queued().empty());
}

TEST_F(KoraFixture, InformationTextReadsTheRecord)
{
    CProbeKora& device = Add();
    device.GetInfo().mac = {0, 1, 10, 171, 205, 255};
    device.GetInfo().sampleRate = 48000;
    // The count is printed as unsigned: -2 appears as 4294967294.
    device.SetMessageErrorCount(-2);
    struct Case {
        uint32_t firmware;
        uint32_t serial;
        const char* version;
        bool serialLine, errorLine;
    };
    // 600302 and 600303 are neighbouring versions on either side of the point where the extra
    // lines appear. Their serial numbers differ as well: 0 and 0xFFFFFFFF both come without a
    // serial line here.
    const Case cases[] = {
        {600371, 3000000000u, "0.6.0.371", true, true},
        {200108, 0, "0.2.0.108", false, false},
        {600302, 0xFFFFFFFFu, "0.6.0.302", false, false},
        {600303, 17, "0.6.0.303", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        device.GetInfo().firmwareVersion = c.firmware;
        // The setter takes a signed number, so 3000000000 goes in as a negative one. The text must
        // turn it back to unsigned.
        device.SetSerialNumber(static_cast<int32_t>(c.serial));
        std::string expected = "IP : " + device.GetIpAddress() +
                               "\nMAC : 0:1:10:171:205:255 / 00:01:0A:AB:CD:FF\nSample Rate : 48000\n"
                               "Firmware Version : " +
                               c.version + "\n";
        if (c.serialLine)
            expected += "Serial Number : " + std::to_string(c.serial) + "\n";
        if (c.errorLine)
            expected += "Message Error Count : 4294967294\n";
        EXPECT_EQ(device.GetInformationText(), expected);
    }
}

TEST_F(KoraFixture, NameFramesAndTheirPeriods)
{
    // Handle 0 stands for a device without USB, 4 for one on USB. The payloads are the same for
    // both; the period differs.
    for (CDevice::UsbHandle usb : {CDevice::UsbHandle(0), CDevice::UsbHandle(4)}) {
        SCOPED_TRACE(usb);
        CProbeKora& device = Add(201, usb);
        // Sixty letters are cut to 49, so the 50-byte field in the frame keeps a zero at its end.
        // The word before it gives the field's length, not the name's.
        device.SetName(std::string(60, 'x'));
        device.GetCurrentHeader().SetChannelName(5, "Sub é");
        device.GetCurrentHeader().routingMode = 3;
        device.GetCurrentHeader().linkMasks[4] = 3;
        device.GetCurrentHeader().linkMasks[5] = 3;
        const uint32_t period = usb ? 500 : 50;

        const auto name = device.BuildDeviceNameMessage();
        EXPECT_EQ(PayloadBytes(*name),
                  CRecordBytes().U32(50).Text(std::string(49, 'x'), 50).bytes);
        EXPECT_EQ(name->GetCommand(), 113);
        EXPECT_EQ(name->GetTimeout(), period);
        EXPECT_TRUE(name->ExpectsReply());

        const auto names = device.BuildChannelNamesMessage();
        // 149 is the length word of 4 plus 145, and 145 is 12 x 12 bytes of names and one routing
        // byte.
        ASSERT_EQ(names->GetPayloadLength(), 149u);
        CRecordBytes expected;
        expected.U32(145);
        for (int c = 0; c < 12; ++c)
            expected.Text(device.GetCurrentHeader().GetChannelName(c), 12);
        expected.U8(3);
        EXPECT_EQ(PayloadBytes(*names), expected.bytes);
        // Channel 5's field starts at 4 + 5 x 12 = 64. "Sub é" takes six bytes in UTF-8, and the
        // other six are zeros.
        EXPECT_EQ(Bytes(names->GetPayload() + 4 + 5 * 12, names->GetPayload() + 4 + 6 * 12),
                  Concat({Bytes{'S', 'u', 'b', ' ', 0xC3, 0xA9}, Bytes(6, 0)}));
        EXPECT_EQ(names->GetTimeout(), period);

        const auto masks = device.BuildLinkMasksMessage();
        EXPECT_EQ(masks->GetCommand(), 127);
        // Channels 4 and 5 are the first two outputs, bits 0 and 1, so linking them gives both the
        // mask 3.
        EXPECT_EQ(PayloadBytes(*masks), Hex({1, 2, 4, 8, 3, 3, 4, 8, 16, 32, 64, 128}));
        EXPECT_EQ(masks->GetTimeout(), period);
    }
}

TEST_F(KoraFixture, ANameIsCutAtACharacterBoundary)
{
    CProbeKora& device = Add();
    // 48 ASCII bytes, then a two-byte character that would cross byte 49.
    device.SetName(std::string(48, 'a') + "\xC3\xA9" + "b");
    const auto name = device.BuildDeviceNameMessage();
    EXPECT_EQ(PayloadBytes(*name), CRecordBytes().U32(50).Text(std::string(48, 'a'), 50).bytes);
}

TEST_F(KoraFixture, DisconnectRedrawsOnlyAnOpenPanel)
{
    for (bool open : {false, true}) {
        CProbeKora& device = Add();
        CProbeKoraPanel& panel = GivePanel(device);
        panel.open = open;
        // Drops what setting up the device and its panel may have posted, so that the count covers
        // the disconnect alone.
        window.ClearPosted();
        device.Disconnect();
        int redraws = 0;
        for (const auto& m : window.Posted())
            redraws += m.message == UWM_REDRAW_PANEL_POSTED;
        EXPECT_EQ(redraws, open ? 1 : 0);
    }
}
