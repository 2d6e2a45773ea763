// The preset, locked-preset, library and output-channel files against bytes
// laid out from the file tables, their dialogs, and what a load sends.
#include "core/codec/LockedPresetPassword.h"
#include "devices/kora/KoraLockedSettings.h"
#include "tests/kora/KoraFilesFixture.h"

namespace {

using Send = CFilesKora::SSend;

// Byte sizes of the two records that make up a stored preset. A preset file is one leading 4-byte
// word plus both, 4 + 260 + 4800 = 5064. A library has 8 bytes, 100 used flags and thirty such
// pairs, 108 + 30 * 5060 = 151908.
constexpr std::size_t kHeaderRecord = 260;
constexpr std::size_t kSettingsRecord = 4800;

// --- Formats ---------------------------------------------------------------------

TEST_F(KoraFilesFixture, APresetAndALibraryAreWrittenAsTheTablesLayThemOut)
{
    CFilesKora& device = AddKora();
    const Bytes preset = KoraPresetFile("Laid Out");
    ASSERT_EQ(preset.size(), 5064u);
    WriteBytes("in.korapre", preset);
    device.LoadPresetFile(PathOf("in.korapre"));
    // A refused load shows up as a message box. Stopping here keeps the byte comparison below from
    // running on the settings the device started with.
    ASSERT_TRUE(Boxes().empty());
    ASSERT_TRUE(device.SavePresetFile(PathOf("out.korapre")));
    EXPECT_EQ(ReadBytes("out.korapre"), preset);

    // The list counts slots from 1, while the device's preset calls count from 0, so {1, 6} marks
    // device slots 0 and 5.
    const Bytes library = KoraLibraryFile({1, 6});
    ASSERT_EQ(library.size(), 151908u);
    WriteBytes("in.koralib", library);
    ASSERT_TRUE(device.LoadLibraryFile(PathOf("in.koralib")));
    ASSERT_TRUE(device.SaveLibraryFile(PathOf("out.koralib")));
    EXPECT_EQ(ReadBytes("out.koralib"), library);
}

TEST_F(KoraFilesFixture, ALockedPresetHoldsOurPasswordTextAndTheLockedCopies)
{
    CFilesKora& device = AddKora();
    WriteBytes("in.korapre", KoraPresetFile("Locked", {.outputLock = 0x80}));
    device.LoadPresetFile(PathOf("in.korapre"));
    CKoraPresetHeader header = device.GetCurrentHeader();
    CKoraSettings settings = device.GetCurrentSettings();
    ASSERT_TRUE(device.SaveLockedPresetFile(PathOf("a.koralpre"), header, settings, "secret"));
    // Same header, settings and password as the first file, so a difference between the two
    // password texts can come only from the salt.
    ASSERT_TRUE(device.SaveLockedPresetFile(PathOf("b.koralpre"), header, settings, "secret"));

    const Bytes a = ReadBytes("a.koralpre");
    // The four leading words must be there before they are read through raw pointers.
    ASSERT_GE(a.size(), 16u);
    EXPECT_EQ(GetU32LE(a.data()), 1u);     // archive
    EXPECT_EQ(GetU32LE(a.data() + 4), 1u); // file version
    EXPECT_EQ(GetU32LE(a.data() + 8), 1u); // string record
    const uint32_t length = GetU32LE(a.data() + 12);
    // The length word counts just the text's own bytes. Header and settings records follow it
    // directly, so the whole file is 16 + length + 5060 bytes.
    ASSERT_EQ(a.size(), 16 + length + kHeaderRecord + kSettingsRecord);
    const std::string text(a.begin() + 16, a.begin() + 16 + length);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("$pbkdf2-sha256$", 0), 0u) << text;
    const auto stored = CLockedPresetPassword::FromText(text);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->Verify("secret"));
    const Bytes laid = KoraPresetFile("Locked", {.outputLock = 0x80});
    // The plain file has one 4-byte word before its header record and the locked one has 16 +
    // length bytes, hence the two offsets. From there on both must agree byte for byte, lock bytes
    // included.
    EXPECT_EQ(Slice(a, 16 + length, kHeaderRecord + kSettingsRecord), Slice(laid, 4, kHeaderRecord + kSettingsRecord));

    // A fresh salt for every file.
    const Bytes b = ReadBytes("b.koralpre");
    const std::string other(b.begin() + 16, b.begin() + 16 + GetU32LE(b.data() + 12));
    EXPECT_NE(text, other);
}

