// The preset, locked preset, library and output channel files, laid out
// field by field from their tables, and what each reader takes or refuses.
#include <gtest/gtest.h>

#include "core/codec/LockedPresetPassword.h"
#include "core/codec/TextHelpers.h"
#include "devices/mirta/MirtaPresetFiles.h"
#include "tests/mirta/MirtaFilesFixture.h"

namespace {

// These record sizes give the file sizes checked below: an archive's own four bytes, one header
// record and one settings record make 4 + 516 + 8908 = 9428 bytes for a preset file.
constexpr std::size_t kHeaderRecord = 516;
constexpr std::size_t kSettingsRecord = 8908;

// Settings and a header told apart from the defaults.
void Mark(CMirtaSettings& s, CMirtaPresetHeader& h, int n)
{
    // Each channel gets its own value and n shifts them all, so a swapped channel or a wrong slot
    // shows up: with n = 1, channel 0 has gain -50 and delay 100, channel 15 has gain -800 and
    // delay 115.
    for (int c = 0; c < 16; ++c) {
        auto gain = s.gains[c].GetSettings();
        gain.gain = -50 * (c + n);
        s.gains[c].SetSettings(gain);
        auto delay = s.delays[c].GetSettings();
        delay.delay = 100 * n + c;
        s.delays[c].SetSettings(delay);
    }
    auto band = s.outputBands[CMirtaSettings::OutputBand(2, 3)].GetSettings();
    band.gain = 100 + n;
    s.outputBands[CMirtaSettings::OutputBand(2, 3)].SetSettings(band);
    h.SetName("Preset " + std::to_string(n));
    h.SetChannelName(9, "Fill " + std::to_string(n));
}

// Locks one output gain, channel 12, which is output 4 behind the eight inputs. One lock is enough
// for HasLockedParameters to answer true and for a save with SHIFT to be refused.
void LockOutput(CMirtaSettings& s)
{
    auto gain = s.gains[12].GetSettings();
    gain.lock = 1;
    s.gains[12].SetSettings(gain);
}

// An output band beyond its range fails the validity test.
void Spoil(CMirtaSettings& s)
{
    auto band = s.outputBands[CMirtaSettings::OutputBand(3, 5)].GetSettings();
    // The setter takes the value as it stands and saving does not test it either, so a spoiled
    // source can still write a file; the refusal comes on loading.
    band.gain = 100000;
    s.outputBands[CMirtaSettings::OutputBand(3, 5)].SetSettings(band);
}

// Builds files from the tables independently of the device's own writers, so a test can compare a
// saved file byte for byte, or write other versions and damaged contents for the readers to judge.
class MirtaFileFormats : public MirtaFilesFixture
{
protected:
    // A locked preset file laid out from its table.
    Bytes LockedFile(uint32_t version, const std::string& text, CMirtaPresetHeader& h, CMirtaSettings& s)
    {
        // After the archive's four bytes come the version at 4, a word of 1 at 8, the text length
        // at 12 and the text at 16, then both records. The fixed part is 16 + 516 + 8908 = 9440
        // bytes, and the text adds its own length.
        CRecordBytes b;
        b.U32(version).U32(1).U32(static_cast<uint32_t>(text.size()));
        b.bytes.insert(b.bytes.end(), text.begin(), text.end());
        b.Append(RecordOf(h)).Append(RecordOf(s));
        return b.AsArchive();
    }
    // A library laid out from its table over the source's slots.
    Bytes LibraryFile(CMirtaDevice& source, const std::array<uint8_t, 100>& used, uint32_t version = 2)
    {
        CRecordBytes b;
        b.U32(version);
        // All hundred used bytes are written in each version; only the number of header and
        // settings pairs differs. So a version 1 file can flag slot 60 as used without holding any
        // record for it.
        for (uint8_t u : used)
            b.U8(u);
        for (int p = 0; p < (version == 1 ? 30 : 100); ++p)
            b.Append(RecordOf(source.PresetHeader(p))).Append(RecordOf(source.PresetSettings(p)));
        return b.AsArchive();
    }
};

} // namespace

