/*
 * Pins down the byte layouts of the device info, the preset header and the settings. The expected
 * bytes are spelled out field by field and compared with what the records write, then fed back in
 * to see that reading restores the same values. Device info and header have two forms, a fixed
 * image without a version and an archive record that begins with version 1; the settings are
 * tested as an archive only. An archive that is too short or of another version must leave the
 * target as it was.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/codec/XPArchive.h"
#include "devices/quenta/QuentaDeviceInfo.h"
#include "devices/quenta/QuentaPresetHeader.h"
#include "devices/quenta/QuentaSettings.h"
#include "tests/support/RecordBytes.h"

namespace {

// The fields get distinct, mostly odd values, so two of them written in the wrong order change the
// bytes.
CQuentaDeviceInfo SampleInfo()
{
    CQuentaDeviceInfo info;
    info.SetName("Balcony");
    info.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    info.spare58 = {0x77, 0x88};
    info.firmwareVersion = 200047;
    info.sampleRate = 48000;
    info.secondSampleRate = 44100;
    info.globalToggle = 1;
    info.lockWord = 0x21234;
    info.accessBits = 0x80000201;
    info.reserved84 = 9;
    info.modeBits = 0xA5;
    info.reserved86 = 0x41;
    info.currentPreset = 0x85;
    info.gpio = {0x11, 0x22, 0x33, 0x44};
    for (std::size_t i = 0; i < info.reserved92.size(); ++i)
        info.reserved92[i] = static_cast<uint8_t>(0xC0 + i);
    return info;
}

// Record bytes 52-129 as the layout table gives them.
CRecordBytes InfoTail(CRecordBytes b)
{
    // The parts add up to bytes 52 to 129: 8 for the address and spare bytes, 24 for six words, 4
    // single bytes, 4 for gpio and 38 reserved, 78 in all.
    b.U8(0x00).U8(0x1A).U8(0x2B).U8(0x3C).U8(0x4D).U8(0x5E).U8(0x77).U8(0x88);
    b.U32(200047).U32(48000).U32(44100).U32(1).U32(0x21234).U32(0x80000201);
    b.U8(9).U8(0xA5).U8(0x41).U8(0x85);
    b.U8(0x11).U8(0x22).U8(0x33).U8(0x44);
    for (int i = 0; i < 38; ++i)
        b.U8(static_cast<uint8_t>(0xC0 + i));
    return b;
}

CQuentaPresetHeader SampleHeader()
{
    CQuentaPresetHeader h;
    h.SetName("Evening");
    for (int o = 0; o < 16; ++o) {
        h.SetOutputName(o, "Out" + std::to_string(o));
        h.linkMasks[o] = 0x1000u + o;
        h.secondMasks[o] = 0x2000u + o;
        h.thirdMasks[o] = 0x3000u + o;
    }
    h.sampleRate = 48000;
    h.reserved260 = -2;
    h.recallFlags = 0x15;
    h.reserved268 = 7;
    h.reserved272 = 0xE1;
    h.modeByte = 0xE2;
    h.reserved274 = {0xE3, 0xE4};
    for (std::size_t i = 0; i < h.reserved468.size(); ++i)
        h.reserved468[i] = static_cast<uint8_t>(0x80 + i);
    return h;
}

// The name takes 64 bytes and the output names 16 * 12 = 192, so what follows starts at byte 256.
void HeaderNames(CRecordBytes& b)
{
    b.Text("Evening", 64);
    for (int o = 0; o < 16; ++o)
        b.Text("Out" + std::to_string(o), 12);
}

// These 44 bytes fill the record from byte 468 to its end at 512.
void HeaderTail(CRecordBytes& b)
{
    for (int i = 0; i < 44; ++i)
        b.U8(static_cast<uint8_t>(0x80 + i));
}

// Turns a header into its image, so one comparison covers the names, masks and reserved bytes
// together.
Bytes ImageOf(const CQuentaPresetHeader& h)
{
    Bytes image(CQuentaPresetHeader::kImageSize);
    h.SaveToImage(image.data());
    return image;
}

} // namespace

TEST(QuentaDeviceInfo, ImageAndArchiveFollowTheLayout)
{
    const CQuentaDeviceInfo info = SampleInfo();
    CRecordBytes image;
    // Two zero bytes follow the 50-byte name so that the tail starts at byte 52.
    image.Text("Balcony", 50).U8(0).U8(0);
    image = InfoTail(image);
    image.U8(0).U8(0);
    ASSERT_EQ(image.bytes.size(), 132u);
    Bytes written(CQuentaDeviceInfo::kImageSize);
    info.SaveToImage(written.data());
    EXPECT_EQ(written, image.bytes);
    EXPECT_EQ(written[76], 0x34); // lock word
    EXPECT_EQ(written[80], 0x01); // access bits

    CRecordBytes archive;
    // The archive has a version word in front but no filler bytes: 4 + 50 + 78 = 132. The image
    // reaches the same size as 50 + 2 + 78 + 2, so equal sizes do not mean equal layouts.
    archive.U32(1).Text("Balcony", 50);
    archive = InfoTail(archive);
    ASSERT_EQ(archive.bytes.size(), 132u);
    CXPArchive ar;
    // Serialize works in both directions and is not const, so the write goes through a copy. An
    // archive built empty is written to, one built over bytes is read from.
    CQuentaDeviceInfo copy = info;
    EXPECT_TRUE(copy.Serialize(ar));
    EXPECT_EQ(RecordWritten(ar), archive.bytes);

    const Bytes stream = archive.AsArchive();
    CXPArchive in(stream.data(), stream.size());
    CQuentaDeviceInfo read;
    ASSERT_TRUE(read.Serialize(in));
    // Writing the record just read back into an image checks all the stored fields at once.
    read.SaveToImage(written.data());
    EXPECT_EQ(written, image.bytes);
    EXPECT_EQ(read.GetName(), "Balcony");
    EXPECT_TRUE(read.IsLocked());
}

TEST(QuentaDeviceInfo, ANewRecordAndItsLock)
{
    CQuentaDeviceInfo info;
    Bytes image(CQuentaDeviceInfo::kImageSize);
    info.SaveToImage(image.data());
    // Byte 86 is reserved86, which is not zero in a new record.
    EXPECT_EQ(image[86], 0x40);
    EXPECT_EQ(info.sampleRate, 96000u);
    EXPECT_EQ(info.secondSampleRate, 96000u);
    EXPECT_FALSE(info.IsLocked());
    info.lockWord = 0x20000; // restricted access alone sets no PIN
    EXPECT_FALSE(info.IsLocked());
    // Only the low part of the word decides: 0x20001 has a 1 there and locks, as does the sample's
    // 0x21234 with its 0x1234.
    info.lockWord = 0x20001;
    EXPECT_TRUE(info.IsLocked());
}

TEST(QuentaDeviceInfo, AnUnknownVersionOrAShortRecordChangesNothing)
{
    CRecordBytes other;
    other.U32(2).Text("Other", 50);
    // This stream is complete and wrong only in its version. The short one has the right version
    // but ends four bytes after the name, so a reader that stored fields as it went would already
    // have replaced "Balcony".
    other = InfoTail(other);
    CRecordBytes shortRecord;
    shortRecord.U32(1).Text("Other", 50).U32(7);
    for (const Bytes& stream : {other.AsArchive(), shortRecord.AsArchive()}) {
        CXPArchive in(stream.data(), stream.size());
        CQuentaDeviceInfo info = SampleInfo();
        EXPECT_FALSE(info.Serialize(in));
        EXPECT_EQ(info.GetName(), "Balcony");
        EXPECT_EQ(info.firmwareVersion, 200047u);
    }
}

TEST(QuentaPresetHeader, ImageFollowsTheLayout)
{
    CRecordBytes image;
    HeaderNames(image);
    image.U32(48000).U32(static_cast<uint32_t>(-2)).U32(0x15).U32(7);
    image.U8(0xE1).U8(0xE2).U8(0xE3).U8(0xE4);
    // In the image each mask set stays together: link masks from byte 276, second masks from 340,
    // third masks from 404.
    for (uint32_t set : {0x1000u, 0x2000u, 0x3000u})
        for (uint32_t o = 0; o < 16; ++o)
            image.U32(set + o);
    HeaderTail(image);
    ASSERT_EQ(image.bytes.size(), 512u);
    EXPECT_EQ(ImageOf(SampleHeader()), image.bytes);

    CQuentaPresetHeader read;
    read.LoadFromImage(image.bytes.data());
    EXPECT_EQ(ImageOf(read), image.bytes);
    EXPECT_EQ(read.GetOutputName(15), "Out15");
    // Outputs run from 0 to 15; a number past the end gives an empty name.
    EXPECT_EQ(read.GetOutputName(16), "");
}

TEST(QuentaPresetHeader, ArchiveInterleavesTheMasksAndGivesBackEveryByte)
{
    CRecordBytes archive;
    archive.U32(1);
    HeaderNames(archive);
    archive.U32(48000).U32(static_cast<uint32_t>(-2)).U32(0x15).U32(7);
    archive.U8(0xE1).U8(0xE2).U8(0xE3).U8(0xE4);
    // Here the three masks of one output stand side by side, unlike the image, where output 1's
    // link mask directly follows output 0's. Mixing up the two orders keeps the size and garbles
    // the links.
    for (uint32_t o = 0; o < 16; ++o)
        archive.U32(0x1000u + o).U32(0x2000u + o).U32(0x3000u + o);
    HeaderTail(archive);
    // The 512 bytes of the fields plus the version word.
    ASSERT_EQ(archive.bytes.size(), 516u);

    CQuentaPresetHeader header = SampleHeader();
    CXPArchive ar;
    EXPECT_TRUE(header.Serialize(ar));
    EXPECT_EQ(RecordWritten(ar), archive.bytes);

    const Bytes stream = archive.AsArchive();
    CXPArchive in(stream.data(), stream.size());
    CQuentaPresetHeader read;
    ASSERT_TRUE(read.Serialize(in));
    EXPECT_EQ(ImageOf(read), ImageOf(SampleHeader()));
}

TEST(QuentaPresetHeader, AnUnknownVersionOrAShortRecordChangesNothing)
{
    CQuentaPresetHeader other;
    other.SetName("Other");
    CXPArchive ar;
    other.Serialize(ar);
    Bytes body = RecordWritten(ar);
    CRecordBytes newer;
    // Drops the old version word and puts a 2 in its place; the rest of the record is intact.
    newer.U32(2).Append(Bytes(body.begin() + 4, body.end()));
    CRecordBytes shortRecord;
    // One missing byte at the very end is enough to refuse the record, even though every earlier
    // field could be read.
    shortRecord.Append(Bytes(body.begin(), body.end() - 1));
    for (const Bytes& stream : {newer.AsArchive(), shortRecord.AsArchive()}) {
        CXPArchive in(stream.data(), stream.size());
        CQuentaPresetHeader header = SampleHeader();
        EXPECT_FALSE(header.Serialize(in));
        EXPECT_EQ(ImageOf(header), ImageOf(SampleHeader()));
    }
}

// Names count from 1 and bits from 0: output 3 is called "Output 4" and its three masks are 1 << 3
// = 8, so it is linked to itself alone.
TEST(QuentaPresetHeader, ANewHeaderNamesAndLinksEachOutputAlone)
{
    const CQuentaPresetHeader h;
    for (int o = 0; o < 16; ++o) {
        EXPECT_EQ(h.GetOutputName(o), "Output " + std::to_string(o + 1));
        EXPECT_EQ(h.linkMasks[o], 1u << o);
        EXPECT_EQ(h.secondMasks[o], 1u << o);
        EXPECT_EQ(h.thirdMasks[o], 1u << o);
    }
    EXPECT_EQ(h.sampleRate, 96000);
    EXPECT_TRUE(h.RecallsMatrix());
    EXPECT_TRUE(h.RecallsOutputs());
}

TEST(QuentaPresetHeader, NamesStayInsideTheirFields)
{
    CQuentaPresetHeader h;
    // The text up to "gauch" takes 3 + 2 + 5 = 10 bytes. Two more would fill the 12-byte field and
    // leave no room for the NUL, so the whole character is dropped rather than cut in half.
    h.SetOutputName(2, "Sub\xC3\xA9gauch\xC3\xA9"); // the last é would end past byte 11
    EXPECT_EQ(h.GetOutputName(2), "Sub\xC3\xA9gauch");
    // A 64-byte field holds 63 characters and the NUL.
    h.SetName(std::string(70, 'n'));
    EXPECT_EQ(h.GetName(), std::string(63, 'n'));
    // A field without its NUL reads to the field's end only.
    h.outputNames[3].fill('x');
    EXPECT_EQ(h.GetOutputName(3), std::string(12, 'x'));
}

TEST(QuentaPresetHeader, CopyForRecallKeepsTheOutputsWhenTheyAreNotRecalled)
{
    const CQuentaPresetHeader source = SampleHeader();
    // The argument decides, not the source's own recall word: that is 0x15, without bit 0x8, and
    // yet passing 0x8 keeps the target's outputs.
    for (const uint32_t flags : {0x0u, 0x8u}) {
        SCOPED_TRACE(flags);
        CQuentaPresetHeader target;
        target.CopyForRecall(source, flags);
        EXPECT_EQ(target.GetName(), "Evening");
        // The target takes over the source's recall word, not the flags passed in.
        EXPECT_EQ(target.recallFlags, 0x15u);
        EXPECT_EQ(target.sampleRate, 48000);
        EXPECT_EQ(target.reserved260, -2);
        EXPECT_EQ(target.reserved268, 7);
        EXPECT_EQ(target.modeByte, 0xE2);
        EXPECT_EQ(target.reserved274, source.reserved274);
        EXPECT_EQ(target.reserved468, source.reserved468);
        if (flags & 0x8) {
            // The target began as a new header, so another new one shows what untouched names and
            // masks look like.
            const CQuentaPresetHeader fresh;
            EXPECT_EQ(target.outputNames, fresh.outputNames);
            EXPECT_EQ(target.linkMasks, fresh.linkMasks);
            EXPECT_EQ(target.secondMasks, fresh.secondMasks);
            EXPECT_EQ(target.thirdMasks, fresh.thirdMasks);
        } else {
            // Without bit 0x8 the copy is complete, down to the last byte of the image.
            EXPECT_EQ(ImageOf(target), ImageOf(source));
        }
    }
}

namespace {

// Every stored object carries a value of its own.
std::unique_ptr<CQuentaSettings> SampleSettings()
{
    auto s = std::make_unique<CQuentaSettings>();
    // Muting each gain makes the flags byte differ from the zero lock byte next to it, so the two
    // cannot be swapped unnoticed.
    auto gain = [](CGainObj& g, int32_t value, uint8_t lock) {
        auto v = g.GetSettings();
        v.gain = value;
        v.flags = CGainObj::kMute;
        v.lock = lock;
        g.SetSettings(v);
    };
    auto filter = [](CFilterObj& f, uint32_t frequency) {
        auto v = f.GetSettings();
        v.frequency = frequency;
        v.bypass = 1;
        f.SetSettings(v);
    };
    // Each kind of object has a number range of its own, and the output is added to it: offset
    // gain 2 is 302, input gain 2 is 502.
    for (int o = 0; o < 16; ++o) {
        gain(s->outputGains[o], 100 + o, 0);
        gain(s->offsetGains[o], 300 + o, 0);
        gain(s->inputGains[o], 500 + o, 0);
        s->delays[o].SetSettings({static_cast<uint32_t>(200 + o), 7, 0});
        auto l = s->limiters[o].GetSettings();
        l.attack = 1000 + o;
        s->limiters[o].SetSettings(l);
        // Band 3 of output 2 gets 100000 + 100 * (16 * 2 + 3) = 103500, a frequency that no other
        // band has.
        for (int b = 0; b < 16; ++b)
            filter(s->bands[CQuentaSettings::Band(o, b)], 100000 + 100 * (16 * o + b));
        filter(s->highPass[o], 2000 + o);
        filter(s->lowPass[o], 1000000 + o);
        // Cross-points are negative, to keep them apart from the other gains, and run from -1 to
        // -256. Input 1 to output 2 gives -(1 + 16 + 2) = -19, while input 2 to output 1 gives
        // -34, so swapped indexes show.
        for (int i = 0; i < 16; ++i)
            gain(s->crossPoints[CQuentaSettings::CrossPoint(i, o)], -(1 + 16 * i + o), 0);
    }
    return s;
}

void GainRecord(CRecordBytes& b, int32_t gain)
{
    // A gain record has a version of its own and takes 18 bytes: four words, then the flags and
    // the lock.
    b.U32(1).U32(static_cast<uint32_t>(gain)).U32(0).U32(0).U8(CGainObj::kMute).U8(0);
}

void FilterRecord(CRecordBytes& b, uint32_t frequency)
{
    // A filter record takes 22 bytes: five words, then the bypass and the lock.
    b.U32(1).U32(0).U32(frequency).U32(CFilterObj::kDefaultQ).U32(0).U8(1).U8(0);
}

} // namespace

TEST(QuentaSettings, ArchiveFollowsTheOutputLoops)
{
    CRecordBytes expected;
    expected.U32(1);
    // Output gains and delays come first for all 16 outputs; the remaining objects follow in a
    // second loop over the outputs.
    for (uint32_t o = 0; o < 16; ++o) {
        GainRecord(expected, 100 + o);
        expected.U32(1).U32(200 + o).U32(7).U8(0);
    }
    for (uint32_t o = 0; o < 16; ++o) {
        for (uint32_t b = 0; b < 16; ++b)
            FilterRecord(expected, 100000 + 100 * (16 * o + b));
        FilterRecord(expected, 2000 + o);
        FilterRecord(expected, 1000000 + o);
        GainRecord(expected, 300 + o);
        expected.U32(1).U32(0).U32(1000 + o).U32(16).U32(400).U32(16).U32(1).U8(0);
        GainRecord(expected, 500 + o); // network input o's gain, after the limiter
        // All 16 inputs of one output are written before the next output begins, so the input is
        // the index that moves fastest.
        for (int i = 0; i < 16; ++i)
            GainRecord(expected, -(1 + 16 * i + static_cast<int>(o)));
    }
    // The version word is 4 bytes. The first loop gives 16 * (18 + 13) = 496, the second 16 * (18
    // * 22 - 0 + 18 + 29 + 18 + 16 * 18) = 11984, counting 18 filters for each output.
    ASSERT_EQ(expected.bytes.size(), 12484u);

    const auto sample = SampleSettings();
    CXPArchive ar;
    EXPECT_TRUE(sample->Serialize(ar));
    EXPECT_EQ(RecordWritten(ar), expected.bytes);

    const Bytes stream = expected.AsArchive();
    CXPArchive in(stream.data(), stream.size());
    auto read = std::make_unique<CQuentaSettings>();
    // Meters are given values before the read to show that loading an archive leaves them alone.
    read->outputMeters[3].SetSettings({-4200});
    read->secondMeters[9].SetSettings({-100});
    ASSERT_TRUE(read->Serialize(in));
    EXPECT_EQ(read->outputMeters[3].GetSettings().level, -4200); // meters are not stored
    EXPECT_EQ(read->secondMeters[9].GetSettings().level, -100);
    // The meters are made equal first, so that the comparison turns on the stored objects only.
    read->outputMeters = sample->outputMeters;
    read->secondMeters = sample->secondMeters;
    EXPECT_TRUE(*read == *sample);
}

TEST(QuentaSettings, AnUnknownVersionOrAShortRecordChangesNothing)
{
    const auto sample = SampleSettings();
    CXPArchive ar;
    sample->Serialize(ar);
    const Bytes body = RecordWritten(ar);
    CRecordBytes newer;
    newer.U32(2).Append(Bytes(body.begin() + 4, body.end()));
    CRecordBytes shortRecord;
    // The byte cut off is the lock of the very last cross-point, so everything before it can be
    // read and must still not be taken over.
    shortRecord.Append(Bytes(body.begin(), body.end() - 1));
    for (const Bytes& stream : {newer.AsArchive(), shortRecord.AsArchive()}) {
        CXPArchive in(stream.data(), stream.size());
        auto settings = std::make_unique<CQuentaSettings>();
        EXPECT_FALSE(settings->Serialize(in));
        // The target started out new, so being equal to new settings means that nothing was
        // changed.
        EXPECT_TRUE(*settings == CQuentaSettings());
    }
}

namespace {

// The lock is not a plain 0 or 1 here, so a test for exactly 1 would miss it; LockFilter and the
// limiter case do the same.
void LockGain(CGainObj& g)
{
    auto v = g.GetSettings();
    v.lock = 0x81;
    g.SetSettings(v);
}

void LockFilter(CFilterObj& f)
{
    auto v = f.GetSettings();
    v.lock = 0x82;
    f.SetSettings(v);
}

} // namespace

// Locks on output gains, offset gains, delays, filters and limiters count. Those on cross-points
// and input gains do not.
TEST(QuentaSettings, LocksThatCountAndTheirClearing)
{
    using Lock = void (*)(CQuentaSettings&);
    struct Case {
        const char* what;
        Lock lock;
        bool counts;
    };
    const Case cases[] = {
        {"output gain", [](CQuentaSettings& s) { LockGain(s.outputGains[15]); }, true},
        {"offset gain", [](CQuentaSettings& s) { LockGain(s.offsetGains[4]); }, true},
        {"delay", [](CQuentaSettings& s) { s.delays[2].SetSettings({0, 0, 1}); }, true},
        {"band", [](CQuentaSettings& s) { LockFilter(s.bands[CQuentaSettings::Band(7, 15)]); }, true},
        {"high-pass", [](CQuentaSettings& s) { LockFilter(s.highPass[0]); }, true},
        {"low-pass", [](CQuentaSettings& s) { LockFilter(s.lowPass[11]); }, true},
        {"limiter",
         [](CQuentaSettings& s) {
             auto v = s.limiters[5].GetSettings();
             v.lock = 0x84;
             s.limiters[5].SetSettings(v);
         },
         true},
        {"cross-point", [](CQuentaSettings& s) { LockGain(s.crossPoints[CQuentaSettings::CrossPoint(3, 4)]); }, false},
        {"input gain", [](CQuentaSettings& s) { LockGain(s.inputGains[6]); }, false},
    };
    // Each round sets one lock in new settings, so the outcome depends on that kind of object
    // alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = std::make_unique<CQuentaSettings>();
        c.lock(*s);
        EXPECT_EQ(s->HasLockedParameters(), c.counts);
        // Clearing works on a copy. For a lock that counts, the copy must end up equal to new
        // settings, which also shows that ClearLocks changes nothing but locks.
        auto cleared = std::make_unique<CQuentaSettings>(*s);
        cleared->ClearLocks();
        EXPECT_FALSE(cleared->HasLockedParameters());
        // The locks that do not count are not cleared either.
        EXPECT_EQ(*cleared == CQuentaSettings(), c.counts);
    }
}