TEST_F(KoraFilesFixture, AnOutputChannelFileIsWrittenAsItsTableLaysItOut)
{
    CFilesKora& device = AddKora();
    const Bytes file = KoraOutputChannelFile(2000);
    ASSERT_EQ(file.size(), 382u);
    WriteBytes("in.koraopc", file);
    // Channels are numbered with the four inputs first, so 4 is the first output.
    device.LoadOutputChannelFile(4, PathOf("in.koraopc"));
    ASSERT_TRUE(Boxes().empty());
    ASSERT_TRUE(device.SaveOutputChannelFile(4, PathOf("out.koraopc")));
    EXPECT_EQ(ReadBytes("out.koraopc"), file);
}

TEST_F(KoraFilesFixture, AVersion1SettingsRecordLoadsWithEveryLockCleared)
{
    CFilesKora& device = AddKora();
    // The lock is asked for here too, but the final argument selects the version 1 settings
    // record. The gain checked below shows that the ordinary values still arrive.
    WriteBytes("v1.korapre", KoraPresetFile("Old", {.outputLock = 0x80}, 1));
    device.LoadPresetFile(PathOf("v1.korapre"));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(device.GetCurrentHeader().GetName(), "Old");
    EXPECT_FALSE(device.GetCurrentSettings().HasLockedParameters());
    EXPECT_EQ(device.GetCurrentSettings().gains[5].GetSettings().gain, -600);
}

TEST_F(KoraFilesFixture, HeaderVersionsOneToThreeRead)
{
    // A version 1 header ends after the common part, so the settings record starts earlier in that
    // file. A reader that took a fixed 260 bytes for the header would read the settings from the
    // wrong place.
    for (uint32_t version : {1u, 2u, 3u}) {
        CRecordBytes b;
        b.U32(1).U32(version);
        HeaderCommon(b, "V" + std::to_string(version));
        if (version > 1) {
            HeaderLinks(b);
            b.Repeat(0xEE, 16);
        }
        KoraSettingsRecord(b);
        WriteBytes("h.korapre", b.bytes);
        CFilesKora& device = AddKora();
        // Marks the reserved bytes beforehand. Version 1 has none in the file and must leave 0x11
        // standing, while versions 2 and 3 overwrite it with 0xEE.
        device.GetCurrentHeader().reserved240.fill(0x11);
        device.LoadPresetFile(PathOf("h.korapre"));
        EXPECT_TRUE(Boxes().empty()) << version;
        const CKoraPresetHeader& h = device.GetCurrentHeader();
        EXPECT_EQ(h.GetName(), "V" + std::to_string(version));
        // Version 1 links each channel only with itself.
        EXPECT_EQ(h.linkMasks[0], version == 1 ? 0x1 : 0x3) << version;
        // Output masks count their bits from the first output. Channel 8 is output 4, so a link
        // with itself alone is 1 << 4 = 0x10, and 0x30 adds channel 9.
        EXPECT_EQ(h.linkMasks[8], version == 1 ? 0x10 : 0x30) << version;
        EXPECT_EQ(h.reserved240[0], version == 1 ? 0x11 : 0xEE) << version;
    }
}

// --- The password text ---------------------------------------------------------------

TEST(KoraPasswordTextTest, OnlyAWholeTextWithinTheBoundsReads)
{
    // The lowest permitted round count keeps the key derivation short.
    const auto made = CLockedPresetPassword::Create("pw", CLockedPresetPassword::kMinIterations);
    ASSERT_TRUE(made);
    const std::string text = made->ToText();
    const auto read = CLockedPresetPassword::FromText(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->salt, made->salt);
    EXPECT_EQ(read->key, made->key);
    EXPECT_EQ(read->iterations, CLockedPresetPassword::kMinIterations);

    const std::string mark = CLockedPresetPassword::kTextMark;
    // The search starts behind the mark, so it finds the dollar sign that ends the round count.
    // The 24 characters after it are the salt, and the key is what follows the last dollar sign.
    const std::string salt = text.substr(text.find('$', mark.size()) + 1, 24);
    const std::string key = text.substr(text.rfind('$') + 1);
    // Each entry spoils one part of a text that would otherwise read, so a failure points at the
    // rule that broke. 010000 has the same value as the 10000 in later entries and is refused for
    // its leading zero alone.
    for (const std::string& bad : {
             mark + "9999$" + salt + "$" + key,                    // too few rounds
             mark + "2000001$" + salt + "$" + key,                 // too many
             mark + "010000$" + salt + "$" + key,                  // not as written
             mark + "10000$" + salt.substr(4) + "$" + key,         // short salt
             mark + "10000$" + salt + "$" + key.substr(4),         // short key
             mark + "10000$" + salt + "$" + key + "$",             // a field more
             mark + "10000$" + salt,                               // a field less
             std::string("$other$10000$") + salt + "$" + key,      // another scheme
         })
        EXPECT_FALSE(CLockedPresetPassword::FromText(bad)) << bad;
}

