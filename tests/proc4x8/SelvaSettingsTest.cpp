/*
 * Tests the archive record of CSelvaSettings, its copying and its locks. Marked sets a few
 * recognisable values, Store turns settings into record bytes, and LoadInto reads bytes into
 * settings that already hold other marks, so a test can tell a value that was read, one reset to
 * its default and one left alone. Older records are made from a version 4 record by cutting it and
 * changing its version word, which works because the shared parts keep their offsets.
 */
#include "devices/proc4x8/SelvaSettings.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/XPArchive.h"
#include "tests/proc4x8/ObjectRecordBytes.h"

namespace {

// Works on objects whose settings have a lock member. SetSettings takes the whole struct, so the
// current one is read first to keep the other fields.
template <class T>
void SetLock(T& object, uint8_t lock)
{
    auto s = object.GetSettings();
    s.lock = lock;
    object.SetSettings(s);
}

void SetGain(CGainObj& gain, int32_t value, uint8_t flags = 0)
{
    auto s = gain.GetSettings();
    s.gain = value;
    s.flags = flags;
    gain.SetSettings(s);
}

void SetFilter(CFilterObj& filter, int32_t gain, uint32_t frequency, int32_t type)
{
    auto s = filter.GetSettings();
    s.gain = gain;
    s.frequency = frequency;
    s.type = type;
    filter.SetSettings(s);
}

// A record with a mark at every offset the test looks at.
std::unique_ptr<CSelvaSettings> Marked()
{
    auto s = std::make_unique<CSelvaSettings>();
    SetGain(s->gains[0], -600, CGainObj::kMute);
    auto delay = s->delays[0].GetSettings();
    delay.delay = 1234;
    s->delays[0].SetSettings(delay);
    SetFilter(s->inputBands[0], 300, 3175, 0);
    auto geq = s->geqs[0].GetSettings();
    geq.gains[27] = -450;
    geq.bypass = 1;
    s->geqs[0].SetSettings(geq);
    SetFilter(s->outputBands[0], -200, 5600, 2);
    SetGain(s->crossPoints[CSelvaSettings::CrossPoint(1, 0)], -1200);
    // Channels from 4 up are outputs, so this lock is on output 2. It is the one mark that
    // separates version 1 from version 2, whose records are equally long.
    SetLock(s->gains[5], 0x81);
    s->firCoefficients[0] = -5;
    s->firCoefficients[CSelvaSettings::FirTap(7, 1023)] = 0x01020304;
    s->firNames[0] = "sub.txt";
    return s;
}

Bytes Store(CSelvaSettings& s)
{
    CXPArchive ar;
    EXPECT_TRUE(s.Serialize(ar));
    return RecordWritten(ar);
}

// Offsets inside the record, from the member table's archive order.
constexpr std::size_t kChannelsAt = 4;
constexpr std::size_t kInputsAt = 376;
// One input takes 485 bytes: the layout test's static_assert needs 376 + 4 * 485 = 2316, where the
// outputs begin.
constexpr std::size_t kInputStride = 8 * kFilterRecord + kFilterRecord + 3 * kDeqRecord + kCompressorRecord + kGeqRecord;
constexpr std::size_t kOutputsAt = 2316;
// One output takes 497 bytes, its four cross-points included: 2316 + 8 * 497 = 6292.
constexpr std::size_t kOutputStride = 16 * kFilterRecord + 2 * kFilterRecord + kLimiterRecord + 4 * kGainRecord;
constexpr std::size_t kCoefficientsAt = 6292;
// Eight outputs of 1024 four-byte taps take 32768 bytes, and 6292 + 32768 = 39060.
constexpr std::size_t kNamesAt = 39060;

std::unique_ptr<CSelvaSettings> LoadInto(const Bytes& record, bool expectWhole)
{
    // The stream opens with four bytes that are not part of the record; the record's version word
    // follows them.
    Bytes stream = Hex({1, 0, 0, 0});
    stream.insert(stream.end(), record.begin(), record.end());
    CXPArchive in(stream.data(), stream.size());
    auto s = std::make_unique<CSelvaSettings>();
    // Marked sets none of these three, so after a whole read they have to be back at 0 and empty,
    // and after a refused one still be here.
    SetGain(s->gains[11], 777);
    s->firNames[3] = "kept";
    s->firCoefficients[9] = 9;
    EXPECT_EQ(s->Serialize(in), expectWhole);
    return s;
}

} // namespace

