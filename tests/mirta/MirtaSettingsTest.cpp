/*
 * Checks how a CMirtaSettings object is written to and read back from its archive record, how
 * locks are found and cleared, and what assignment and copying carry over. Marked builds an object
 * with telltale values spread over the record, Store turns an object into bytes, and Load feeds
 * bytes into a fresh object. The tests can therefore compare single slices at computed offsets as
 * well as whole objects. The offsets are constants tied together by static assertions, so a change
 * to the record layout has to be carried through all of them.
 */
#include "devices/mirta/MirtaSettings.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/codec/XPArchive.h"
#include "tests/proc4x8/ObjectRecordBytes.h"

namespace {

// Reads the settings, changes one field and writes them back, so the other fields keep their
// values. It fits only objects whose settings have a member called lock; the deqBands entries have
// two separate bytes instead.
template <class T>
void SetLock(T& object, uint8_t lock)
{
    auto s = object.GetSettings();
    s.lock = lock;
    object.SetSettings(s);
}

// The flags are overwritten along with the gain, so a call without the third argument also clears
// a mute set earlier.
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

std::unique_ptr<CMirtaSettings> Marked()
{
    auto s = std::make_unique<CMirtaSettings>();
    SetGain(s->gains[0], -600, CGainObj::kMute);
    auto delay = s->delays[15].GetSettings();
    delay.delay = 1234;
    s->delays[15].SetSettings(delay);
    SetFilter(s->inputBands[CMirtaSettings::InputBand(7, 0)], 300, 3175, 0);
    SetFilter(s->outputBands[0], -200, 5600, 0);
    SetGain(s->offsetGains[1], -150);
    // Input and output numbers differ in both cross points, so swapped arguments would land in
    // another place of the record.
    SetGain(s->localMatrix[CMirtaSettings::CrossPoint(2, 1)], -1200);
    SetGain(s->networkMatrix[CMirtaSettings::CrossPoint(7, 1)], -900, CGainObj::kMute);
    // Marked although the record has no room for meters, so that a load can show the value did not
    // travel.
    s->levelMeters[3].SetSettings({.level = -2500});
    return s;
}

Bytes Store(CMirtaSettings& s)
{
    CXPArchive ar;
    EXPECT_TRUE(s.Serialize(ar));
    return RecordWritten(ar);
}

// Offsets inside the record, from the member table's archive order.
constexpr std::size_t kChannelsAt = 4;
constexpr std::size_t kInputsAt = 500;
// One input takes (3060 - 500) / 8 = 320 bytes, so input 7 starts at 500 + 7 * 320 = 2740.
constexpr std::size_t kInputStride = 9 * kFilterRecord + 2 * kDeqRecord + kCompressorRecord;
constexpr std::size_t kOutputsAt = 3060;
// The closing 16 gains are the output's matrix column: eight local cross points, then eight
// network ones. One output takes (8908 - 3060) / 8 = 731 bytes, so output 1 starts at 3060 + 731 =
// 3791.
constexpr std::size_t kOutputStride = 18 * kFilterRecord + kGainRecord + kLimiterRecord + 16 * kGainRecord;
constexpr std::size_t kRecordSize = 8908;

std::unique_ptr<CMirtaSettings> Load(const Bytes& record, bool expectWhole)
{
    CRecordBytes stream;
    stream.Append(record);
    const Bytes bytes = stream.AsArchive();
    CXPArchive in(bytes.data(), bytes.size());
    auto s = std::make_unique<CMirtaSettings>();
    // None of the records used here holds 777 for this gain: a successful read must replace it and
    // a refused one must leave it.
    SetGain(s->gains[11], 777);
    EXPECT_EQ(s->Serialize(in), expectWhole);
    return s;
}

} // namespace

TEST(MirtaSettings, PlacesEveryObjectAtItsOffsetWithoutMeters)
{
    static_assert(kChannelsAt + 16 * (kGainRecord + kDelayRecord) == kInputsAt);
    static_assert(kInputsAt + 8 * kInputStride == kOutputsAt);
    static_assert(kOutputsAt + 8 * kOutputStride == kRecordSize);
    auto s = Marked();
    const Bytes bytes = Store(*s);
    ASSERT_EQ(bytes.size(), kRecordSize);
    EXPECT_EQ(Slice(bytes, 0, 4), Hex({1, 0, 0, 0}));

    CRecordBytes channel0;
    GainRecord(channel0, -600, 1, 0);
    DelayRecord(channel0, 0, 0);
    EXPECT_EQ(Slice(bytes, kChannelsAt, kGainRecord + kDelayRecord), channel0.bytes);
    CRecordBytes delay15;
    DelayRecord(delay15, 1234, 0);
    EXPECT_EQ(Slice(bytes, kInputsAt - kDelayRecord, kDelayRecord), delay15.bytes);

    CRecordBytes band;
    // SetFilter does not touch the third value, so this 300 comes from the default settings of a
    // filter.
    FilterRecord(band, 300, 3175, 300, 0, 0, 0);
    EXPECT_EQ(Slice(bytes, kInputsAt + 7 * kInputStride, kFilterRecord), band.bytes);

    CRecordBytes outputBand;
    FilterRecord(outputBand, -200, 5600, 300, 0, 0, 0);
    EXPECT_EQ(Slice(bytes, kOutputsAt, kFilterRecord), outputBand.bytes);
    // Output 1: its offset gain after the two crossover filters, then the
    // limiter, the local column and the network column.
    const std::size_t output1 = kOutputsAt + kOutputStride;
    CRecordBytes offset;
    GainRecord(offset, -150, 0, 0);
    EXPECT_EQ(Slice(bytes, output1 + 18 * kFilterRecord, kGainRecord), offset.bytes);
    const std::size_t localAt = output1 + 18 * kFilterRecord + kGainRecord + kLimiterRecord;
    CRecordBytes local;
    GainRecord(local, -1200, 0, 0);
    EXPECT_EQ(Slice(bytes, localAt + 2 * kGainRecord, kGainRecord), local.bytes);
    CRecordBytes network;
    GainRecord(network, -900, 1, 0);
    // Fifteen gains on: the eight local cross points, then input 7 of the network ones.
    EXPECT_EQ(Slice(bytes, localAt + 15 * kGainRecord, kGainRecord), network.bytes);

    auto read = Load(bytes, true);
    EXPECT_EQ(read->levelMeters[3].GetSettings().level, 0);
    // The loaded meter reads 0 where the source has -2500. Copying it over removes this known
    // difference before the whole objects are compared.
    read->levelMeters[3] = s->levelMeters[3];
    EXPECT_EQ(*read, *s);
}

