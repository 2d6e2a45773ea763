/*
 * Pins the byte layout of the preset header and of the settings, and what reading each of them
 * accepts. Header records are written field by field by HeaderImage and checked in both
 * directions. Settings are changed through their objects, serialized, and compared at offsets
 * worked out from the record sizes. For both, an unknown version or a record one byte short must
 * make Serialize return false and leave the object as it was. The last test separates the locks
 * that HasLockedParameters counts from those it ignores.
 */
#include "devices/loma/LomaPresetHeader.h"
#include "devices/loma/LomaSettings.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/XPArchive.h"
#include "tests/proc4x8/ObjectRecordBytes.h"

namespace {

// The header image field by field: name, 8 channel names, rate, value A,
// input and output link masks, recall flags, value B, the 4 device bytes.
void HeaderImage(CRecordBytes& b, bool withLinks)
{
    // The fields add up to 44 + 8 * 12 + 8 + 8 + 8 + 4 = 168 bytes, or 160 without the link masks.
    b.Text("Hall", 44);
    for (int s = 0; s < 8; ++s)
        b.Text(std::string(1, static_cast<char>('a' + s)), 12);
    b.U32(48000).U32(0x11223344);
    // Each mask has one bit per channel and is stored once for every channel in the link. Inputs 0
    // and 1 both hold 0x03 and outputs 1 and 2 both hold 0x06; the others hold only their own bit.
    if (withLinks)
        b.U8(0x03).U8(0x03).U8(0x04).U8(0x08).U8(0x01).U8(0x06).U8(0x06).U8(0x08);
    b.U32(0x0000000A).U32(0xFFFFFFFE).U8(0xB0).U8(0xB1).U8(0xB2).U8(0xB3);
}

// Fills the name and the device bytes with marks before reading, so that a caller expecting
// failure can see whether anything was overwritten. The result of Serialize is checked here, and
// the header is returned either way.
CLomaPresetHeader Loaded(const CRecordBytes& record, bool expectWhole)
{
    const Bytes stream = record.AsArchive();
    CXPArchive in(stream.data(), stream.size());
    CLomaPresetHeader h;
    h.SetName("Before");
    h.deviceBytes.fill(0xEE);
    EXPECT_EQ(h.Serialize(in), expectWhole);
    return h;
}

// Reads the settings out, changes the lock and writes them back, so values set earlier on the
// object are kept.
template <class T>
void SetLock(T& object, uint8_t lock)
{
    auto s = object.GetSettings();
    s.lock = lock;
    object.SetSettings(s);
}

} // namespace

TEST(LomaPresetHeader, ImageAndVersion2ArchiveFollowTheLayout)
{
    CRecordBytes image;
    HeaderImage(image, true);
    ASSERT_EQ(image.bytes.size(), 168u);
    CLomaPresetHeader h;
    // The image carries no version word. The archive form at the end of this test is the same 168
    // bytes behind a 2, hence 172.
    h.LoadFromImage(image.bytes.data());
    EXPECT_EQ(h.GetName(), "Hall");
    EXPECT_EQ(h.GetChannelName(7), "h");
    EXPECT_EQ(h.sampleRate, 48000);
    EXPECT_EQ(h.deviceValueA, 0x11223344);
    EXPECT_EQ(h.inputLinkMasks[1], 0x03);
    EXPECT_EQ(h.outputLinkMasks[2], 0x06);
    // 0x0A has bits 1 and 3 set; of the three queries below, only the one for the matrix answers
    // yes to it.
    EXPECT_EQ(h.recallFlags, 0xAu);
    EXPECT_FALSE(h.RecallsInputs());
    EXPECT_TRUE(h.RecallsMatrix());
    EXPECT_FALSE(h.RecallsOutputs());
    // The field is signed, so 0xFFFFFFFE reads as -2.
    EXPECT_EQ(h.deviceValueB, -2);
    EXPECT_EQ(h.deviceBytes[3], 0xB3);

    uint8_t written[168];
    h.SaveToImage(written);
    EXPECT_EQ(Bytes(written, written + 168), image.bytes);

    CRecordBytes archive;
    archive.U32(2).Append(image.bytes);
    CXPArchive ar;
    EXPECT_TRUE(h.Serialize(ar));
    EXPECT_EQ(RecordWritten(ar), archive.bytes);
    EXPECT_EQ(archive.bytes.size(), 172u);
}