// --- Dialogs -------------------------------------------------------------------------

TEST_F(KoraFilesFixture, EachFileCommandOpensItsOwnDialog)
{
    // One command with the shift state it runs under and the dialog it must open. The first member
    // only labels failures.
    struct SCase {
        const char* what;
        std::function<void(CFilesKora&)> run;
        bool shift;
        bool save;
        const wchar_t* title;
        const wchar_t* filter;
        const wchar_t* pattern;
        const wchar_t* suffix;
    };
    // Takes the place of the lock dialog: it changes no lock and hands back a password, so the
    // locked save goes on to its file dialog. Two of the cases hold it by reference, so it has to
    // outlive them.
    const auto locks = [](CKoraSettings&, CKoraPresetHeader&) { return std::optional<std::string>("pw"); };
    const std::vector<SCase> cases = {
        {"23", [](CFilesKora& d) { d.OpenPresetFile(); }, false, false, L"Open Kora Preset File",
         L"Kora Preset Files", L"*.korapre;*.koralpre", L"korapre"},
        {"24", [&](CFilesKora& d) { d.SavePresetFileCommand(locks); }, false, true, L"Save Kora Preset File",
         L"Kora Preset Files", L"*.korapre", L"korapre"},
        {"24 SHIFT", [&](CFilesKora& d) { d.SavePresetFileCommand(locks); }, true, true,
         L"Save Kora Locked Preset File", L"Kora Locked Preset Files", L"*.koralpre", L"koralpre"},
        {"27", [](CFilesKora& d) { d.SaveLibraryFileCommand(); }, false, true, L"Save Kora Library File",
         L"Kora Library Files", L"*.koralib", L"koralib"},
        {"28", [](CFilesKora& d) { d.OpenLibraryFileCommand(); }, false, false, L"Open Kora Library File",
         L"Kora Library Files", L"*.koralib", L"koralib"},
        {"35001", [](CFilesKora& d) { d.OnChannelMenuCommand(1, 4); }, false, false,
         L"Load Kora Output Channel Settings", L"Kora Output Channel Settings", L"*.koraopc", L"koraopc"},
        {"35002", [](CFilesKora& d) { d.OnChannelMenuCommand(2, 4); }, false, true,
         L"Save Kora Output Channel Settings", L"Kora Output Channel Settings", L"*.koraopc", L"koraopc"},
    };
    CFilesKora& device = AddKora();
    for (const SCase& c : cases) {
        shift = c.shift;
        // Made anew in each round, so the list of dialogs asked for starts empty and a count of 1
        // belongs to this command.
        CFileDialogAnswer answer(L""); // cancelled
        c.run(device);
        ASSERT_EQ(answer.asked.size(), 1u) << c.what;
        const SFileDialog& d = answer.asked[0];
        EXPECT_EQ(d.save, c.save) << c.what;
        EXPECT_EQ(d.title, c.title) << c.what;
        EXPECT_EQ(d.filterName, c.filter) << c.what;
        EXPECT_EQ(d.filterPattern, c.pattern) << c.what;
        EXPECT_EQ(d.defaultSuffix, c.suffix) << c.what;
    }
    // Checked once after the loop, since a cancelled dialog must not send anything for any of the
    // commands.
    EXPECT_TRUE(device.sent.empty());
}

TEST_F(KoraFilesFixture, TheOpenDialogListsLockedPresetsOnlyForFirmwareThatTakesThem)
{
    // Firmware 0 gets both patterns just as 600372 does, so the rule is not a plain "below 600372"
    // comparison. 600371 and 600372 sit on either side of the limit.
    for (const auto& [firmware, pattern] : std::vector<std::pair<uint32_t, CString>>{
             {0, L"*.korapre;*.koralpre"}, {600371, L"*.korapre"}, {600372, L"*.korapre;*.koralpre"}}) {
        CFilesKora& device = AddKora(firmware);
        CFileDialogAnswer answer(L"");
        device.OpenPresetFile();
        ASSERT_EQ(answer.asked.size(), 1u);
        EXPECT_EQ(answer.asked[0].filterPattern, pattern) << firmware;
    }
}

