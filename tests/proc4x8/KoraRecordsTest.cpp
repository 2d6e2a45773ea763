/*
 * Checks how the preset header and the settings are stored, against records built by hand from the
 * layout helpers. The header has two forms: an archive record that starts with a version word, and
 * a bare 256-byte image. The settings are written as version 2, then read back as versions 1 and 2
 * by changing only the version word. For both classes an unknown version must make Serialize
 * return false and leave the object as it was.
 */
#include "devices/proc4x8/KoraPresetHeader.h"
#include "devices/proc4x8/KoraSettings.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/XPArchive.h"
#include "tests/proc4x8/HeaderBytes.h"
#include "tests/proc4x8/ObjectRecordBytes.h"

namespace {

// Name and reserved bytes get marks before reading, so a caller can tell what Serialize replaced
// from what it left alone. The header is returned after a failed read too, for that same
// comparison.
CKoraPresetHeader Loaded(const CRecordBytes& record, bool expectWhole)
{
    const Bytes stream = record.AsArchive();
    CXPArchive in(stream.data(), stream.size());
    CKoraPresetHeader h;
    h.SetName("Before");
    h.reserved240.fill(0xEE);
    EXPECT_EQ(h.Serialize(in), expectWhole);
    return h;
}

void Tail16(CRecordBytes& b)
{
    for (int i = 0; i < 16; ++i)
        b.U8(static_cast<uint8_t>(0xA0 + i));
}

// GetSettings is read into a copy, so the changed lock takes effect only through SetSettings. It
// fits any object whose settings have a lock member.
template <class T>
void SetLock(T& object, uint8_t lock)
{
    auto s = object.GetSettings();
    s.lock = lock;
    object.SetSettings(s);
}

} // namespace

TEST(KoraPresetHeader, Version3KeepsTheLast16BytesRaw)
{
    CRecordBytes image;
    HeaderCommon(image, "Hall");
    HeaderLinks(image);
    Tail16(image);
    ASSERT_EQ(image.bytes.size(), 256u);
    CKoraPresetHeader h;
    h.LoadFromImage(image.bytes.data());
    EXPECT_EQ(h.GetName(), "Hall");
    EXPECT_EQ(h.reserved240[15], 0xAF);

    // The archive form is the image behind a four-byte version word, so 256 bytes become 260.
    CRecordBytes archive;
    archive.U32(3).Append(image.bytes);
    // An archive built without data is for writing; Loaded passes bytes to get one for reading.
    CXPArchive ar;
    EXPECT_TRUE(h.Serialize(ar));
    EXPECT_EQ(RecordWritten(ar), archive.bytes);
    EXPECT_EQ(archive.bytes.size(), 260u);
    uint8_t written[256];
    h.SaveToImage(written);
    EXPECT_EQ(Bytes(written, written + 256), image.bytes);
}

TEST(KoraPresetHeader, ReadsEachVersion)
{
    for (uint32_t version : {1u, 2u, 3u}) {
        SCOPED_TRACE(version);
        CRecordBytes record;
        record.U32(version);
        HeaderCommon(record, "Hall");
        if (version >= 2) {
            HeaderLinks(record);
            Tail16(record);
        }
        const CKoraPresetHeader h = Loaded(record, true);
        EXPECT_EQ(h.GetName(), "Hall");
        EXPECT_EQ(h.sampleRate, 48000u);
        // No FIR in this generation: the FIR bytes are stored as they are.
        EXPECT_EQ(h.firMode, 2);
        EXPECT_EQ(h.firOptions, 3u);
        // Version 1 stores no links, and these masks then hold just the channel's own bit: 0x2 for
        // index 1, the second input, and 0x10 for index 8, the fifth output. Likewise the reserved
        // bytes keep the 0xEE set before reading.
        EXPECT_EQ(h.linkMasks[8], version >= 2 ? 0x30 : 0x10);
        EXPECT_EQ(h.linkMasks[1], version >= 2 ? 0x3 : 0x2);
        EXPECT_EQ(h.reserved240[0], version >= 2 ? 0xA0 : 0xEE);
    }
    CRecordBytes unknown;
    unknown.U32(4);
    HeaderCommon(unknown, "Hall");
    HeaderLinks(unknown);
    Tail16(unknown);
    EXPECT_EQ(Loaded(unknown, false).GetName(), "Before");
}

