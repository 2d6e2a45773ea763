/*
 * Pins the byte layout of preset, locked preset, library and output channel files, and checks that
 * the readers accept the older layouts and report the ones they don't know. Most tests write a
 * file or assemble one by hand, compare words at fixed offsets, then read it back through a fresh
 * archive. Readers work in sequence on one archive: a locked file's password part must be read
 * before the header and settings that follow it. Damaged copies of good files show how a cut file
 * and an unknown version are told apart.
 */
#include "devices/proc4x8/PresetFiles4x8.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/XPArchive.h"
#include "devices/proc4x8/OutputChannelFiles.h"
#include "tests/proc4x8/FileBytes.h"

using namespace PresetFiles4x8;

namespace {

// A preset file is the 4-byte archive word, this header and the settings: 4 + 260 + 39124 = 39388
// bytes.
constexpr std::size_t kHeader = 260;
// Each of the eight FIR names takes 8 bytes when empty, a word 1 and a length of 0. A name that
// isn't empty would lengthen the record and break the size checks built on this constant.
constexpr std::size_t kSettings = 39060 + 8 * 8; // FIR names empty

uint32_t Word(const Bytes& b, std::size_t at)
{
    return GetU32LE(b.data() + at);
}

CSelvaPresetHeader SampleHeader(const std::string& name)
{
    CSelvaPresetHeader h;
    h.SetName(name);
    h.sampleRate = 48000;
    h.firMode = 2;
    h.firMask = 0x0F;
    h.firDelays[7] = 0x0808;
    return h;
}

std::unique_ptr<CSelvaSettings> SampleSettings(int32_t output1Gain)
{
    // The gain settings are a copy, so the change counts only once SetSettings puts it back. Index
    // 4 is output 1, as the four inputs come first.
    auto s = std::make_unique<CSelvaSettings>();
    auto g = s->gains[4].GetSettings();
    g.gain = output1Gain;
    s->gains[4].SetSettings(g);
    s->firCoefficients[0] = 0x11223344;
    return s;
}

// Header and settings records as our records write them, inside a file.
Bytes Records(CSelvaPresetHeader header, CSelvaSettings& settings)
{
    // The callers write the archive word and any file fields themselves, then append these bytes,
    // so the result must hold the two records alone.
    CXPArchive ar;
    header.Serialize(ar);
    settings.Serialize(ar);
    return RecordWritten(ar);
}

// Owns the hundred headers and settings that a library is written from or read into. Slots() hands
// out pointers into these members, so the object must stay in place and outlive the call that uses
// them.
struct SScratch {
    std::array<CSelvaPresetHeader, kSlots> headers;
    std::vector<CSelvaSettings> settings = std::vector<CSelvaSettings>(kSlots);
    std::array<SSlotRecords, kSlots> Slots()
    {
        std::array<SSlotRecords, kSlots> slots{};
        for (int p = 0; p < kSlots; ++p)
            slots[p] = {&headers[p], &settings[p]};
        return slots;
    }
};

} // namespace