TEST_F(KoraFilesFixture, AnUpperCaseExtensionLoadsNothing)
{
    CFilesKora& device = AddKora();
    WriteBytes("a.KORAPRE", KoraPresetFile("Upper"));
    // Where the file system ignores case, both names are one file that now holds "Lower". The test
    // holds there too, because the first open must load nothing and the second expects "Lower".
    WriteBytes("a.korapre", KoraPresetFile("Lower"));
    {
        CFileDialogAnswer answer(PathOf("a.KORAPRE"));
        device.OpenPresetFile();
    }
    EXPECT_TRUE(device.sent.empty());
    // The name a new device carries before anything is loaded.
    EXPECT_EQ(device.GetCurrentHeader().GetName(), "Current Settings");
    CFileDialogAnswer answer(PathOf("a.korapre"));
    device.OpenPresetFile();
    EXPECT_EQ(device.GetCurrentHeader().GetName(), "Lower");
}

// --- Presets -------------------------------------------------------------------------

TEST_F(KoraFilesFixture, AGoodPresetIsSentWholeAndARefusedOneChangesNothing)
{
    CFilesKora& device = AddKora();
    CInvalidationCountingKoraPanel* panel = nullptr;
    {
        auto owned = std::make_unique<CInvalidationCountingKoraPanel>();
        // The device takes ownership below. The plain pointer is kept to read the counter and is
        // good for as long as the device holds this panel.
        panel = owned.get();
        device.SetControlPanel(std::move(owned));
    }
    // A value other than 0, so that the reset to 0 by a good load can be told from no change at
    // all.
    device.GetInfo().currentPreset = 3;
    const CKoraSettings before = device.GetCurrentSettings();

    // Three ways to fail with one and the same message: a complete file with an impossible band
    // type, a file 10 bytes short, and no file at all.
    WriteBytes("bad.korapre", KoraPresetFile("Bad", {.badInputBandType = 999}));
    Bytes cut = KoraPresetFile("Cut");
    cut.resize(cut.size() - 10);
    WriteBytes("cut.korapre", cut);
    for (const char* name : {"bad.korapre", "cut.korapre", "missing.korapre"}) {
        // Boxes pile up in the window, so they are emptied before each load to compare one message
        // at a time.
        window.boxes.clear();
        device.LoadPresetFile(PathOf(name));
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Load Failed - Settings file corrupt"}) << name;
    }
    EXPECT_TRUE(device.sent.empty());
    EXPECT_EQ(device.GetInfo().currentPreset, 3);
    // Comparing the whole settings catches a load that fills the current settings while reading
    // and then stops halfway.
    EXPECT_TRUE(device.GetCurrentSettings() == before);
    EXPECT_EQ(device.GetCurrentHeader().GetName(), "Current Settings");

    WriteBytes("good.korapre", KoraPresetFile("Good"));
    device.LoadPresetFile(PathOf("good.korapre"));
    // Slot 0 stands for the current settings here; stored presets use their index plus 1, as the
    // library test shows.
    EXPECT_EQ(device.sent, SlotSends(0));
    EXPECT_EQ(device.GetInfo().currentPreset, 0);
    EXPECT_EQ(device.GetCurrentHeader().GetName(), "Good");
    // The panel was in place during the refused loads as well, so a count of 1 also shows that
    // none of them touched the graphs.
    EXPECT_EQ(panel->graphs, 1);
}