TEST_F(MirtaFileFormats, APresetFileIsTheArchiveVersionTheHeaderAndTheSettings)
{
    CProbeMirta& source = Probe();
    Mark(source.CurrentSettings(), source.CurrentHeader(), 1);
    ASSERT_TRUE(source.SavePresetFile(PathOf("a.tessapre")));
    const Bytes file = ReadFile("a.tessapre");
    ASSERT_EQ(file.size(), 9428u);
    CRecordBytes expected;
    expected.Append(RecordOf(source.CurrentHeader())).Append(RecordOf(source.CurrentSettings()));
    EXPECT_EQ(file, expected.AsArchive());
    // AsArchive puts four bytes in front, so the header record starts at 4 and the settings record
    // at 4 + 516 = 520, each opening with its own version word.
    EXPECT_EQ(GetU32LE(file.data() + 4), 1u) << "the header record's version";
    EXPECT_EQ(GetU32LE(file.data() + 4 + kHeaderRecord), 1u) << "the settings record's version";

    CProbeMirta& device = Probe();
    // Preset 3 is current and channel 2 is under Bypass All EQ. Both belong to the settings being
    // replaced, so opening the file has to clear them.
    device.Info().currentPreset = 3;
    device.SetEqBypassAll(2, true, 0x5);
    fileAnswers = {PathOf("a.tessapre")};
    device.OpenPresetFile();
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_FALSE(fileDialogs[0].save);
    EXPECT_EQ(fileDialogs[0].title, L"Open Tessa Preset File");
    EXPECT_EQ(fileDialogs[0].filterName, L"Tessa Preset Files");
    EXPECT_EQ(fileDialogs[0].filterPattern, L"*.tessapre;*.tessalpre;*.selvapre;");
    EXPECT_EQ(fileDialogs[0].defaultSuffix, L"tessapre");
    EXPECT_TRUE(device.CurrentSettings() == source.CurrentSettings());
    EXPECT_EQ(device.CurrentHeader().GetName(), "Preset 1");
    EXPECT_EQ(device.Info().currentPreset, 0);
    EXPECT_FALSE(device.IsEqBypassed(2));
    // The file lands in the current settings, not in a stored slot, so the blocks expected are
    // those of number 0; the library test below asks for slot p under p + 1.
    EXPECT_EQ(Sent(device), PresetBlocks(0));
    EXPECT_EQ(PanelOf(device).eqGraphs, 1);
    EXPECT_EQ(PanelOf(device).deqGraphs, 1);
    EXPECT_EQ(PanelOf(device).graphInvalidations, 1);
    EXPECT_EQ(Redraws(), 1);
}

TEST_F(MirtaFileFormats, ARefusedPresetFileChangesNothing)
{
    CProbeMirta& source = Probe();
    Mark(source.CurrentSettings(), source.CurrentHeader(), 2);
    ASSERT_TRUE(source.SavePresetFile(PathOf("good.tessapre")));
    // One missing byte is enough for a refusal: the layout has no optional tail, and the loader
    // must find the shortage before it touches the device.
    Bytes shortFile = ReadFile("good.tessapre");
    shortFile.resize(shortFile.size() - 1);
    WriteFile("short.tessapre", shortFile);
    Spoil(source.CurrentSettings());
    ASSERT_TRUE(source.SavePresetFile(PathOf("bad.tessapre")));

    for (const char* name : {"short.tessapre", "bad.tessapre", "missing.tessapre"}) {
        SCOPED_TRACE(name);
        CProbeMirta& device = Probe();
        device.Info().currentPreset = 4;
        const CMirtaSettings before = device.CurrentSettings();
        const std::string name0 = device.CurrentHeader().GetName();
        device.LoadPresetFile(PathOf(name));
        EXPECT_EQ(Boxes().back(), "Load Failed - Settings file corrupt");
        EXPECT_TRUE(device.CurrentSettings() == before);
        EXPECT_EQ(device.CurrentHeader().GetName(), name0);
        EXPECT_TRUE(device.Queued().empty());
        EXPECT_EQ(device.Info().currentPreset, 4);
    }
}