TEST(PresetFiles, PresetFileIsTheArchiveWordHeaderAndSettings)
{
    // The header starts at offset 4 and the settings at 4 + 260 = 264, so each offset below is one
    // of these plus the field's place in its record.
    CSelvaPresetHeader header = SampleHeader("Hall");
    auto settings = SampleSettings(-600);
    CXPArchive ar;
    WritePreset(ar, header, *settings);
    const Bytes file = Written(ar);
    ASSERT_EQ(file.size(), 39388u);
    EXPECT_EQ(Word(file, 0), 1u);
    EXPECT_EQ(Word(file, 4), 4u) << "header record version";
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "Hall");
    EXPECT_EQ(Word(file, 4 + 212), 48000u);
    EXPECT_EQ(file[4 + 230], 2) << "FIR mode";
    EXPECT_EQ(file[4 + 231], 0x0F);
    // The delays are 16-bit and start at 244 in the header, so output 8 is at 244 + 2 x 7. They
    // end at 260, the end of the record.
    EXPECT_EQ(file[4 + 244 + 14], 0x08) << "output 8's FIR delay";
    EXPECT_EQ(Word(file, 264), 4u) << "settings record version";
    // Channel 4 (output 1): its gain record after four channels of 31 bytes.
    EXPECT_EQ(GetI32LE(file.data() + 264 + 4 + 4 * 31 + 4), -600);
    // The coefficients fill the settings from 6292 to 39060, which is 32768 bytes, or eight
    // outputs of 1024 words. The names come straight after them.
    EXPECT_EQ(Word(file, 264 + 6292), 0x11223344u) << "first FIR coefficient";
    EXPECT_EQ(Word(file, 264 + 39060), 1u) << "first FIR name record";

    CXPArchive in(file.data(), file.size());
    CSelvaPresetHeader readHeader;
    auto readSettings = std::make_unique<CSelvaSettings>();
    ASSERT_EQ(ReadPreset(in, readHeader, *readSettings), EReadResult::Ok);
    EXPECT_EQ(readHeader.GetName(), "Hall");
    EXPECT_EQ(readHeader.firDelays[7], 0x0808);
    EXPECT_EQ(*readSettings, *settings);
}

TEST(PresetFiles, LockedVersion2HoldsTheVerifierNeverThePassword)
{
    CSelvaPresetHeader header = SampleHeader("Locked");
    auto settings = SampleSettings(-300);
    const auto verifier = SPasswordVerifier::Create("Sesame");
    ASSERT_TRUE(verifier);
    CXPArchive ar;
    WriteLockedPreset(ar, *verifier, header, *settings);
    const Bytes file = Written(ar);
    // In order: archive word, file version, verifier version, hash identifier, work factor, salt
    // length, 16 bytes of salt, digest length and 32 bytes of digest. That makes 76 bytes, where
    // the header record starts without another archive word.
    ASSERT_EQ(file.size(), 4 + 4 + 4 + 4 + 4 + 4 + 16 + 4 + 32 + kHeader + kSettings);
    EXPECT_EQ(Word(file, 4), 2u) << "file version";
    EXPECT_EQ(Word(file, 8), 1u) << "verifier record version";
    EXPECT_EQ(Word(file, 12), SPasswordVerifier::kPbkdf2HmacSha256);
    EXPECT_EQ(Word(file, 16), 200000u) << "work factor";
    EXPECT_EQ(Word(file, 20), 16u);
    EXPECT_TRUE(std::equal(verifier->salt.begin(), verifier->salt.end(), file.begin() + 24));
    EXPECT_EQ(Word(file, 40), 32u);
    EXPECT_TRUE(std::equal(verifier->digest.begin(), verifier->digest.end(), file.begin() + 44));
    EXPECT_EQ(Word(file, 76), 4u) << "header record";
    EXPECT_EQ(Word(file, 76 + kHeader), 4u) << "settings record";
    // The string is built from the whole file by its length, so the zero bytes in it don't end the
    // search early.
    const std::string text(file.begin(), file.end());
    EXPECT_EQ(text.find("Sesame"), std::string::npos);
    EXPECT_EQ(text.find("U2VzYW1l"), std::string::npos) << "nor its Base64";

    CXPArchive in(file.data(), file.size());
    SLockedPassword password;
    // Reading the password leaves the archive at the header record, so ReadPreset below can go on
    // from there with the same archive.
    ASSERT_TRUE(password.Read(in));
    EXPECT_EQ(password.fileVersion, 2u);
    EXPECT_TRUE(password.Matches("Sesame"));
    // The wrong password has the right length and differs only in its last letter, so a match on
    // the length or on the first letters would show up here.
    EXPECT_FALSE(password.Matches("Sesamf"));
    CSelvaPresetHeader readHeader;
    auto readSettings = std::make_unique<CSelvaSettings>();
    ASSERT_EQ(ReadPreset(in, readHeader, *readSettings), EReadResult::Ok);
    EXPECT_EQ(readHeader.GetName(), "Locked");

    // A second file of the same password draws a new salt.
    EXPECT_NE(SPasswordVerifier::Create("Sesame")->salt, verifier->salt);
}