TEST_F(KoraFilesFixture, ALockedPresetOpensByShiftAndPassword)
{
    // One attempt to open a locked file. An absent typed value means the password prompt was
    // cancelled, and asked is the number of prompts expected.
    struct SCase {
        const char* what;
        bool shift;
        std::string stored; // "" for our text of "Secret"
        std::optional<std::string> typed;
        uint32_t version;
        std::vector<std::string> boxes;
        bool loads;
        bool locked;
        int asked;
    };
    // Without shift the file loads with its locks and nobody is asked. With shift the right
    // password loads it unlocked, and a wrong, empty or cancelled one loads nothing. An unknown
    // version or an unreadable password text is refused before the prompt, so asked stays 0 there.
    const std::vector<SCase> cases = {
        {"no shift keeps the locks", false, "", std::nullopt, 1, {}, true, true, 0},
        {"our text, right", true, "", "Secret", 1, {}, true, false, 1},
        {"our text, wrong", true, "", "secret", 1, {"Load Failed - Password incorrect"}, false, true, 1},
        {"our text, empty", true, "", "", 1, {"Load Failed - Password incorrect"}, false, true, 1},
        {"cancelled", true, "", std::nullopt, 1, {}, false, true, 1},
        {"Base64, right", true, "U2VjcmV0", "Secret", 1, {}, true, false, 1},
        {"Base64, case counts", true, "U2VjcmV0", "secret", 1, {"Load Failed - Password incorrect"}, false, true, 1},
        {"Base64 of nothing", true, "!", "", 1, {"Load Failed - Password incorrect"}, false, true, 1},
        {"version 2, shift", true, "", "Secret", 2, {"Load Failed - Unrecognised file version"}, false, true, 0},
        {"version 2, no shift", false, "", std::nullopt, 2, {"Load Failed - Unrecognised file version"}, false,
         true, 0},
        {"a text out of bounds", true, "$pbkdf2-sha256$5$AAAA$AAAA", "Secret", 1,
         {"Load Failed - Unrecognised file version"}, false, true, 0},
        {"a text beyond the cap", true, std::string(1025, 'Q'), "Secret", 1,
         {"Load Failed - Unrecognised file version"}, false, true, 0},
    };
    // Made once and shared by the cases, so the key is derived a single time for writing.
    const auto made = CLockedPresetPassword::Create("Secret", CLockedPresetPassword::kMinIterations);
    ASSERT_TRUE(made);
    for (const SCase& c : cases) {
        const std::string stored = c.stored.empty() ? made->ToText() : c.stored;
        CRecordBytes b;
        // The same four words a locked save writes, then the text at its exact length. The header
        // record must follow with no gap, because the length word is what tells a reader where it
        // starts.
        b.U32(1).U32(c.version).U32(1).U32(static_cast<uint32_t>(stored.size())).Text(stored, stored.size());
        KoraHeaderRecord(b, "Locked");
        KoraSettingsRecord(b, {.outputLock = 0x80});
        WriteBytes("l.koralpre", b.bytes);

        CFilesKora& device = AddKora();
        // Differs from the 0 that a successful load sets, so the check below can tell the two
        // outcomes apart.
        device.GetInfo().currentPreset = 2;
        window.boxes.clear();
        passwordAsked = 0;
        AnswerPassword(c.typed);
        shift = c.shift;
        CFileDialogAnswer answer(PathOf("l.koralpre"));
        device.OpenPresetFile();
        EXPECT_EQ(Boxes(), c.boxes) << c.what;
        EXPECT_EQ(passwordAsked, c.asked) << c.what;
        EXPECT_EQ(device.GetCurrentHeader().GetName(), c.loads ? "Locked" : "Current Settings") << c.what;
        EXPECT_EQ(device.sent, c.loads ? SlotSends(0) : std::vector<Send>{}) << c.what;
        EXPECT_EQ(device.GetInfo().currentPreset, c.loads ? 0 : 2) << c.what;
        // After a refusal the device still has its starting settings, so the locked column says
        // nothing about them and is not compared.
        if (c.loads) {
            EXPECT_EQ(device.GetCurrentSettings().HasLockedParameters(), c.locked) << c.what;
        }
    }
}

TEST_F(KoraFilesFixture, ALockedSaveOfLockedSettingsIsRefused)
{
    CFilesKora& device = AddKora();
    WriteBytes("in.korapre", KoraPresetFile("Locked", {.outputLock = 0x80}));
    device.LoadPresetFile(PathOf("in.korapre"));
    shift = true;
    int asked = 0;
    CFileDialogAnswer answer(PathOf("out.koralpre"));
    device.SavePresetFileCommand([&](CKoraSettings&, CKoraPresetHeader&) {
        ++asked;
        return std::optional<std::string>("pw");
    });
    // The refusal comes first: the lock callback is not run, no file dialog opens and no file
    // appears. Otherwise the user would pick locks and a name for a save that cannot happen.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Cannot re-lock a preset with locked parameters"});
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(answer.asked.empty());
    EXPECT_FALSE(std::filesystem::exists(dataFolder.Path() / "out.koralpre"));
}