TEST(LomaPresetHeader, DefaultsAndEachVersionRead)
{
    const CLomaPresetHeader fresh;
    EXPECT_EQ(fresh.sampleRate, 96000);
    EXPECT_EQ(fresh.recallFlags, 0u);
    EXPECT_EQ(fresh.inputLinkMasks, (std::array<uint8_t, 4>{1, 2, 4, 8}));
    EXPECT_EQ(fresh.outputLinkMasks, (std::array<uint8_t, 4>{1, 2, 4, 8}));

    for (uint32_t version : {1u, 2u}) {
        SCOPED_TRACE(version);
        CRecordBytes record;
        record.U32(version);
        // A version 1 record is 8 bytes shorter, with value B and the device bytes following the
        // recall flags directly; checking a device byte below proves that the reader did not skip
        // ahead.
        HeaderImage(record, version == 2);
        const CLomaPresetHeader h = Loaded(record, true);
        EXPECT_EQ(h.GetName(), "Hall");
        EXPECT_EQ(h.recallFlags, 0xAu);
        EXPECT_EQ(h.deviceBytes[0], 0xB0);
        // Version 1 stores no links, whatever the device had: every channel alone.
        EXPECT_EQ(h.inputLinkMasks, version == 2 ? (std::array<uint8_t, 4>{3, 3, 4, 8})
                                                 : (std::array<uint8_t, 4>{1, 2, 4, 8}));
        EXPECT_EQ(h.outputLinkMasks, version == 2 ? (std::array<uint8_t, 4>{1, 6, 6, 8})
                                                  : (std::array<uint8_t, 4>{1, 2, 4, 8}));
    }
    // Another version, or a record cut short, leaves the header as it was.
    CRecordBytes unknown;
    // The image behind it is whole, so the version alone is the reason to refuse.
    unknown.U32(3);
    HeaderImage(unknown, true);
    CRecordBytes cut;
    cut.U32(2);
    HeaderImage(cut, true);
    // Drops the last device byte only, so everything before it could still be read.
    cut.bytes.resize(cut.bytes.size() - 1);
    for (const CRecordBytes* record : {&unknown, &cut}) {
        const CLomaPresetHeader h = Loaded(*record, false);
        EXPECT_EQ(h.GetName(), "Before");
        EXPECT_EQ(h.deviceBytes[3], 0xEE);
    }
}

TEST(LomaPresetHeader, NamesStayWithinTheirFields)
{
    CLomaPresetHeader h;
    // 42 ASCII bytes then a two-byte character: 44 would leave no NUL.
    h.SetName(std::string(42, 'x') + "\xC3\xA9");
    // 43 bytes and a NUL would fit, but that would cut the character in half, so it is dropped
    // whole.
    EXPECT_EQ(h.GetName(), std::string(42, 'x'));
    h.SetChannelName(4, "Output 1 long");
    // A channel name has 12 bytes with the NUL, which leaves 11 of these 13 characters.
    EXPECT_EQ(h.GetChannelName(4), "Output 1 lo");
    // Channels run from 0 to 7. Setting a name outside that range has no effect, and asking for
    // one gives an empty string.
    h.SetChannelName(8, "none");
    EXPECT_EQ(h.GetChannelName(8), "");
    EXPECT_EQ(h.GetChannelName(-1), "");

    // A field filled to its end without a NUL reads as the field's bytes only.
    CRecordBytes image;
    image.Repeat('n', 44).Repeat('c', 12);
    // Pads the 56 bytes written so far to the full 168, since loading takes a bare pointer with no
    // length.
    image.Repeat(0, 168 - image.bytes.size());
    h.LoadFromImage(image.bytes.data());
    EXPECT_EQ(h.GetName(), std::string(44, 'n'));
    EXPECT_EQ(h.GetChannelName(0), std::string(12, 'c'));
    EXPECT_EQ(h.GetChannelName(1), "");
}