// Each case overwrites one word of an otherwise good file, so a refusal can only come from that
// field. The offsets are those of the version 2 layout: the salt length is at 20 and, after 16
// bytes of salt, the digest length at 40.
TEST(PresetFiles, AVerifierOutsideItsBoundsIsNotRecognised)
{
    struct SCase {
        const char* what;
        std::size_t at;
        uint32_t value;
    };
    const SCase cases[] = {
        {"record version", 8, 2},      {"hash identifier", 12, 7},  {"work factor too low", 16, 5},
        {"work factor too high", 16, 3000000}, {"salt length", 20, 17}, {"digest length", 40, 31},
    };
    CSelvaPresetHeader header;
    auto settings = std::make_unique<CSelvaSettings>();
    CXPArchive ar;
    // The verifier is a temporary that lives until this statement ends, long enough for the write.
    // The file is made once and copied for each case.
    WriteLockedPreset(ar, *SPasswordVerifier::Create("x"), header, *settings);
    const Bytes good = Written(ar);
    for (const SCase& c : cases) {
        Bytes file = good;
        PutU32LE(file.data() + c.at, c.value);
        CXPArchive in(file.data(), file.size());
        SLockedPassword password;
        EXPECT_FALSE(password.Read(in)) << c.what;
    }
    Bytes version3 = good;
    PutU32LE(version3.data() + 4, 3);
    CXPArchive in(version3.data(), version3.size());
    SLockedPassword password;
    EXPECT_FALSE(password.Read(in)) << "file version 3";
}

TEST(PresetFiles, LockedVersion1ComparesTheDecodedBase64Text)
{
    CSelvaPresetHeader header = SampleHeader("Old lock");
    auto settings = SampleSettings(-100);
    CRecordBytes b;
    // The archive word, file version 1, then a text record: a word 1 and the length 8 before the
    // characters. Header and settings follow directly, with no salt or digest.
    b.U32(1).U32(1).U32(1).U32(8);
    b.Text("U2VzYW1l", 8); // "Sesame"
    b.Append(Records(header, *settings));
    CXPArchive in(b.bytes.data(), b.bytes.size());
    SLockedPassword password;
    ASSERT_TRUE(password.Read(in));
    EXPECT_EQ(password.fileVersion, 1u);
    EXPECT_TRUE(password.Matches("Sesame"));
    EXPECT_FALSE(password.Matches("Sesamf"));
    // A shorter password that the stored one begins with must fail too, so the comparison has to
    // cover the length.
    EXPECT_FALSE(password.Matches("Sesam"));
    CSelvaPresetHeader readHeader;
    auto readSettings = std::make_unique<CSelvaSettings>();
    ASSERT_EQ(ReadPreset(in, readHeader, *readSettings), EReadResult::Ok);
    EXPECT_EQ(readHeader.GetName(), "Old lock");
}

TEST(PresetFiles, LibraryVersion2HoldsFlagsThenAHundredPairs)
{
    SScratch source;
    UsedFlags used{};
    // Slot indices count from zero and names from one, so index 2 is "Slot 3" and index 99, the
    // last, is "Slot 100".
    for (int p : {0, 2, 99}) {
        used[p] = 1;
        source.headers[p].SetName("Slot " + std::to_string(p + 1));
    }
    CXPArchive ar;
    WriteLibrary(ar, used, source.Slots());
    const Bytes file = Written(ar);
    const std::size_t pair = kHeader + kSettings;
    // All hundred pairs are written although only three slots are flagged as used. The flags take
    // bytes 8 to 107, and pair p starts at 108 + p x 39384.
    ASSERT_EQ(file.size(), 8 + 100 + 100 * pair);
    EXPECT_EQ(Word(file, 4), 2u);
    EXPECT_EQ(file[8], 1);
    EXPECT_EQ(file[9], 0);
    EXPECT_EQ(file[10], 1);
    EXPECT_EQ(file[107], 1);
    // Skips the 4-byte record version at the start of the third header to reach its name.
    EXPECT_EQ(std::string(file.begin() + 108 + 2 * pair + 4, file.begin() + 108 + 2 * pair + 10), "Slot 3");

    SScratch read;
    UsedFlags readUsed{};
    int pairs = 0;
    CXPArchive in(file.data(), file.size());
    ASSERT_EQ(ReadLibrary(in, readUsed, read.Slots(), pairs), EReadResult::Ok);
    EXPECT_EQ(pairs, 100);
    EXPECT_EQ(readUsed, used);
    EXPECT_EQ(read.headers[99].GetName(), "Slot 100");
}