TEST_F(KoraFilesFixture, ALockedSaveWritesTheChosenLocksAndOpensWithItsPassword)
{
    CFilesKora& device = AddKora();
    shift = true;
    {
        CFileDialogAnswer answer(PathOf("out.koralpre"));
        // The callback works on the settings it is handed, and its lock must end up in the file
        // but not in the device. Channel 4 is the first output.
        device.SavePresetFileCommand([](CKoraSettings& settings, CKoraPresetHeader&) {
            auto g = settings.gains[4].GetSettings();
            g.lock = 0x01;
            // The record was edited as a local copy, so without this call the lock would be lost.
            settings.gains[4].SetSettings(g);
            return std::optional<std::string>("Open Sesame");
        });
    }
    EXPECT_FALSE(device.GetCurrentSettings().HasLockedParameters());
    CFilesKora& other = AddKora();
    shift = false;
    CFileDialogAnswer answer(PathOf("out.koralpre"));
    // Opened without shift, the file loads without a password and shows the lock that was saved.
    // The second open below uses the same file with shift and the password, which clears it.
    other.OpenPresetFile();
    EXPECT_TRUE(other.GetCurrentSettings().HasLockedParameters());
    AnswerPassword("Open Sesame");
    shift = true;
    other.OpenPresetFile();
    // Covers the save and both opens, as the boxes are not emptied in between.
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(other.GetCurrentSettings().HasLockedParameters());
}

TEST_F(KoraFilesFixture, TheLockedSettingsDialogEditsStagedBytesOfEightOutputsOfEightBands)
{
    CFilesKora& device = AddKora();
    CKoraSettings settings = device.GetCurrentSettings();
    CKoraPresetHeader header = device.GetCurrentHeader();
    // Channel 5 is output 1, and 0x06 links outputs 1 and 2. The mask is read back below under the
    // output number.
    header.linkMasks[5] = 0x06;
    auto limiter = settings.limiters[1].GetSettings();
    limiter.lock = 0x100; // not the lock byte: kept
    settings.limiters[1].SetSettings(limiter);
    CKoraLockedSettings locks(settings, header);
    using K = CLockedSettingsInterface::ELockByte;
    EXPECT_EQ(locks.GetNumOutputs(), 8);
    EXPECT_EQ(locks.GetNumBands(), 8);
    EXPECT_EQ(locks.GetLinkMask(1), 0x06);
    EXPECT_EQ(locks.GetFirLockWord(), nullptr);
    // Outputs and bands run from 0 to 7, so 8 gives null. BandGain gives null even for a valid
    // output and band, as the FIR word does, so callers must check before writing through the
    // pointer.
    EXPECT_EQ(locks.GetLockByte(K::Band, 1, 8), nullptr);
    EXPECT_EQ(locks.GetLockByte(K::BandGain, 1, 0), nullptr);
    EXPECT_EQ(locks.GetLockByte(K::Delay, 8, 0), nullptr);
    *locks.GetLockByte(K::Band, 1, 7) = 0x80;
    *locks.GetLockByte(K::Limiter, 1, 0) = 0x80;
    *locks.GetLockByte(K::Delay, 1, 0) = 0x80;
    *locks.GetLockByte(K::HighPass, 1, 0) = 0x80;
    *locks.GetLockByte(K::LowPass, 1, 0) = 0x80;
    *locks.GetLockByte(K::ChannelFlags, 1, 0) = 0x03;
    // The limiter's 0x100 is already in these settings and still does not count as a lock.
    EXPECT_FALSE(settings.HasLockedParameters()) << "staged only";
    locks.Apply();
    EXPECT_EQ(settings.outputBands[CKoraSettings::OutputBand(1, 7)].GetSettings().lock, 0x80);
    // Only the low byte is replaced: 0x100 stays and 0x80 is added, giving 0x180.
    EXPECT_EQ(settings.limiters[1].GetSettings().lock, 0x180);
    // Delays and gains are indexed over all twelve channels with the inputs first, so output 1 is
    // entry 5. Limiters and filters are indexed by output and use entry 1.
    EXPECT_EQ(settings.delays[5].GetSettings().lock, 0x80);
    EXPECT_EQ(settings.outputHighPass[1].GetSettings().lock, 0x80);
    EXPECT_EQ(settings.outputLowPass[1].GetSettings().lock, 0x80);
    EXPECT_EQ(settings.gains[5].GetSettings().lock, 0x03);
    // Output 2 is linked with output 1 by the 0x06 mask, yet its lock stays 0: Apply writes the
    // bytes that were staged and does not spread them over links.
    EXPECT_EQ(settings.gains[6].GetSettings().lock, 0);
    EXPECT_FALSE(device.GetCurrentSettings().HasLockedParameters()) << "the device's own settings stay";
}