TEST(LomaSettings, Version1LaysTheObjectsOutInArchiveOrder)
{
    // The objects changed below sit at different indices and get values of their own, so a record
    // written in the wrong place shows up in the comparison.
    auto s = std::make_unique<CLomaSettings>();
    auto gain = s->gains[5].GetSettings();
    gain.gain = -300;
    s->gains[5].SetSettings(gain);
    SetLock(s->gains[5], 0x81);
    auto delay = s->delays[7].GetSettings();
    delay.delay = 1234;
    s->delays[7].SetSettings(delay);
    auto hpf = s->inputHighPass[3].GetSettings();
    hpf.frequency = 1000;
    hpf.type = 108;
    s->inputHighPass[3].SetSettings(hpf);
    auto compressor = s->compressors[1].GetSettings();
    compressor.dynamics.threshold = -1500;
    compressor.dynamics.ratio = 4;
    compressor.lock = 0x81;
    s->compressors[1].SetSettings(compressor);
    auto lpf = s->outputLowPass[3].GetSettings();
    lpf.frequency = 2000000;
    lpf.type = 208;
    lpf.bypass = 1;
    s->outputLowPass[3].SetSettings(lpf);
    auto limiter = s->limiters[2].GetSettings();
    limiter.threshold = -700;
    s->limiters[2].SetSettings(limiter);
    // Input 3 feeding output 1; the input comes first.
    auto cross = s->crossPoints[CLomaSettings::CrossPoint(3, 1)].GetSettings();
    cross.gain = -600;
    s->crossPoints[CLomaSettings::CrossPoint(3, 1)].SetSettings(cross);
    // Set only to show that meters are not stored: the 3016 bytes are used up by the other
    // objects.
    auto meter = s->levelMeters[0].GetSettings();
    meter.level = -100;
    s->levelMeters[0].SetSettings(meter);

    CXPArchive ar;
    ASSERT_TRUE(s->Serialize(ar));
    const Bytes bytes = RecordWritten(ar);
    ASSERT_EQ(bytes.size(), 3016u);
    EXPECT_EQ(Slice(bytes, 0, 4), Hex({1, 0, 0, 0}));

    // Channels: gain then delay; inputs: 6 bands, high-pass, 2 dynamic EQ
    // bands, compressor; outputs: 8 bands, high-pass, low-pass, 2 dynamic EQ
    // bands, limiter, the 4 cross-points that feed it.
    constexpr std::size_t kChannel = kGainRecord + kDelayRecord;
    // Seven filters are the 6 bands and the high-pass. An output's ten are its 8 bands, the
    // high-pass and the low-pass.
    constexpr std::size_t kInput = 7 * kFilterRecord + 2 * kDeqRecord + kCompressorRecord;
    constexpr std::size_t kOutput = 10 * kFilterRecord + 2 * kDeqRecord + kLimiterRecord + 4 * kGainRecord;
    constexpr std::size_t kInputsAt = 4 + 8 * kChannel;
    constexpr std::size_t kOutputsAt = kInputsAt + 4 * kInput;
    // Ties the offsets to the record size at compile time: the version word, 8 channels, 4 inputs
    // and 4 outputs fill it exactly.
    static_assert(kOutputsAt + 4 * kOutput == 3016);

    struct Expected {
        const char* what;
        std::size_t at;
        Bytes record;
    };
    auto gainRecord = [](int32_t g, uint8_t lock) {
        CRecordBytes b;
        GainRecord(b, g, 0, lock);
        return b.bytes;
    };
    CRecordBytes delayBytes, hpfBytes, lpfBytes, compressorBytes;
    DelayRecord(delayBytes, 1234, 0);
    FilterRecord(hpfBytes, 0, 1000, CFilterObj::kDefaultQ, 108, 0, 0);
    FilterRecord(lpfBytes, 0, 2000000, CFilterObj::kDefaultQ, 208, 1, 0);
    // A version word, then the threshold and ratio set above. The next three values were not
    // touched by the test and are the object's defaults; the lock comes last.
    compressorBytes.U32(1).U32(static_cast<uint32_t>(-1500)).U32(4).U32(45000).U32(CCompressorObj::kMaxRelease)
        .U32(400).U32(0x81);
    // Each offset skips whole blocks and then the records in front of the one wanted. For input 3
    // to output 1 that is one output block, ten filters, two dynamic EQ bands, the limiter and the
    // cross-points of inputs 0 to 2.
    const Expected table[] = {
        {"channel 5 gain", 4 + 5 * kChannel, gainRecord(-300, 0x81)},
        {"channel 7 delay", 4 + 7 * kChannel + kGainRecord, delayBytes.bytes},
        {"input 3 high-pass", kInputsAt + 3 * kInput + 6 * kFilterRecord, hpfBytes.bytes},
        {"input 1 compressor", kInputsAt + kInput + 7 * kFilterRecord + 2 * kDeqRecord, compressorBytes.bytes},
        {"output 3 low-pass", kOutputsAt + 3 * kOutput + 9 * kFilterRecord, lpfBytes.bytes},
        {"input 3 to output 1", kOutputsAt + kOutput + 10 * kFilterRecord + 2 * kDeqRecord + kLimiterRecord +
                                    3 * kGainRecord,
         gainRecord(-600, 0)},
    };
    for (const Expected& e : table)
        EXPECT_EQ(Slice(bytes, e.at, e.record.size()), e.record) << e.what;
    const std::size_t limiterAt = kOutputsAt + 2 * kOutput + 10 * kFilterRecord + 2 * kDeqRecord;
    // The version word 1, then -700, which is 0xFFFFFD44 with its lowest byte first.
    EXPECT_EQ(Slice(bytes, limiterAt, 8), Hex({1, 0, 0, 0, 0x44, 0xFD, 0xFF, 0xFF}));

    Bytes stream = Hex({1, 0, 0, 0});
    stream.insert(stream.end(), bytes.begin(), bytes.end());
    CXPArchive in(stream.data(), stream.size());
    auto read = std::make_unique<CLomaSettings>();
    ASSERT_TRUE(read->Serialize(in));
    // Everything but the meters comes back.
    EXPECT_EQ(read->levelMeters[0], CMeterObj());
    // Copied over because the comparison below includes the meters, the one part the record does
    // not carry.
    read->levelMeters[0] = s->levelMeters[0];
    EXPECT_TRUE(*read == *s);
}