TEST(MirtaSettings, AnotherVersionOrAShortRecordChangesNothing)
{
    auto source = Marked();
    const Bytes full = Store(*source);
    Bytes otherVersion = full;
    otherVersion[0] = 2;
    // The short records end at the first output and one byte before the end. Both still contain
    // the first gain of -600, yet the object must keep 0, so a read may not be applied piece by
    // piece.
    for (const Bytes& record : {otherVersion, Slice(full, 0, kOutputsAt), Slice(full, 0, full.size() - 1)}) {
        auto s = Load(record, false);
        EXPECT_EQ(s->gains[0].GetSettings().gain, 0);
        EXPECT_EQ(s->gains[11].GetSettings().gain, 777);
    }
}

TEST(MirtaSettings, LocksAreFoundOnOutputsAndClearedButTheNetworkMatrix)
{
    auto s = std::make_unique<CMirtaSettings>();
    SetLock(s->inputBands[5], 0x81);
    // A lock on an input band alone does not count.
    EXPECT_FALSE(s->HasLockedParameters());
    auto limiter = s->limiters[6].GetSettings();
    limiter.lock = 0x81;
    s->limiters[6].SetSettings(limiter);
    EXPECT_TRUE(s->HasLockedParameters());

    // A fresh object is needed because the limiter lock in the first one already makes the answer
    // true.
    auto outputs = std::make_unique<CMirtaSettings>();
    SetLock(outputs->offsetGains[2], 0x81);
    EXPECT_TRUE(outputs->HasLockedParameters());

    SetLock(s->gains[0], 0x81);
    SetLock(s->offsetGains[7], 0x81);
    SetLock(s->localMatrix[10], 0x81);
    SetLock(s->networkMatrix[10], 0x81);
    auto comp = s->compressors[3].GetSettings();
    comp.lock = 0x81;
    s->compressors[3].SetSettings(comp);
    auto deq = s->deqBands[1].GetSettings();
    deq.deviceByteA = 0x81;
    deq.deviceByteB = 0x82;
    s->deqBands[1].SetSettings(deq);
    s->ClearLocks();
    // This holds while networkMatrix[10] is still locked, so the search passes over the network
    // matrix just as ClearLocks does.
    EXPECT_FALSE(s->HasLockedParameters());
    EXPECT_EQ(s->inputBands[5].GetSettings().lock, 0);
    EXPECT_EQ(s->gains[0].GetSettings().lock, 0);
    EXPECT_EQ(s->localMatrix[10].GetSettings().lock, 0);
    EXPECT_EQ(s->compressors[3].GetSettings().lock, 0);
    EXPECT_EQ(s->deqBands[1].GetSettings().deviceByteA, 0);
    EXPECT_EQ(s->deqBands[1].GetSettings().deviceByteB, 0);
    EXPECT_EQ(s->networkMatrix[10].GetSettings().lock, 0x81);
}

TEST(MirtaSettings, AssignmentKeepsReferenceLevelsCopyTakesThem)
{
    auto source = Marked();
    source->limiters[2].SetReferenceLevel(1400);
    source->compressors[1].SetReferenceLevel(1000);
    source->deqBands[4].SetReferenceLevel(1000);
    auto copy = std::make_unique<CMirtaSettings>(*source);
    EXPECT_EQ(copy->limiters[2].GetReferenceLevel(), 1400);

    auto target = std::make_unique<CMirtaSettings>();
    target->limiters[2].SetReferenceLevel(2200);
    target->compressors[1].SetReferenceLevel(2200);
    target->deqBands[4].SetReferenceLevel(2200);
    *target = *source;
    EXPECT_EQ(target->limiters[2].GetReferenceLevel(), 2200);
    EXPECT_EQ(target->compressors[1].GetReferenceLevel(), 2200);
    EXPECT_EQ(target->deqBands[4].GetReferenceLevel(), 2200);
    // Equality must ignore reference levels, since they differ here (2200 against 1400 and 1000)
    // while the settings match.
    EXPECT_EQ(*target, *source);
}