TEST(PresetFiles, LibraryVersion1ReadsThirtyPairsAndOtherVersionsAreTold)
{
    CSelvaPresetHeader header;
    auto settings = std::make_unique<CSelvaSettings>();
    CRecordBytes b;
    b.U32(1).U32(1);
    // Version 1 still has a hundred flags, here all set, but only thirty pairs after them.
    b.Repeat(1, 100);
    for (int p = 1; p <= 30; ++p) {
        header.SetName("Old " + std::to_string(p));
        b.Append(Records(header, *settings));
    }
    SScratch read;
    // Index 30 is the first slot beyond the thirty pairs, so its name shows that reading an old
    // library leaves the later slots alone.
    read.headers[30].SetName("Kept");
    UsedFlags used{};
    int pairs = 0;
    {
        CXPArchive in(b.bytes.data(), b.bytes.size());
        ASSERT_EQ(ReadLibrary(in, used, read.Slots(), pairs), EReadResult::Ok);
    }
    EXPECT_EQ(pairs, 30);
    EXPECT_EQ(read.headers[29].GetName(), "Old 30");
    EXPECT_EQ(read.headers[30].GetName(), "Kept");

    // Ten bytes less cuts into the last settings record, after 29 complete pairs. That has to read
    // as Corrupt, while a changed version word alone gives UnknownVersion.
    Bytes cut(b.bytes.begin(), b.bytes.end() - 10);
    CXPArchive shortFile(cut.data(), cut.size());
    EXPECT_EQ(ReadLibrary(shortFile, used, read.Slots(), pairs), EReadResult::Corrupt);
    Bytes version3 = b.bytes;
    PutU32LE(version3.data() + 4, 3);
    CXPArchive later(version3.data(), version3.size());
    EXPECT_EQ(ReadLibrary(later, used, read.Slots(), pairs), EReadResult::UnknownVersion);
}

TEST(PresetFiles, FirstGenerationFilesHaveTheirTableSizes)
{
    // The two sizes agree: without its first word a preset is 5060 bytes, and 8 + 100 flags + 30 x
    // 5060 = 151908.
    EXPECT_EQ(KoraPresetFile("Kora").size(), 5064u);
    const Bytes library = KoraLibraryFile({1, 2});
    EXPECT_EQ(library.size(), 151908u);

    const Bytes preset = KoraPresetFile("Kora", {.outputLock = 0x81});
    CXPArchive in(preset.data(), preset.size());
    CKoraPresetHeader header;
    auto settings = std::make_unique<CKoraSettings>();
    ASSERT_EQ(ReadKoraPreset(in, header, *settings), EReadResult::Ok);
    EXPECT_EQ(header.GetName(), "Kora");
    EXPECT_EQ(settings->crossPoints[20].GetSettings().gain, -200);
    EXPECT_EQ(settings->outputDeqBands[15].GetSettings().maxEffect, 900);
    // Index 11 is the last output, four inputs and seven outputs in, so the lock byte has reached
    // the end of the outputs.
    EXPECT_EQ(settings->gains[11].GetSettings().lock, 0x81);

    UsedFlags used{};
    CXPArchive lib(library.data(), library.size());
    ASSERT_EQ(ReadKoraLibraryStart(lib, used), EReadResult::Ok);
    // The library was built for presets 1 and 2, counted from one. They set flags 0 and 1, and
    // flag 2 stays clear.
    EXPECT_EQ(used[1], 1);
    EXPECT_EQ(used[2], 0);
    Bytes version2 = library;
    PutU32LE(version2.data() + 4, 2);
    CXPArchive later(version2.data(), version2.size());
    EXPECT_EQ(ReadKoraLibraryStart(later, used), EReadResult::UnknownVersion);
}