TEST(LomaSettings, OtherVersionsAndShortRecordsChangeNothing)
{
    auto s = std::make_unique<CLomaSettings>();
    auto gain = s->gains[0].GetSettings();
    // Differs from the default, so a gain taken from a refused record would break the equality
    // below. Channel 0's gain is the first object stored and would be the first to leak.
    gain.gain = -1000;
    s->gains[0].SetSettings(gain);
    CXPArchive ar;
    ASSERT_TRUE(s->Serialize(ar));
    const Bytes bytes = RecordWritten(ar);

    Bytes unknown = bytes;
    PutU32LE(unknown.data(), 2);
    Bytes cut = bytes;
    cut.resize(cut.size() - 1);
    // Copies each record, since the four archive bytes are inserted into it.
    for (Bytes record : {unknown, cut}) {
        record.insert(record.begin(), {1, 0, 0, 0});
        CXPArchive in(record.data(), record.size());
        auto untouched = std::make_unique<CLomaSettings>();
        EXPECT_FALSE(untouched->Serialize(in));
        EXPECT_TRUE(*untouched == CLomaSettings());
    }
}

TEST(LomaSettings, LocksCountOnTheModelsOutputsOnly)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*lock)(CLomaSettings&);
        bool locked;
    };
    const Case cases[] = {
        {"nothing", [](CLomaSettings&) {}, false},
        {"input EQ band", [](CLomaSettings& s) { SetLock(s.inputBands[5], 0x82); }, false},
        {"input gain", [](CLomaSettings& s) { SetLock(s.gains[1], 0x81); }, false},
        {"input compressor",
         [](CLomaSettings& s) {
             auto c = s.compressors[0].GetSettings();
             c.lock = 0x81;
             s.compressors[0].SetSettings(c);
         },
         false},
        {"output dynamic EQ band",
         [](CLomaSettings& s) {
             auto d = s.outputDeqBands[1].GetSettings();
             // This byte on an output's dynamic EQ band does not count as a lock, even though the
             // band belongs to an output.
             d.deviceByteA = 0x80;
             s.outputDeqBands[1].SetSettings(d);
         },
         false},
        {"cross-point", [](CLomaSettings& s) { SetLock(s.crossPoints[0], 0x81); }, false},
        {"channel 2 gain (output 0)", [](CLomaSettings& s) { SetLock(s.gains[2], 0x81); }, true},
        {"channel 5 delay (output 3)", [](CLomaSettings& s) { SetLock(s.delays[5], 0x81); }, true},
        {"output EQ band", [](CLomaSettings& s) { SetLock(s.outputBands[31], 0x82); }, true},
        {"output high-pass", [](CLomaSettings& s) { SetLock(s.outputHighPass[0], 0x82); }, true},
        {"output low-pass", [](CLomaSettings& s) { SetLock(s.outputLowPass[1], 0x82); }, true},
        {"output limiter",
         [](CLomaSettings& s) {
             auto l = s.limiters[3].GetSettings();
             l.lock = 0x81;
             s.limiters[3].SetSettings(l);
         },
         true},
    };
    for (const Case& c : cases) {
        auto s = std::make_unique<CLomaSettings>();
        c.lock(*s);
        // A model with two inputs: its outputs are channels 2 to 5.
        EXPECT_EQ(s->HasLockedParameters(2), c.locked) << c.what;
    }
}