TEST(KoraSettings, Version2LaysTheObjectsOutInArchiveOrder)
{
    auto s = std::make_unique<CKoraSettings>();
    auto band = s->outputDeqBands[CKoraSettings::DeqBand(0, 1)].GetSettings();
    band.frequency = 25000;
    s->outputDeqBands[CKoraSettings::DeqBand(0, 1)].SetSettings(band);
    SetLock(s->gains[4], 0x81);
    auto cross = s->crossPoints[CKoraSettings::CrossPoint(3, 7)].GetSettings();
    cross.gain = -300;
    s->crossPoints[CKoraSettings::CrossPoint(3, 7)].SetSettings(cross);
    CXPArchive ar;
    ASSERT_TRUE(s->Serialize(ar));
    const Bytes bytes = RecordWritten(ar);
    ASSERT_EQ(bytes.size(), 4800u);
    EXPECT_EQ(Slice(bytes, 0, 4), Hex({2, 0, 0, 0}));
    // 376 is the version word plus twelve gain and delay pairs of 31 bytes. Each of the four
    // inputs then takes 276 bytes, which puts the first output at 1480.
    constexpr std::size_t kOutputsAt =
        376 + 4 * (6 * kFilterRecord + kFilterRecord + 2 * kDeqRecord + kCompressorRecord);
    static_assert(kOutputsAt == 1480);
    // Output 1's second dynamic EQ band: after 8 bands, high-pass, low-pass and its first band.
    const std::size_t deqAt = kOutputsAt + 10 * kFilterRecord + kDeqRecord;
    // 25000 is 0x61A8, low byte first. It sits at 8 because the record's own version and the
    // maximum effect come before it.
    EXPECT_EQ(Slice(bytes, deqAt + 8, 4), Hex({0xA8, 0x61, 0, 0}));
    CRecordBytes last;
    GainRecord(last, -300, 0, 0);
    // Input 3 into output 7 is the last cross-point of the last output, so its gain record must
    // close the file.
    EXPECT_EQ(Slice(bytes, bytes.size() - kGainRecord, kGainRecord), last.bytes);

    for (uint32_t version : {1u, 2u}) {
        Bytes record = bytes;
        // The version has to be patched while it is still at offset 0; the archive's leading word,
        // added next, moves it to 4.
        PutU32LE(record.data(), version);
        Bytes stream = Hex({1, 0, 0, 0});
        stream.insert(stream.end(), record.begin(), record.end());
        CXPArchive in(stream.data(), stream.size());
        auto read = std::make_unique<CKoraSettings>();
        ASSERT_TRUE(read->Serialize(in));
        EXPECT_EQ(read->outputDeqBands[1].GetSettings().frequency, 25000u);
        // Same bytes, different version: a version 1 record gives no output gain lock, even where
        // the byte holds 0x81.
        EXPECT_EQ(read->gains[4].GetSettings().lock, version == 1 ? 0 : 0x81);
        EXPECT_EQ(read->crossPoints[31].GetSettings().gain, -300);
    }
    Bytes unknown = bytes;
    PutU32LE(unknown.data(), 3);
    unknown.insert(unknown.begin(), {1, 0, 0, 0});
    CXPArchive in(unknown.data(), unknown.size());
    auto untouched = std::make_unique<CKoraSettings>();
    EXPECT_FALSE(untouched->Serialize(in));
    EXPECT_TRUE(*untouched == CKoraSettings());
}

TEST(KoraSettings, ValidityIgnoresTheCrossPointsAndLocksCountOnOutputsOnly)
{
    auto s = std::make_unique<CKoraSettings>();
    EXPECT_TRUE(s->IsValid());
    auto cross = s->crossPoints[5].GetSettings();
    cross.gain = 99999;
    s->crossPoints[5].SetSettings(cross);
    EXPECT_TRUE(s->IsValid());
    auto gain = s->gains[9].GetSettings();
    gain.gain = 99999;
    // Index 9 is an output channel's own gain, which is range-checked, unlike the cross-point gain
    // with the same number above.
    s->gains[9].SetSettings(gain);
    EXPECT_FALSE(s->IsValid());

    auto locks = std::make_unique<CKoraSettings>();
    // An input gain lock, a cross-point lock and a dynamic EQ device byte are all set at once, and
    // together they must still not count as locked. The lock on the last output band is what
    // changes the answer.
    SetLock(locks->gains[2], 0x80);
    SetLock(locks->crossPoints[0], 0x80);
    auto deq = locks->outputDeqBands[3].GetSettings();
    deq.deviceByteA = 0x80;
    locks->outputDeqBands[3].SetSettings(deq);
    EXPECT_FALSE(locks->HasLockedParameters());
    SetLock(locks->outputBands[63], 0x80);
    EXPECT_TRUE(locks->HasLockedParameters());
    locks->ClearLocks();
    EXPECT_FALSE(locks->HasLockedParameters());
    // Comparing with a fresh object asks more than the line before: the three marks that never
    // counted as locks must not show up as a difference either.
    EXPECT_TRUE(*locks == CKoraSettings());
}