TEST(PresetFiles, FirUploadStepsPerSlot)
{
    struct SCase {
        uint8_t mode, mask;
        uint32_t steps;
    };
    // For modes 1 to 3 the steps are the outputs in the mask times 1, 2 or 4, plus one: mode 2
    // with four outputs gives 4 x 2 + 1 = 9, and mode 1 with one output gives 2. Mode 4 takes one
    // step whatever the four mask bits here, and mode 0 none.
    for (const SCase& c : {SCase{2, 0x0F, 9}, {1, 0xFF, 9}, {3, 0x03, 9}, {1, 0x01, 2}, {0, 0xFF, 0}, {4, 0x0F, 1}})
        EXPECT_EQ(FirTransferSteps(c.mode, c.mask), c.steps) << int(c.mode) << " " << int(c.mask);
}

namespace {

// Gain, delay, limiter, `bands` PEQ records, high-pass, low-pass.
void ChannelObjects(CRecordBytes& b, int bands)
{
    GainRecord(b, -700, CGainObj::kPhaseInvert, 0x81);
    DelayRecord(b, 2500, 0);
    LimiterRecord(b, 1800, 500, 0);
    // Each band gets its own gain and frequency, so a test can tell them apart after reading: band
    // 7 is at 57000 and band 15 at 65000.
    for (int band = 0; band < bands; ++band)
        FilterRecord(b, 100 * band - 800, 50000 + 1000 * band, 200, 0, 0, 0);
    FilterRecord(b, 0, 8000, 100, 110, 0, 0);
    FilterRecord(b, 0, 1200000, 100, 207, 1, 0);
}

} // namespace

TEST(OutputChannelFiles, Version3LayoutAndRoundTrip)
{
    CSelvaSettings s;
    SOutputChannelRecord source;
    // Fills the record from the settings first; the fields set below then replace part of it. In
    // each designated initializer, the fields not named take their defaults.
    source.TakeFrom(s, 6);
    source.gain.SetSettings({.gain = -700, .flags = CGainObj::kPhaseInvert, .lock = 0x81});
    source.highPass.SetSettings({.frequency = 1000, .q = 100, .type = 108});
    source.lowPass.SetSettings({.frequency = 2000000, .q = 100, .type = 208, .bypass = 1});
    source.fir.assign(1024, 0);
    source.fir[1023] = -2;
    source.firName = "horn.txt";
    CXPArchive ar;
    source.Write(ar);
    const Bytes file = Written(ar);
    // The parts add up as 8 + 18 + 13 + 29 = 68 for the first band, 16 x 22 more to the high-pass
    // at 420, the low-pass at 442, the coefficients at 464 and the name record at 4560. That
    // record is 8 bytes plus the 8 letters of "horn.txt".
    ASSERT_EQ(file.size(), 4568u + 8);
    EXPECT_EQ(Word(file, 4), 3u);
    EXPECT_EQ(GetI32LE(file.data() + 12), -700);
    EXPECT_EQ(file[24], CGainObj::kPhaseInvert);
    EXPECT_EQ(file[25], 0x81);
    EXPECT_EQ(Word(file, 26), 1u) << "delay record";
    EXPECT_EQ(Word(file, 39), 1u) << "limiter record";
    EXPECT_EQ(Word(file, 68), 1u) << "first band";
    EXPECT_EQ(Word(file, 420 + 16), 108u) << "high-pass type";
    EXPECT_EQ(Word(file, 442 + 16), 208u) << "low-pass type";
    // The last of the 1024 coefficients; being negative, it also checks the sign.
    EXPECT_EQ(GetI32LE(file.data() + 464 + 4 * 1023), -2);
    EXPECT_EQ(Word(file, 4560), 1u);
    EXPECT_EQ(Word(file, 4564), 8u);

    SOutputChannelRecord read;
    CXPArchive in(file.data(), file.size());
    ASSERT_EQ(read.Read(in), PresetFiles4x8::EReadResult::Ok);
    EXPECT_EQ(read.gain, source.gain);
    EXPECT_EQ(read.fir, source.fir);
    EXPECT_EQ(read.firName, "horn.txt");
}