TEST_F(MirtaFileFormats, OpeningDispatchesByTheExactExtension)
{
    CProbeMirta& source = Probe();
    Mark(source.CurrentSettings(), source.CurrentHeader(), 3);
    // The contents are a valid preset in each case, so only the name can stop the load: the match
    // is case-sensitive, and "tessapre" without a dot is no extension. Such a file is passed over
    // in silence, without a message box.
    for (const char* name : {"a.TESSAPRE", "a.Tessalpre", "a.txt", "tessapre"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(source.SavePresetFile(PathOf(name)));
        CProbeMirta& device = Probe();
        fileAnswers = {PathOf(name)};
        device.OpenPresetFile();
        EXPECT_TRUE(device.Queued().empty());
        EXPECT_TRUE(Boxes().empty());
    }
    // Cancelled: nothing.
    CProbeMirta& device = Probe();
    device.OpenPresetFile();
    device.SaveLibrary();
    device.OpenLibrary();
    EXPECT_TRUE(device.Queued().empty());
}

TEST_F(MirtaFileFormats, SavingAsksForItsFileAndALockedPresetIsNotLockedAgain)
{
    CProbeMirta& device = Probe();
    fileAnswers = {PathOf("s.tessapre"), PathOf("s.tessalib")};
    device.SavePreset();
    device.SaveLibrary();
    ASSERT_EQ(fileDialogs.size(), 2u);
    EXPECT_TRUE(fileDialogs[0].save);
    EXPECT_EQ(fileDialogs[0].title, L"Save Tessa Preset File");
    EXPECT_EQ(fileDialogs[0].filterName, L"Tessa Preset Files");
    EXPECT_EQ(fileDialogs[0].filterPattern, L"*.tessapre");
    EXPECT_EQ(fileDialogs[0].defaultSuffix, L"tessapre");
    EXPECT_TRUE(fileDialogs[1].save);
    EXPECT_EQ(fileDialogs[1].title, L"Save Tessa Library File");
    EXPECT_EQ(fileDialogs[1].filterName, L"Tessa Library Files");
    EXPECT_EQ(fileDialogs[1].filterPattern, L"*.tessalib");
    EXPECT_EQ(fileDialogs[1].defaultSuffix, L"tessalib");
    EXPECT_EQ(ReadFile("s.tessapre").size(), 9428u);
    // The library has a fixed size whatever is used: 4 + 4 + 100 + 100 * (516 + 8908) = 942508
    // bytes, although this test marked no slot as used.
    EXPECT_EQ(ReadFile("s.tessalib").size(), 942508u);

    // SHIFT asks for a locked file. With a locked output gain the refusal comes before the dialog,
    // so the dialog count stays at two.
    shift = true;
    LockOutput(device.CurrentSettings());
    device.SavePreset();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Cannot re-lock a preset with locked parameters"});
    EXPECT_EQ(fileDialogs.size(), 2u);
}

TEST_F(MirtaFileFormats, ALockedFileHoldsTheKeyTextAndReadsBack)
{
    CProbeMirta& device = Probe();
    CMirtaSettings settings = device.CurrentSettings();
    CMirtaPresetHeader header = device.CurrentHeader();
    Mark(settings, header, 4);
    LockOutput(settings);
    ASSERT_TRUE(device.SaveLockedPresetFile(PathOf("l.tessalpre"), header, settings, "secret"));
    const Bytes file = ReadFile("l.tessalpre");
    ASSERT_GE(file.size(), 9440u);
    const uint32_t n = GetU32LE(file.data() + 12);
    ASSERT_EQ(file.size(), 9440u + n);
    const std::string text(file.begin() + 16, file.begin() + 16 + n);
    EXPECT_EQ(text.find("secret"), std::string::npos);
    // rfind from position 0 can only match at the start, so this tests the prefix: the saved key
    // text names its scheme and 200000 iterations, and the password itself does not appear in it.
    EXPECT_EQ(text.rfind("$pbkdf2-sha256$200000$", 0), 0u) << text;
    const auto key = CLockedPresetPassword::FromText(text);
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE(key->Verify("secret"));
    // The key text is taken from the file rather than predicted, so the remaining bytes, both
    // records included, can be compared exactly.
    EXPECT_EQ(file, LockedFile(1, text, header, settings));
}

TEST_F(MirtaFileFormats, ALockedFileKeepsItsLocksOrOpensWithItsPassword)
{
    CMirtaSettings settings;
    CMirtaPresetHeader header;
    Probe().InitDefaultSettings(settings, header, "Locked");
    Mark(settings, header, 4);
    LockOutput(settings);
    // Made at the lowest iteration count, which the cases below show is still accepted; the copy
    // with 10 iterations lies under it and is refused.
    auto key = CLockedPresetPassword::Create("secret", CLockedPresetPassword::kMinIterations);
    ASSERT_TRUE(key.has_value());
    const std::string ours = key->ToText();
    CLockedPresetPassword weak = *key;
    weak.iterations = 10;
    WriteFile("ours.tessalpre", LockedFile(1, ours, header, settings));
    // "secret" and the empty password as the earlier files' Base64.
    WriteFile("old.tessalpre", LockedFile(1, "c2VjcmV0", header, settings));
    WriteFile("empty.tessalpre", LockedFile(1, "", header, settings));
    WriteFile("v2.tessalpre", LockedFile(2, "c2VjcmV0", header, settings));
    WriteFile("weak.tessalpre", LockedFile(1, weak.ToText(), header, settings));
    WriteFile("cut.tessalpre", LockedFile(1, ours.substr(0, ours.size() - 4), header, settings));
    CMirtaSettings spoiled = settings;
    Spoil(spoiled);
    WriteFile("bad.tessalpre", LockedFile(1, "c2VjcmV0", header, spoiled));

    constexpr const char* kWrong = "Load Failed - Password incorrect";
    constexpr const char* kVersion = "Load Failed - Unrecognised file version";
    struct Case {
        const char* name;
        const char* file;
        bool shift;
        // An empty optional stands for a cancelled prompt, which differs from typing an empty
        // password: the first ends without a box, the second is judged and refused.
        std::optional<std::string> typed;
        // Number of password prompts. It is 0 for a file refused on its version, key text or
        // settings, since those are checked before the password is asked for.
        int asked;
        std::vector<std::string> boxes;
        bool loaded;
        // Whether the current settings hold locks afterwards. The right password loads the preset
        // with its locks taken off; loading without SHIFT leaves them on.
        bool locked;
    };
    // The stored password matters only with SHIFT held. Without it a readable file loads and stays
    // locked, but a wrong version or a damaged key text is still refused. An empty stored password
    // cannot be opened by typing nothing: the prompt appears, and the answer counts as wrong.
    const Case cases[] = {
        {"no SHIFT", "ours.tessalpre", false, "never asked", 0, {}, true, true},
        {"our form, right", "ours.tessalpre", true, "secret", 1, {}, true, false},
        {"our form, wrong", "ours.tessalpre", true, "secreT", 1, {kWrong}, false, false},
        {"Base64, right", "old.tessalpre", true, "secret", 1, {}, true, false},
        {"Base64, wrong", "old.tessalpre", true, "secre", 1, {kWrong}, false, false},
        {"cancel", "old.tessalpre", true, std::nullopt, 1, {}, false, false},
        {"empty stored, empty typed", "empty.tessalpre", true, "", 1, {kWrong}, false, false},
        {"version 2 with SHIFT", "v2.tessalpre", true, "secret", 0, {kVersion}, false, false},
        {"version 2 without", "v2.tessalpre", false, "", 0, {kVersion}, false, false},
        {"count out of bounds", "weak.tessalpre", true, "secret", 0, {kVersion}, false, false},
        {"key cut short", "cut.tessalpre", false, "", 0, {kVersion}, false, false},
        {"bad settings", "bad.tessalpre", true, "secret", 0, {"Load Failed - Settings file corrupt"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeMirta& device = Probe();
        device.Info().currentPreset = 6;
        window.boxes.clear();
        passwordAsked = 0;
        typedPassword = c.typed;
        shift = c.shift;
        fileAnswers = {PathOf(c.file)};
        device.OpenPresetFile();
        EXPECT_EQ(passwordAsked, c.asked);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(device.CurrentHeader().GetName() == "Preset 4", c.loaded);
        EXPECT_EQ(device.CurrentSettings().HasLockedParameters(), c.locked);
        EXPECT_EQ(Sent(device), c.loaded ? PresetBlocks(0) : std::vector<int>{});
        EXPECT_EQ(device.Info().currentPreset, c.loaded ? 0 : 6);
    }
}

TEST_F(MirtaFileFormats, ALibraryIsItsVersionTheUsedBytesAndAHundredPairs)
{
    CProbeMirta& source = Probe();
    source.SetPresetUsed(0, true);
    source.SetPresetUsed(99, true);
    Mark(source.PresetSettings(99), source.PresetHeader(99), 5);
    ASSERT_TRUE(source.SaveLibraryFile(PathOf("a.tessalib")));
    const Bytes file = ReadFile("a.tessalib");
    ASSERT_EQ(file.size(), 942508u);
    std::array<uint8_t, 100> used{};
    used[0] = used[99] = 1;
    EXPECT_EQ(file, LibraryFile(source, used));
    // Version 1 keeps the hundred used bytes but has thirty pairs: 4 + 4 + 100 + 30 * 9424 =
    // 282828.
    EXPECT_EQ(LibraryFile(source, used, 1).size(), 282828u);
}

TEST_F(MirtaFileFormats, ALibraryLoadSendsUsedSlotsAndDeletesTheOthers)
{
    CProbeMirta& source = Probe();
    for (int p = 0; p < 100; ++p)
        Mark(source.PresetSettings(p), source.PresetHeader(p), p + 10);
    std::array<uint8_t, 100> used{};
    used[0] = 1;
    used[4] = 2; // any byte but 0 counts
    used[60] = 1;
    WriteFile("v2.tessalib", LibraryFile(source, used));
    WriteFile("v1.tessalib", LibraryFile(source, used, 1));

    for (uint32_t version : {2u, 1u}) {
        SCOPED_TRACE(version);
        CProbeMirta& device = Probe();
        // Slot 70 is used on the device but not in the file: version 2 overwrites it and clears
        // its flag, version 1 has no pair for it and must leave it alone.
        device.SetPresetUsed(70, true);
        device.PresetHeader(70).SetName("Own");
        device.Info().currentPreset = 8;
        fileDialogs.clear();
        fileAnswers = {PathOf(version == 2 ? "v2.tessalib" : "v1.tessalib")};
        device.OpenLibrary();
        ASSERT_EQ(fileDialogs.size(), 1u);
        EXPECT_EQ(fileDialogs[0].title, L"Open Tessa Library File");
        EXPECT_EQ(fileDialogs[0].filterName, L"Tessa Library Files");
        EXPECT_EQ(fileDialogs[0].filterPattern, L"*.tessalib;");
        EXPECT_EQ(fileDialogs[0].defaultSuffix, L"tessalib");
        EXPECT_TRUE(Boxes().empty());

        const int pairs = version == 2 ? 100 : 30;
        std::vector<int> want;
        // Messages follow slot order, with deletes between the stored presets: the blocks of slot
        // 0, deletes for 1 to 3, the blocks of slot 4, then deletes again.
        for (int p = 0; p < pairs; ++p) {
            if (used[p]) {
                const std::vector<int> blocks = PresetBlocks(p + 1);
                want.insert(want.end(), blocks.begin(), blocks.end());
            } else {
                want.push_back(116);
            }
        }
        EXPECT_EQ(Sent(device), want);
        int deletes = 0;
        for (const CMessage& m : device.Queued()) {
            if (m.GetCommand() != 116)
                continue;
            EXPECT_TRUE(m.IsKeepQueued());
            EXPECT_EQ(m.GetTimeout(), 100u);
            ASSERT_EQ(m.GetPayloadLength(), 4u);
            ++deletes;
        }
        // Slots 0, 4 and 60 are used, so version 2 deletes 100 - 3 = 97. Version 1 ends at slot 29
        // and meets two of them, which leaves 30 - 2 = 28.
        EXPECT_EQ(deletes, version == 2 ? 97 : 28);
        const int usedSlots = version == 2 ? 3 : 2;
        EXPECT_EQ(device.GetTransferTotal(), 7u * usedSlots) << "seven replies a used slot";
        EXPECT_EQ(device.PresetHeader(4).GetName(), "Preset 14");
        EXPECT_EQ(device.PresetHeader(29).GetName(), "Preset 39") << "unused slots taken too";
        // Version 1 holds slots 0-29 only: the rest keep theirs, flags included.
        EXPECT_EQ(device.IsPresetUsed(60), version == 2);
        EXPECT_EQ(device.IsPresetUsed(70), version == 1);
        EXPECT_EQ(device.PresetHeader(70).GetName(), version == 1 ? "Own" : "Preset 80");
        EXPECT_EQ(device.Info().currentPreset, 0);
    }
}

TEST_F(MirtaFileFormats, ARefusedLibraryChangesNothing)
{
    CProbeMirta& source = Probe();
    // Slot 9 is spoiled in all the files here, and the used byte decides what that means:
    // corrupt.tessalib flags it and is refused, fine.tessalib does not and loads, so the validity
    // test covers used slots alone.
    Spoil(source.PresetSettings(9));
    std::array<uint8_t, 100> used{};
    used[2] = used[9] = 1;
    WriteFile("corrupt.tessalib", LibraryFile(source, used));
    std::array<uint8_t, 100> unusedSpoiled{};
    unusedSpoiled[2] = 1;
    WriteFile("fine.tessalib", LibraryFile(source, unusedSpoiled));
    // A library with no used slot answers false without a box: nothing is sent, and the device's
    // own presets stay instead of all being deleted.
    WriteFile("empty.tessalib", LibraryFile(source, {}));
    // This one also flags the spoiled slot, yet the box names the version, so the version is
    // judged first.
    WriteFile("v3.tessalib", LibraryFile(source, used, 3));
    Bytes shortFile = LibraryFile(source, unusedSpoiled);
    shortFile.resize(shortFile.size() - 10);
    WriteFile("short.tessalib", shortFile);

    struct Case {
        const char* file;
        bool loaded;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"corrupt.tessalib", false, {"Load Failed - Library file corrupt"}},
        {"short.tessalib", false, {"Load Failed - Library file corrupt"}},
        {"empty.tessalib", false, {}},
        {"v3.tessalib", false, {"Load Failed - Unrecognised file version"}},
        {"fine.tessalib", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CProbeMirta& device = Probe();
        device.SetPresetUsed(0, true);
        device.PresetHeader(0).SetName("Own");
        device.Info().currentPreset = 1;
        window.boxes.clear();
        EXPECT_EQ(device.LoadLibraryFile(PathOf(c.file)), c.loaded);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(device.IsPresetUsed(0), !c.loaded);
        EXPECT_EQ(device.PresetHeader(0).GetName() == "Own", !c.loaded);
        EXPECT_EQ(device.Queued().empty(), !c.loaded);
        EXPECT_EQ(device.GetTransferTotal(), c.loaded ? 7u : 0u);
    }
}

// --- Output channel files -------------------------------------------------------

namespace {

// o counts outputs from 0, while gains share one array with the inputs and need 8 + o. Band 15 is
// the last of the sixteen, so a loop that ends early is caught. With n = 4 the gain is -400, the
// offset gain -40 and the low-pass frequency 1000004.
void MarkOutput(CMirtaSettings& s, int o, int n)
{
    auto gain = s.gains[8 + o].GetSettings();
    gain.gain = -100 * n;
    s.gains[8 + o].SetSettings(gain);
    auto offset = s.offsetGains[o].GetSettings();
    offset.gain = -10 * n;
    s.offsetGains[o].SetSettings(offset);
    auto band = s.outputBands[CMirtaSettings::OutputBand(o, 15)].GetSettings();
    band.gain = 50 * n;
    s.outputBands[CMirtaSettings::OutputBand(o, 15)].SetSettings(band);
    auto low = s.outputLowPass[o].GetSettings();
    low.frequency = 1000000 + n;
    s.outputLowPass[o].SetSettings(low);
}

} // namespace

TEST_F(MirtaFileFormats, AnOutputChannelFileIsItsVersionAndTheOutputsRecords)
{
    CProbeMirta& device = Probe();
    CMirtaSettings& s = device.CurrentSettings();
    MarkOutput(s, 2, 3);
    ASSERT_TRUE(device.SaveOutputChannelFile(10, PathOf("o.tessaopc")));
    const Bytes file = ReadFile("o.tessaopc");
    ASSERT_EQ(file.size(), 482u);
    CRecordBytes expected;
    // Channel 10 is output 2: gain and delay are indexed by channel, but the limiter, bands,
    // filters and offset gain by output.
    expected.U32(2).Append(RecordOf(s.gains[10])).Append(RecordOf(s.delays[10])).Append(RecordOf(s.limiters[2]));
    for (int b = 0; b < 16; ++b)
        expected.Append(RecordOf(s.outputBands[CMirtaSettings::OutputBand(2, b)]));
    expected.Append(RecordOf(s.outputHighPass[2])).Append(RecordOf(s.outputLowPass[2])).Append(RecordOf(s.offsetGains[2]));
    EXPECT_EQ(file, expected.AsArchive());
    // Channel 3 is an input, so the save fails and leaves no file contents behind.
    EXPECT_FALSE(device.SaveOutputChannelFile(3, PathOf("input.tessaopc")));
    EXPECT_TRUE(ReadFile("input.tessaopc").empty());
}

TEST_F(MirtaFileFormats, AnOutputChannelFileLoadsOntoTheLinkedOutputs)
{
    CProbeMirta& source = Probe();
    MarkOutput(source.CurrentSettings(), 0, 4);
    ASSERT_TRUE(source.SaveOutputChannelFile(8, PathOf("v2.tessaopc")));
    Bytes v1 = ReadFile("v2.tessaopc");
    // Offset 4 is the low byte of the version word, just behind the archive's four bytes.
    v1[4] = 1;
    v1.resize(v1.size() - 18); // no offset gain record
    ASSERT_EQ(v1.size(), 464u);
    WriteFile("v1.tessaopc", v1);

    for (const char* name : {"v2.tessaopc", "v1.tessaopc"}) {
        SCOPED_TRACE(name);
        // The mask given to the three outputs below, 0x4A, has bits 1, 3 and 6 set, so each one
        // names the whole group, itself included.
        CProbeMirta& device = Probe();
        // Outputs 1, 3 and 6 linked.
        for (int o : {1, 3, 6})
            device.CurrentHeader().linkMasks[8 + o] = 0x4A;
        const CMirtaSettings before = device.CurrentSettings();
        fileAnswers = {PathOf(name)};
        device.OnChannelMenuCommand(1, 11);
        ASSERT_FALSE(fileDialogs.empty());
        EXPECT_EQ(fileDialogs.back().title, L"Load Tessa Output Channel Settings");
        EXPECT_EQ(fileDialogs.back().filterName, L"Tessa Output Channel Settings");
        EXPECT_EQ(fileDialogs.back().filterPattern, L"*.tessaopc;");
        EXPECT_EQ(fileDialogs.back().defaultSuffix, L"tessaopc");
        const CMirtaSettings& s = device.CurrentSettings();
        const bool v2 = std::string(name) == "v2.tessaopc";
        for (int o = 0; o < 8; ++o) {
            const bool linked = o == 1 || o == 3 || o == 6;
            EXPECT_EQ(s.gains[8 + o].GetSettings().gain, linked ? -400 : before.gains[8 + o].GetSettings().gain) << o;
            EXPECT_EQ(s.outputLowPass[o].GetSettings().frequency, linked ? 1000004u : 2000000u) << o;
            // Version 1 has no offset gain record, so even the linked outputs keep theirs, which
            // is 0 here.
            EXPECT_EQ(s.offsetGains[o].GetSettings().gain, linked && v2 ? -40 : 0) << o;
        }
        // Three outputs changed, yet just two messages go out: one send covers the linked group.
        EXPECT_EQ(Sent(device), (std::vector<int>{1005, 1006}));
        EXPECT_EQ(PanelOf(device).eqGraphs, 1);
        EXPECT_EQ(device.Info().currentPreset, 0);
    }
}

TEST_F(MirtaFileFormats, ABadOutputChannelFileChangesNothing)
{
    CProbeMirta& source = Probe();
    ASSERT_TRUE(source.SaveOutputChannelFile(8, PathOf("good.tessaopc")));
    Bytes good = ReadFile("good.tessaopc");
    Bytes shortFile(good.begin(), good.end() - 3);
    WriteFile("short.tessaopc", shortFile);
    Bytes v3 = good;
    v3[4] = 3;
    WriteFile("v3.tessaopc", v3);
    Spoil(source.CurrentSettings());
    // Spoil touches output 3, which is not part of output 0's file, so a band of output 0 has to
    // be spoiled as well.
    auto band = source.CurrentSettings().outputBands[CMirtaSettings::OutputBand(0, 5)].GetSettings();
    band.gain = 100000;
    source.CurrentSettings().outputBands[CMirtaSettings::OutputBand(0, 5)].SetSettings(band);
    ASSERT_TRUE(source.SaveOutputChannelFile(8, PathOf("bad.tessaopc")));

    for (const char* name : {"short.tessaopc", "bad.tessaopc", "v3.tessaopc", "missing.tessaopc"}) {
        SCOPED_TRACE(name);
        CProbeMirta& device = Probe();
        const CMirtaSettings before = device.CurrentSettings();
        window.boxes.clear();
        EXPECT_FALSE(device.LoadOutputChannelFile(8, PathOf(name)));
        EXPECT_EQ(Boxes(), std::vector<std::string>{std::string(name) == "v3.tessaopc"
                                                         ? "Load Failed - Unrecognised file version"
                                                         : "Load Failed - Settings file corrupt"});
        EXPECT_TRUE(device.CurrentSettings() == before);
        EXPECT_TRUE(device.Queued().empty());
    }
}