TEST(SelvaSettings, Version4PlacesEveryObjectAtItsOffset)
{
    static_assert(kInputsAt + 4 * kInputStride == kOutputsAt);
    static_assert(kOutputsAt + 8 * kOutputStride == kCoefficientsAt);
    static_assert(kCoefficientsAt + 8 * 1024 * 4 == kNamesAt);
    auto s = Marked();
    const Bytes bytes = Store(*s);
    // Each name takes two words and its text. Only the first has text, the 7 characters of
    // sub.txt, giving 39060 + 64 + 7 = 39131.
    ASSERT_EQ(bytes.size(), kNamesAt + 8 * 8 + 7);
    EXPECT_EQ(Slice(bytes, 0, 4), Hex({4, 0, 0, 0}));

    CRecordBytes channel0;
    GainRecord(channel0, -600, 1, 0);
    DelayRecord(channel0, 1234, 0);
    EXPECT_EQ(Slice(bytes, kChannelsAt, kGainRecord + kDelayRecord), channel0.bytes);
    CRecordBytes lockedGain;
    GainRecord(lockedGain, 0, 0, 0x81);
    EXPECT_EQ(Slice(bytes, kChannelsAt + 5 * (kGainRecord + kDelayRecord), kGainRecord), lockedGain.bytes);

    CRecordBytes band;
    FilterRecord(band, 300, 3175, 300, 0, 0, 0);
    EXPECT_EQ(Slice(bytes, kInputsAt, kFilterRecord), band.bytes);
    const std::size_t geqAt = kInputsAt + kInputStride - kGeqRecord;
    CRecordBytes geq;
    geq.U32(1);
    for (int b = 0; b < 27; ++b)
        geq.U32(0);
    geq.U32(static_cast<uint32_t>(-450)).U8(1).U8(0);
    EXPECT_EQ(Slice(bytes, geqAt, kGeqRecord), geq.bytes);

    CRecordBytes outputBand;
    FilterRecord(outputBand, -200, 5600, 300, 2, 0, 0);
    EXPECT_EQ(Slice(bytes, kOutputsAt, kFilterRecord), outputBand.bytes);
    // Output 1's cross-points follow its limiter, input A first.
    const std::size_t crossAt = kOutputsAt + kOutputStride - 4 * kGainRecord;
    CRecordBytes cross;
    GainRecord(cross, 0, 0, 0);
    // CrossPoint(1, 0) is input B to output 1, so its record is second, after input A's default
    // one.
    GainRecord(cross, -1200, 0, 0);
    EXPECT_EQ(Slice(bytes, crossAt, 2 * kGainRecord), cross.bytes);

    EXPECT_EQ(Slice(bytes, kCoefficientsAt, 4), Hex({0xFB, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Slice(bytes, kNamesAt - 4, 4), Hex({4, 3, 2, 1}));
    CRecordBytes names;
    names.U32(1).U32(7).Text("sub.txt", 7);
    for (int j = 1; j < 8; ++j)
        names.U32(1).U32(0);
    EXPECT_EQ(Slice(bytes, kNamesAt, names.bytes.size()), names.bytes);
}

TEST(SelvaSettings, ReadsEachVersion)
{
    auto source = Marked();
    const Bytes v4 = Store(*source);
    struct Case {
        uint32_t version;
        std::size_t length; // the record as that version wrote it
        bool coefficients, names, locks;
    };
    // Versions 1 and 2 end at 6292 bytes and version 3 at 39060. The version 1 record still holds
    // the lock byte 0x81, but the read must drop it, so gains[5] comes out unlocked.
    for (const Case& c : {Case{1, kCoefficientsAt, false, false, false}, Case{2, kCoefficientsAt, false, false, true},
                          Case{3, kNamesAt, true, false, true}, Case{4, v4.size(), true, true, true}}) {
        SCOPED_TRACE(c.version);
        Bytes record(v4.begin(), v4.begin() + c.length);
        PutU32LE(record.data(), c.version);
        auto s = LoadInto(record, true);
        EXPECT_EQ(s->gains[0].GetSettings().gain, -600);
        EXPECT_EQ(s->gains[11].GetSettings().gain, 0);
        EXPECT_EQ(s->crossPoints[CSelvaSettings::CrossPoint(1, 0)].GetSettings().gain, -1200);
        EXPECT_EQ(s->firCoefficients[0], c.coefficients ? -5 : 0);
        // LoadInto had put 9 here, so for the versions without coefficients this shows that a
        // missing part is reset, not left alone.
        EXPECT_EQ(s->firCoefficients[9], 0);
        EXPECT_EQ(s->firNames[0], c.names ? "sub.txt" : "");
        EXPECT_EQ(s->firNames[3], "");
        EXPECT_EQ(s->gains[5].GetSettings().lock, c.locks ? 0x81 : 0);
    }
}

TEST(SelvaSettings, AnUnknownVersionOrAShortRecordChangesNothing)
{
    auto source = Marked();
    Bytes unknown = Store(*source);
    PutU32LE(unknown.data(), 5);
    const Bytes full = Store(*source);
    // Besides the unknown version, one record is cut where the outputs begin and one lacks a
    // single byte. In the last, everything but the end of the names is there, so the read must be
    // known to succeed before anything goes into the target.
    for (const Bytes& record : {unknown, Slice(full, 0, kOutputsAt), Slice(full, 0, full.size() - 1)}) {
        auto s = LoadInto(record, false);
        EXPECT_EQ(s->gains[0].GetSettings().gain, 0);
        EXPECT_EQ(s->gains[11].GetSettings().gain, 777);
        EXPECT_EQ(s->firNames[3], "kept");
        EXPECT_EQ(s->firCoefficients[9], 9);
    }
}

TEST(SelvaSettings, CopyTakesEverythingAssignmentKeepsReferenceLevels)
{
    auto source = Marked();
    source->limiters[2].SetReferenceLevel(1000);
    source->compressors[1].SetReferenceLevel(1000);
    source->deqBands[4].SetReferenceLevel(1000);
    auto copy = std::make_unique<CSelvaSettings>(*source);
    EXPECT_EQ(copy->limiters[2].GetReferenceLevel(), 1000);
    EXPECT_EQ(copy->firCoefficients, source->firCoefficients);
    EXPECT_EQ(copy->firNames, source->firNames);

    auto target = std::make_unique<CSelvaSettings>();
    // The target's reference levels differ from the source's, 2200 against 1000, so an assignment
    // that took them over would show.
    target->limiters[2].SetReferenceLevel(2200);
    target->compressors[1].SetReferenceLevel(2200);
    target->deqBands[4].SetReferenceLevel(2200);
    *target = *source;
    EXPECT_EQ(target->limiters[2].GetReferenceLevel(), 2200);
    EXPECT_EQ(target->compressors[1].GetReferenceLevel(), 2200);
    EXPECT_EQ(target->deqBands[4].GetReferenceLevel(), 2200);
    EXPECT_EQ(target->gains[0], source->gains[0]);
    EXPECT_EQ(target->geqs[0], source->geqs[0]);
    EXPECT_EQ(target->firCoefficients[CSelvaSettings::FirTap(7, 1023)], 0x01020304);
    EXPECT_EQ(target->firNames[0], "sub.txt");
}

TEST(SelvaSettings, OnlyOutputLocksCountAndClearLocksClearsEveryOne)
{
    using Lock = void (*)(CSelvaSettings&);
    struct Case {
        const char* where;
        Lock lock;
        bool counts;
    };
    // Several indices are the last of their array, such as inputBands[31], crossPoints[31] and
    // outputBands[127], so a loop that stops early is noticed. Channel 4 is the first output,
    // which makes delays[4] count.
    const Case cases[] = {
        {"input gain", [](CSelvaSettings& s) { SetLock(s.gains[0], 0x80); }, false},
        {"input band", [](CSelvaSettings& s) { SetLock(s.inputBands[31], 0x80); }, false},
        {"input compressor", [](CSelvaSettings& s) { SetLock(s.compressors[3], 0x80); }, false},
        {"input graphic EQ", [](CSelvaSettings& s) { SetLock(s.geqs[2], 0x80); }, false},
        {"cross-point", [](CSelvaSettings& s) { SetLock(s.crossPoints[31], 0x80); }, false},
        {"output gain", [](CSelvaSettings& s) { SetLock(s.gains[11], 0x81); }, true},
        {"output delay", [](CSelvaSettings& s) { SetLock(s.delays[4], 0x80); }, true},
        {"output band", [](CSelvaSettings& s) { SetLock(s.outputBands[127], 0x82); }, true},
        {"output high-pass", [](CSelvaSettings& s) { SetLock(s.outputHighPass[7], 0x80); }, true},
        {"output low-pass", [](CSelvaSettings& s) { SetLock(s.outputLowPass[0], 0x80); }, true},
        {"limiter", [](CSelvaSettings& s) { SetLock(s.limiters[3], 0x80); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto s = std::make_unique<CSelvaSettings>();
        c.lock(*s);
        EXPECT_EQ(s->HasLockedParameters(), c.counts);
        s->ClearLocks();
        EXPECT_FALSE(s->HasLockedParameters());
        // Equality covers the locks too, so this finds an input or cross-point lock that
        // HasLockedParameters passes over.
        EXPECT_EQ(*s == CSelvaSettings(), true) << "a lock stayed";
    }
    auto s = std::make_unique<CSelvaSettings>();
    auto band = s->deqBands[5].GetSettings();
    // The deqBands have no case in the table above; ClearLocks has to zero both of these bytes for
    // them.
    band.deviceByteA = 0x80;
    band.deviceByteB = 0x81;
    s->deqBands[5].SetSettings(band);
    s->ClearLocks();
    EXPECT_EQ(s->deqBands[5].GetSettings().deviceByteA, 0);
    EXPECT_EQ(s->deqBands[5].GetSettings().deviceByteB, 0);
}