TEST(OutputChannelFiles, OlderVersionsEndAfterTheLowPassAndLaterOnesAreTold)
{
    // These versions stop after the low-pass, so the missing FIR part is no error and the name
    // stays empty.
    for (uint32_t version : {0u, 1u, 2u}) {
        CRecordBytes b;
        b.U32(1).U32(version);
        ChannelObjects(b, 16);
        SOutputChannelRecord read;
        CXPArchive in(b.bytes.data(), b.bytes.size());
        ASSERT_EQ(read.Read(in), PresetFiles4x8::EReadResult::Ok) << version;
        EXPECT_EQ(read.gain.GetSettings().gain, -700);
        EXPECT_EQ(read.bands[15].GetSettings().frequency, 65000u);
        EXPECT_EQ(read.lowPass.GetSettings().type, 207);
        EXPECT_TRUE(read.firName.empty());
    }
    CRecordBytes later;
    later.U32(1).U32(4);
    ChannelObjects(later, 16);
    SOutputChannelRecord read;
    CXPArchive in(later.bytes.data(), later.bytes.size());
    EXPECT_EQ(read.Read(in), PresetFiles4x8::EReadResult::UnknownVersion);

    // The same bytes that are complete for version 2 are too short under version 3, which requires
    // the FIR part.
    CRecordBytes cut;
    cut.U32(1).U32(3);
    ChannelObjects(cut, 16); // no FIR fields
    CXPArchive shortFile(cut.bytes.data(), cut.bytes.size());
    EXPECT_EQ(read.Read(shortFile), PresetFiles4x8::EReadResult::Corrupt);
}

TEST(OutputChannelFiles, FirstGenerationFileReadsEightBandsAndResetsTheRest)
{
    CRecordBytes b;
    b.U32(1).U32(1);
    ChannelObjects(b, 8);
    DeqRecord(b, 900, 100000, 1700);
    DeqRecord(b, 900, 100000, 1700);
    // 8 + 18 + 13 + 29 + 8 x 22 for the bands, 2 x 22 for the high-pass and low-pass, and 2 x 47
    // for the dynamic EQ records.
    ASSERT_EQ(b.bytes.size(), 382u);
    SOutputChannelRecord read;
    // Puts other values into a band the file doesn't hold, so the check below proves that ReadKora
    // resets it and doesn't merely leave it alone.
    read.bands[12].SetSettings({.gain = 500, .frequency = 7000, .q = 900, .type = 2});
    CXPArchive in(b.bytes.data(), b.bytes.size());
    ASSERT_EQ(read.ReadKora(in), PresetFiles4x8::EReadResult::Ok);
    EXPECT_EQ(read.bands[7].GetSettings().frequency, 57000u);
    EXPECT_EQ(read.bands[12], CFilterObj()) << "1 kHz, 0 dB, Q 3.00, type 0";
    EXPECT_EQ(read.highPass.GetSettings().type, 110);

    PutU32LE(b.bytes.data() + 4, 2);
    CXPArchive version2(b.bytes.data(), b.bytes.size());
    EXPECT_EQ(read.ReadKora(version2), PresetFiles4x8::EReadResult::UnknownVersion);
}