// --- Libraries -----------------------------------------------------------------------

TEST_F(KoraFilesFixture, ALibrarySendsItsUsedSlotsAndDeletesTheOthers)
{
    CFilesKora& device = AddKora();
    // Slots 30 to 99 lie beyond the library's thirty. One is marked used and the rest unused, so a
    // load that touched either kind would be noticed.
    for (int k = 30; k < 100; ++k)
        device.SetPresetUsed(k, k == 40);
    WriteBytes("a.koralib", KoraLibraryFile({1, 6}));
    ASSERT_TRUE(device.LoadLibraryFile(PathOf("a.koralib")));
    std::vector<Send> expected;
    // Slots go out in ascending order, used and deleted ones mixed. A delete carries the index k
    // itself, while the sends of a used slot are built for k + 1.
    for (int k = 0; k < 30; ++k) {
        if (k == 0 || k == 5) {
            const auto slot = SlotSends(k + 1);
            expected.insert(expected.end(), slot.begin(), slot.end());
        } else {
            expected.push_back({116, k, -1});
        }
    }
    EXPECT_EQ(device.sent, expected);
    // Four for each of the two used slots. The 28 deletes are not counted.
    EXPECT_EQ(device.TransferTotal(), 8u);
    EXPECT_EQ(device.GetPresetHeader(5).GetName(), "Slot 6");
    EXPECT_TRUE(device.IsPresetUsed(0));
    EXPECT_FALSE(device.IsPresetUsed(1));
    EXPECT_TRUE(device.IsPresetUsed(40)); // slots 30-99 keep theirs
    EXPECT_FALSE(device.IsPresetUsed(41));
}

TEST_F(KoraFilesFixture, ALibraryUsedFlagIsAnyByteButZero)
{
    CFilesKora& device = AddKora();
    Bytes file = KoraLibraryFile({});
    // One flag byte per slot follows the first 8 bytes, so index 2 is slot 3. Its record is in the
    // file even though the slot was written as unused.
    file[8 + 2] = 7; // slot 3
    WriteBytes("a.koralib", file);
    ASSERT_TRUE(device.LoadLibraryFile(PathOf("a.koralib")));
    EXPECT_TRUE(device.IsPresetUsed(2));
    EXPECT_EQ(device.TransferTotal(), 4u);
}

TEST_F(KoraFilesFixture, ARefusedLibraryChangesNothing)
{
    struct SCase {
        const char* what;
        Bytes file;
        uint32_t firmware;
        std::vector<std::string> boxes;
    };
    Bytes version2 = KoraLibraryFile({1});
    // Low byte of the little-endian version word, which turns version 1 into 2.
    version2[4] = 2;
    Bytes cut = KoraLibraryFile({1});
    cut.resize(cut.size() - 100);
    // Slot 1 is good and slot 3 is not, so the load must check every used slot before it stores or
    // sends the first. Unused slot 2 still takes up its records, which puts slot 3 at 108 + 2 *
    // 5060 = 10228.
    Bytes badSlot3 = KoraLibraryFile({1, 3});
    {
        // Slot 3's input A band 1 gets an unknown type.
        const std::size_t slot3 = 8 + 100 + 2 * (kHeaderRecord + kSettingsRecord);
        // Behind the header record come 4 bytes and twelve gain and delay records, then the input
        // bands. The type sits 16 bytes into a band.
        const std::size_t band = slot3 + kHeaderRecord + 4 + 12 * (kGainRecord + kDelayRecord);
        PutU32LE(badSlot3.data() + band + 16, 999);
    }
    // A library with no used slot also returns false, but without a box. Taking it as valid would
    // delete all thirty slots.
    const std::vector<SCase> cases = {
        {"another version", version2, 0, {"Load Failed - Unrecognised file version"}},
        {"cut short", cut, 0, {"Load Failed - Library file corrupt"}},
        {"slot 3 invalid", badSlot3, 0, {"Load Failed - Library file corrupt"}},
        {"locks on 600371", KoraLibraryFile({2}, {.outputLock = 0x80}), 600371,
         {"Cannot load locked settings into this firmware version - update firmware to latest version"}},
        {"no slot used", KoraLibraryFile({}), 0, {}},
    };
    for (const SCase& c : cases) {
        CFilesKora& device = AddKora(c.firmware);
        // A used slot that the files leave unused. It would be deleted if a refused library were
        // carried out even in part.
        device.SetPresetUsed(4, true);
        window.boxes.clear();
        WriteBytes("r.koralib", c.file);
        EXPECT_FALSE(device.LoadLibraryFile(PathOf("r.koralib"))) << c.what;
        EXPECT_EQ(Boxes(), c.boxes) << c.what;
        EXPECT_TRUE(device.sent.empty()) << c.what;
        EXPECT_TRUE(device.IsPresetUsed(4)) << c.what;
        EXPECT_FALSE(device.IsPresetUsed(0)) << c.what;
        EXPECT_EQ(device.GetPresetHeader(0).GetName(), "Preset 1") << c.what;
    }
}

