// The settings blocks byte for byte, the two directions of synchronisation,
// the recall's header copy and the settings' assignment.
#include "core/codec/ByteOrder.h"
#include "devices/kora/KoraBlockCodec.h"
#include "tests/kora/KoraFixture.h"
#include "tests/support/RecordBytes.h"

namespace {

using Commands = std::vector<std::pair<int32_t, int32_t>>;

const char* const kLockedText =
    "Cannot load locked settings into this firmware version. Getting settings from device instead";

// A range past the end gives an empty result, so a payload that is too short fails the comparison
// instead of being read out of bounds.
Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t length)
{
    if (offset + length > bytes.size())
        return {};
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

// 16 bytes: the gain, two zero words, then flags, lock and two zero bytes.
Bytes GainImage(int32_t gain, uint8_t flags, uint8_t lock)
{
    return CRecordBytes().U32(static_cast<uint32_t>(gain)).U32(0).U32(0).U8(flags).U8(lock).U8(0).U8(0).bytes;
}

// 16 bytes, with the frequency before the gain. The settings structure lists the gain first, so
// take care with the order of the arguments.
Bytes FilterImage(uint32_t frequency, int32_t gain, uint32_t q, uint8_t type, uint8_t bypass, uint8_t lock)
{
    return CRecordBytes()
        .U32(frequency)
        .U32(static_cast<uint32_t>(gain))
        .U32(q)
        .U8(type)
        .U8(bypass)
        .U8(lock)
        .U8(0)
        .bytes;
}

// The 8-byte form used for high-pass and low-pass filters. It has no place for gain or q, so a q
// set on such a filter does not reach the block.
Bytes ShortFilterImage(uint32_t frequency, uint8_t type, uint8_t bypass, uint8_t lock)
{
    return CRecordBytes().U32(frequency).U8(type).U8(bypass).U8(lock).U8(0).bytes;
}

Bytes DelayImage(uint32_t delay, uint32_t second, uint8_t lock)
{
    return CRecordBytes().U32(delay).U32(second).U8(lock).U8(0).U8(0).U8(0).bytes;
}

// One preset as a push sends it: the header with command 125, then the four blocks with command
// 126, each paired with the preset's number, where 0 is the current settings.
Commands Slot(int32_t preset)
{
    return {{125, preset}, {126, preset}, {126, preset}, {126, preset}, {126, preset}};
}

Commands Join(std::initializer_list<Commands> parts)
{
    Commands out;
    for (const Commands& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The parts of a message that the synchronisation tests compare. The defaulted equality lets whole
// queues be compared in one step, order included.
struct SFrame {
    int32_t target, index, command;
    uint32_t length, value, timeout;
    bool operator==(const SFrame&) const = default;
};

std::vector<SFrame> Frames(const std::vector<CMessage>& queue)
{
    // The value is the first payload word. A payload under 4 bytes gets 0xFFFFFFFF instead, so
    // nothing is read beyond its end.
    std::vector<SFrame> out;
    for (const CMessage& m : queue)
        out.push_back({m.GetTarget(), m.GetIndex(), m.GetCommand(), m.GetPayloadLength(),
                       m.GetPayloadLength() >= 4 ? GetU32LE(m.GetPayload()) : 0xFFFFFFFFu, m.GetTimeout()});
    return out;
}

std::vector<SFrame> PullFrames(int channels, bool usb)
{
    // A pull first asks for the record and the current header, then for each channel with the
    // channel as target and index -1, and last for the directory. Only that last request has a
    // longer timeout over USB, 200 in place of 30. Twelve channels make 15 messages.
    std::vector<SFrame> pull = {{-1, 0, 104, 4, 0, 30}, {-1, 0, 119, 4, 0, 30}};
    for (int c = 0; c < channels; ++c)
        pull.push_back({c, -1, 104, 4, 0, 30});
    pull.push_back({-1, 0, 118, 4, 0, usb ? 200u : 30u});
    return pull;
}

void LockOneObject(CKoraSettings& settings)
{
    // The settings are fetched, changed and set back as a whole. Gains hold the four inputs first,
    // so index 6 is the third output.
    auto gain = settings.gains[6].GetSettings();
    gain.lock = 0x81;
    settings.gains[6].SetSettings(gain);
}

} // namespace

TEST_F(KoraFixture, InputBlockHoldsEachInputsRecordAtItsOffsets)
{
    CProbeKora& device = Add(216);
    CKoraSettings& s = device.GetCurrentSettings();
    s.gains[2].SetSettings({.gain = -350, .flags = 3, .lock = 0x81});
    s.inputBands[CKoraSettings::InputBand(2, 5)].SetSettings(
        {.gain = -600, .frequency = 123400, .q = 250, .type = 3, .bypass = 1, .lock = 0x82});
    auto compressor = s.compressors[2].GetSettings();
    // Settings hold thresholds as absolute values and blocks hold them relative to the model's
    // reference level: -500 here goes out as -500 - 1000 = -1500.
    compressor.dynamics.threshold = 1000 - 1500; // absolute; the reference is 1000 on 216
    s.compressors[2].SetSettings(compressor);
    s.delays[2].SetSettings({.delay = 4321, .secondDelay = 7, .lock = 0x83});
    // Four different bytes in the frequency would show a wrong byte order.
    s.inputHighPass[2].SetSettings({.frequency = 0x01020304, .q = 100, .type = 109, .bypass = 1, .lock = 0x84});

    const auto message = device.BuildSettingsMessage(0, 0);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetCommand(), 126);
    EXPECT_EQ(message->GetTarget(), -1);
    EXPECT_EQ(message->GetIndex(), 0);
    const Bytes payload = PayloadBytes(*message);
    // 12 bytes of preset, block and size, then four input records of 244 bytes, 976 in all.
    ASSERT_EQ(payload.size(), 988u);
    EXPECT_EQ(Slice(payload, 0, 12), CRecordBytes().U32(0).U32(0).U32(976).bytes);
    // The third input starts at 12 + 488 = 500. Within a record the gain is at 0, the bands follow
    // from 16 in steps of 16, the compressor is at 112, the delay at 136 and the high-pass at 148.
    const std::size_t input2 = 12 + 2 * 244;
    EXPECT_EQ(Slice(payload, input2, 16), GainImage(-350, 3, 0x81));
    EXPECT_EQ(Slice(payload, input2 + 16 + 5 * 16, 16), FilterImage(123400, -600, 250, 3, 1, 0x82));
    EXPECT_EQ(Slice(payload, input2 + 112, 4), CRecordBytes().U32(static_cast<uint32_t>(-1500)).bytes)
        << "threshold minus the reference";
    EXPECT_EQ(Slice(payload, input2 + 136, 12), DelayImage(4321, 7, 0x83));
    EXPECT_EQ(Slice(payload, input2 + 148, 8), ShortFilterImage(0x01020304, 109, 1, 0x84));
    EXPECT_EQ(Slice(payload, 12 + 3 * 244, 16), GainImage(0, 0, 0)) << "input D begins after 3 records";
}

TEST_F(KoraFixture, OutputBlocksHoldFourOutputsEachAndBlockThreeAllEight)
{
    CProbeKora& device = Add(211); // six outputs: the blocks keep their size
    // Stored presets are counted from 0 here but from 1 in messages, so this one is requested as 4
    // below.
    CKoraSettings& s = device.GetPresetSettings(3);
    s.crossPoints[CKoraSettings::CrossPoint(3, 5)].SetSettings({.gain = -1200, .flags = 1});
    s.outputBands[CKoraSettings::OutputBand(5, 7)].SetSettings(
        {.gain = 300, .frequency = 800000, .q = 70, .type = 2, .bypass = 0, .lock = 0x85});
    s.outputHighPass[5].SetSettings({.frequency = 8000, .q = 100, .type = 104, .bypass = 0, .lock = 0});
    s.outputLowPass[5].SetSettings({.frequency = 1500000, .q = 100, .type = 206, .bypass = 1, .lock = 0x86});
    // Gains and delays are indexed by channel with the four inputs first, hence 4 + 7 for output
    // 8. Limiters exist for outputs alone and use 7 directly.
    s.gains[4 + 7].SetSettings({.gain = -50, .flags = 2, .lock = 0x87});
    auto limiter = s.limiters[7].GetSettings();
    limiter.threshold = 1400 - 300; // the amplifier's limiter reference is 1400
    s.limiters[7].SetSettings(limiter);
    s.delays[4 + 7].SetSettings({.delay = 999, .secondDelay = 0, .lock = 0x88});

    const struct {
        int block;
        // Blocks 1 and 2 have four records of 296 bytes, 1184 together; block 3 has eight of 56,
        // 448 together.
        uint32_t size;
    } blocks[] = {{1, 1184}, {2, 1184}, {3, 448}};
    std::vector<Bytes> payloads;
    for (const auto& b : blocks) {
        const auto message = device.BuildSettingsMessage(4, b.block);
        ASSERT_TRUE(message);
        payloads.push_back(PayloadBytes(*message));
        EXPECT_EQ(payloads.back().size(), 12 + b.size);
        EXPECT_EQ(Slice(payloads.back(), 0, 12), CRecordBytes().U32(4).U32(b.block).U32(b.size).bytes);
    }
    // Output 6 is the second record of block 2.
    const std::size_t output6 = 12 + 1 * 296;
    EXPECT_EQ(Slice(payloads[1], output6 + 3 * 16, 16), GainImage(-1200, 1, 0)) << "the cross-point from D";
    EXPECT_EQ(Slice(payloads[1], output6 + 64 + 7 * 16, 16), FilterImage(800000, 300, 70, 2, 0, 0x85));
    EXPECT_EQ(Slice(payloads[1], output6 + 192, 8), ShortFilterImage(8000, 104, 0, 0));
    EXPECT_EQ(Slice(payloads[1], output6 + 200, 8), ShortFilterImage(1500000, 206, 1, 0x86));
    // Output 8 is the last record of block 3.
    const std::size_t output8 = 12 + 7 * 56;
    EXPECT_EQ(Slice(payloads[2], output8, 16), GainImage(-50, 2, 0x87));
    EXPECT_EQ(Slice(payloads[2], output8 + 16, 4), CRecordBytes().U32(static_cast<uint32_t>(-300)).bytes);
    EXPECT_EQ(Slice(payloads[2], output8 + 44, 12), DelayImage(999, 0, 0x88));
}

TEST_F(KoraFixture, SettingsMessagesCarryTheKeepMarkAndThePeriodAndRefuseWhatIsOutside)
{
    for (CDevice::UsbHandle usb : {CDevice::UsbHandle(0), CDevice::UsbHandle(2)}) {
        CProbeKora& device = Add(201, usb);
        // Index 29 is the last of the 30 stored presets and has number 30 in messages.
        device.GetPresetHeader(29).SetName("Last");
        // Part 125 asks for the preset header; parts 0 to 3 are the settings blocks.
        for (int part : {125, 0, 1, 2, 3}) {
            const auto message = device.BuildSettingsMessage(30, part);
            ASSERT_TRUE(message) << part;
            EXPECT_TRUE(message->IsKeepQueued());
            EXPECT_TRUE(message->ExpectsReply());
            EXPECT_EQ(message->GetTimeout(), usb ? 500u : 50u);
        }
        const auto header = device.BuildSettingsMessage(30, 125);
        EXPECT_EQ(header->GetCommand(), 125);
        const Bytes payload = PayloadBytes(*header);
        // The header goes out with two words in front, its number and its size, not three as for a
        // block: 8 + 256 bytes.
        ASSERT_EQ(payload.size(), 264u);
        EXPECT_EQ(Slice(payload, 0, 8), CRecordBytes().U32(30).U32(256).bytes);
        EXPECT_EQ(Slice(payload, 8, 64), CRecordBytes().Text("Last", 64).bytes);
        EXPECT_EQ(Slice(payload, 8 + 208, 4), CRecordBytes().U32(96000).bytes) << "201's rate";
        // Each pair breaks one limit: preset 31 and -1 lie outside 0 to 30, and parts 4, 124 and
        // -1 are neither a block nor the header.
        for (auto [preset, part] : {std::pair{31, 0}, {-1, 0}, {0, 4}, {0, 124}, {0, -1}})
            EXPECT_EQ(device.BuildSettingsMessage(preset, part), nullptr) << preset << "/" << part;
    }
}

TEST_F(KoraFixture, BlocksReadBackIntoTheSettingsTheyCameFrom)
{
    CProbeKora& device = Add(201);
    CKoraSettings& s = device.GetCurrentSettings();
    s.gains[9].SetSettings({.gain = -777, .flags = 1});
    s.inputDeqBands[7].SetReferenceLevel(2200);
    // The filter's q is not in its 8-byte record, so the q in read comes from InitDefaultSettings
    // and not from the block.
    s.outputLowPass[0].SetSettings({.frequency = 12345, .q = 100, .type = 203});
    CKoraSettings read;
    CKoraPresetHeader header;
    // The target starts from the same model's defaults, because a block does not carry the
    // reference levels its thresholds are relative to.
    CKoraDevice::InitDefaultSettings(201, read, header, "x");
    for (int block = 0; block < 4; ++block) {
        const Bytes payload = PayloadBytes(*device.BuildSettingsMessage(0, block));
        // Both start with values that no block here has, so the checks below prove that loading
        // sets them.
        uint32_t preset = 9;
        int number = -1;
        ASSERT_TRUE(CKoraBlockCodec::LoadBlockPayload(payload.data(), static_cast<uint32_t>(payload.size()), read,
                                                      preset, number));
        EXPECT_EQ(number, block);
        EXPECT_EQ(preset, 0u);
        EXPECT_FALSE(CKoraBlockCodec::LoadBlockPayload(payload.data(), static_cast<uint32_t>(payload.size() - 1),
                                                       read, preset, number))
            << "short by a byte";
    }
    // The refused short payloads were loaded into the same object, so this comparison also covers
    // what those calls left behind.
    EXPECT_EQ(read, s);
}

TEST_F(KoraFixture, APushWithNoStoredPresetsSendsEightMessages)
{
    for (CDevice::UsbHandle usb : {CDevice::UsbHandle(0), CDevice::UsbHandle(3)}) {
        CProbeKora& device = Add(201, usb);
        device.Sync(1);
        // One 113, five messages for the current settings, then 104 and 124, which makes eight.
        EXPECT_EQ(device.Commands(), Join({{{113, 50}}, Slot(0), {{104, 0}, {124, 0}}}));
        const std::vector<CMessage> queue = device.Queued();
        // Index 6 is the 104 and index 7 the 124, the one with the longer timeout over USB.
        EXPECT_EQ(queue[6].GetTarget(), -1);
        EXPECT_EQ(queue[7].GetTimeout(), usb ? 250u : 30u);
        EXPECT_TRUE(queue[7].ExpectsReply());
    }
}

TEST_F(KoraFixture, APushSendsEachUsedStoredPresetNumberedFromOne)
{
    CProbeKora& device = Add(201);
    device.SetPresetUsed(3, true);
    device.SetPresetUsed(29, true);
    // A mark beyond the last preset is ignored: index 30 would be number 31, and no messages
    // follow for it.
    device.SetPresetUsed(30, true); // outside the device's 30
    device.Sync(1);
    // Stored presets come after the eight messages of the current settings, in rising order:
    // indexes 3 and 29 are sent as 4 and 30.
    EXPECT_EQ(device.Commands(), Join({{{113, 50}}, Slot(0), {{104, 0}, {124, 0}}, Slot(4), Slot(30)}));
}

TEST_F(KoraFixture, LockedSettingsOnOldFirmwareAreFetchedInsteadAndSaidOnce)
{
    struct Case {
        const char* name;
        uint32_t firmware;
        bool fetched;
    };
    // The limit lies between 600371 and 600372. A version of 0 means the device has not reported
    // one yet, and then the push goes ahead.
    const Case cases[] = {
        {"600371", 600371, true},
        {"firmware not yet reported", 0, false},
        {"600372", 600372, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.boxes.clear();
        CProbeKora& device = Add(211);
        device.GetInfo().firmwareVersion = c.firmware;
        // The lock counts even in a preset that is not marked as used and would not itself be
        // sent, since the search covers all stored presets.
        LockOneObject(device.GetPresetSettings(17)); // a free slot
        device.Sync(1);
        EXPECT_TRUE(window.boxes.empty()) << "never while the mutex is held";
        // The message box is handed over to the window and appears when its messages are pumped,
        // after Sync has returned.
        window.Pump();
        if (c.fetched) {
            // The whole push is replaced by a pull; nothing of the settings is sent. Ten channels
            // are the four inputs and six outputs of this model.
            EXPECT_EQ(Frames(device.Queued()), PullFrames(10, false));
            EXPECT_EQ(Boxes(), std::vector<std::string>{kLockedText});
            EXPECT_FALSE(window.boxes[0].okCancel);
        } else {
            EXPECT_EQ(device.Commands(), Join({{{113, 50}}, Slot(0), {{104, 0}, {124, 0}}}));
            EXPECT_TRUE(window.boxes.empty());
        }
    }
}

TEST_F(KoraFixture, APullAsksForTheRecordTheCurrentHeaderEachChannelAndTheDirectory)
{
    for (CDevice::UsbHandle usb : {CDevice::UsbHandle(0), CDevice::UsbHandle(3)}) {
        CProbeKora& eight = Add(201, usb);
        eight.Sync(0);
        // The number is the model's channels, four inputs plus the outputs: 12 for eight outputs
        // and 10 for six.
        EXPECT_EQ(Frames(eight.Queued()), PullFrames(12, usb != 0));
    }
    CProbeKora& six = Add(206);
    six.Sync(0);
    EXPECT_EQ(Frames(six.Queued()), PullFrames(10, false));
}

TEST(KoraPresetHeader, RecallKeepsTheSidesTheFlagsLeaveOut)
{
    CKoraPresetHeader current;
    CKoraPresetHeader preset;
    for (int c = 0; c < 12; ++c) {
        current.SetChannelName(c, "cur" + std::to_string(c));
        preset.SetChannelName(c, "pre" + std::to_string(c));
        current.linkMasks[c] = static_cast<uint8_t>(c);
        preset.linkMasks[c] = static_cast<uint8_t>(0x80 | c);
    }
    preset.SetName("Stored");
    preset.sampleRate = 48000;
    preset.reserved212 = 0x11;
    // The preset's own flags stay 0xA through all passes. What is kept depends on the argument of
    // CopyForRecall, and this field is copied like the others, even when the argument is 0.
    preset.recallFlags = 0x2 | 0x8;
    preset.firOptions = 0x22;
    preset.reserved224 = 0x33;
    preset.routingMode = 4;
    preset.firMode = 0x44;
    preset.firMask = 0x55;
    preset.reserved240.fill(0x66);
    for (uint32_t flags : {0x0u, 0x2u, 0x8u, 0xAu}) {
        SCOPED_TRACE(flags);
        // Each pass starts from a new copy, so names taken over in one pass cannot affect the
        // next.
        CKoraPresetHeader to = current;
        to.CopyForRecall(preset, flags);
        EXPECT_EQ(to.GetName(), "Stored");
        EXPECT_EQ(to.sampleRate, 48000u);
        EXPECT_EQ(to.reserved212, 0x11u);
        EXPECT_EQ(to.recallFlags, 0xAu);
        EXPECT_EQ(to.firOptions, 0x22u);
        EXPECT_EQ(to.reserved224, 0x33);
        EXPECT_EQ(to.routingMode, 4);
        EXPECT_EQ(to.firMode, 0x44);
        EXPECT_EQ(to.firMask, 0x55);
        EXPECT_EQ(to.reserved240, preset.reserved240);
        for (int c = 0; c < 12; ++c) {
            // Bit 0x2 keeps the four inputs and bit 0x8 the eight outputs. With 0x2 alone, channel
            // 3 stays "cur3" and channel 4 becomes "pre4". The choice covers names and link masks;
            // all else comes from the preset.
            const bool kept = c < 4 ? (flags & 0x2) != 0 : (flags & 0x8) != 0;
            EXPECT_EQ(to.GetChannelName(c), (kept ? "cur" : "pre") + std::to_string(c)) << c;
            EXPECT_EQ(to.linkMasks[c], kept ? current.linkMasks[c] : preset.linkMasks[c]) << c;
        }
    }
}

TEST(KoraSettings, AssignmentKeepsTheTargetsReferenceLevels)
{
    CKoraSettings amplifier;
    CKoraSettings model216;
    CKoraPresetHeader header;
    CKoraDevice::InitDefaultSettings(211, amplifier, header, "a");
    CKoraDevice::InitDefaultSettings(216, model216, header, "b");
    auto limiter = model216.limiters[2].GetSettings();
    limiter.threshold = 500;
    model216.limiters[2].SetSettings(limiter);
    amplifier = model216;
    // The threshold is copied as an absolute value and the reference stays that of the amplifier.
    // A block built from it would carry 500 - 1400 = -900; with a reference taken over from the
    // other model the device would get a wrong threshold.
    EXPECT_EQ(amplifier.limiters[2].GetSettings().threshold, 500);
    EXPECT_EQ(amplifier.limiters[2].GetReferenceLevel(), 1400);
    EXPECT_EQ(amplifier.compressors[0].GetReferenceLevel(), 2200);
    EXPECT_EQ(amplifier.outputDeqBands[3].GetReferenceLevel(), 2200);
}