TEST_F(KoraFilesFixture, LocksLoadIntoFirmwareThatTakesThem)
{
    // The counterpart of the 600371 case above: the same locked library, one firmware number
    // higher, must load.
    CFilesKora& device = AddKora(600372);
    WriteBytes("l.koralib", KoraLibraryFile({2}, {.outputLock = 0x80}));
    EXPECT_TRUE(device.LoadLibraryFile(PathOf("l.koralib")));
    EXPECT_TRUE(device.GetPresetSettings(1).HasLockedParameters());
}

// --- Output channel files ---------------------------------------------------------------

TEST_F(KoraFilesFixture, AnOutputChannelFileReachesEveryLinkedOutputAndSendsBlocksOnce)
{
    CFilesKora& device = AddKora();
    // 0x07 links the first three outputs, channels 4 to 6, and each of them carries the full mask.
    for (int c = 4; c <= 6; ++c)
        device.GetCurrentHeader().linkMasks[c] = 0x07;
    WriteBytes("o.koraopc", KoraOutputChannelFile(1500));
    device.LoadOutputChannelFile(4, PathOf("o.koraopc"));
    EXPECT_TRUE(Boxes().empty());
    const CKoraSettings& s = device.GetCurrentSettings();
    // Comparing with reached tests both directions at once: the linked outputs must have the
    // file's values and the other five must not.
    for (int c = 4; c < 12; ++c) {
        const bool reached = c <= 6;
        EXPECT_EQ(s.gains[c].GetSettings().gain == -300, reached) << c;
        EXPECT_EQ(s.outputBands[CKoraSettings::OutputBand(c - 4, 2)].GetSettings().frequency == 60200u, reached) << c;
        EXPECT_EQ(s.outputHighPass[c - 4].GetSettings().type == 106, reached) << c;
    }
    // Three sends in all, not three for each of the three linked outputs.
    EXPECT_EQ(device.sent, (std::vector<Send>{{126, 0, 1}, {126, 0, 2}, {126, 0, 3}}));
}

TEST_F(KoraFilesFixture, AFaultyOutputChannelFileChangesNothing)
{
    Bytes cut = KoraOutputChannelFile(1500);
    cut.resize(cut.size() - 20);
    Bytes badBand = KoraOutputChannelFile(1500);
    // The first band follows the 8 leading bytes and the gain, delay and limiter records; its type
    // is again 16 bytes in.
    PutU32LE(badBand.data() + 8 + kGainRecord + kDelayRecord + kLimiterRecord + 16, 999);
    Bytes version2 = KoraOutputChannelFile(1500);
    version2[4] = 2;
    // The flag tells whether a box is expected. Another version is turned down silently here,
    // unlike in preset and library files.
    for (const auto& [what, file, box] : std::vector<std::tuple<const char*, Bytes, bool>>{
             {"cut short", cut, true}, {"a band out of range", badBand, true}, {"another version", version2, false}}) {
        CFilesKora& device = AddKora();
        const CKoraSettings before = device.GetCurrentSettings();
        window.boxes.clear();
        WriteBytes("f.koraopc", file);
        device.LoadOutputChannelFile(4, PathOf("f.koraopc"));
        EXPECT_EQ(Boxes(), box ? std::vector<std::string>{"Load Failed - Settings file corrupt"}
                               : std::vector<std::string>{})
            << what;
        EXPECT_TRUE(device.GetCurrentSettings() == before) << what;
        EXPECT_TRUE(device.sent.empty()) << what;
    }
}

} // namespace
