/*
 * Saves preset files of several kinds, damages some or builds them byte by byte, loads them into a
 * recording device and checks what changed. A good load must replace header and settings and queue
 * the whole-preset sends; a refused file must show a single box and leave the device and its queue
 * as they were. The device is therefore given values that differ from the file before a load, and
 * boxes are emptied between rounds so that a check sees just the latest one.
 */
#include <functional>

#include <gtest/gtest.h>

#include "devices/proc4x8/PresetFiles4x8.h"
#include "tests/proc4x8/FileBytes.h"
#include "tests/selva/RecordingSelva.h"

namespace {

constexpr const char* kCorrupt = "Load Failed - Settings file corrupt";
constexpr const char* kUnrecognised = "Load Failed - Unrecognised file version";
constexpr const char* kWrongPassword = "Load Failed - Password incorrect";

// The offset of input A band 1's type inside a preset file: archive word,
// header, settings version, 12 channels of gain and delay, then 4 words.
constexpr std::size_t kInputBand1Type = 4 + 260 + 4 + 12 * 31 + 4 + 12;

} // namespace

TEST_F(SelvaFilesFixture, PresetFileRoundTripRunsTheAfterLoadSteps)
{
    CRecordingSelva& device = AddRecording();
    CFakeSelvaPanel& panel = GivePanel(device);
    Edit(device.GetCurrentSettings().gains[5], [](auto& g) { g.gain = -450; });
    device.GetCurrentHeader().SetName("Stage");
    ASSERT_TRUE(device.SavePresetFile(PathOf("a.selvapre")));
    // The exact size guards the file layout: a field added, dropped or resized in a record changes
    // it.
    EXPECT_EQ(ReadBytes("a.selvapre").size(), 39388u);

    const CSelvaSettings saved = device.GetCurrentSettings();
    // The state is moved away from the saved one first, so that the load has something to restore.
    // It must also clear the EQ defeat set here and take the preset number from 0x85 to 0.
    Edit(device.GetCurrentSettings().gains[5], [](auto& g) { g.gain = 0; });
    device.GetCurrentHeader().SetName("Other");
    device.SetEqDefeat(2, true, 0x3F);
    device.GetInfo().currentPreset = 0x85;
    window.sent.clear();

    device.LoadPresetFile(PathOf("a.selvapre"));

    EXPECT_EQ(device.GetCurrentSettings(), saved);
    EXPECT_EQ(device.GetCurrentHeader().GetName(), "Stage");
    EXPECT_FALSE(device.IsEqDefeated(2));
    EXPECT_EQ(device.GetEqDefeatWord(2), 0);
    EXPECT_EQ(device.Commands(), kWholePresetSends);
    EXPECT_EQ(device.GetInfo().currentPreset, 0);
    EXPECT_EQ(panel.graphInvalidations, 1);
    ASSERT_EQ(window.sent.size(), 1u);
    EXPECT_EQ(window.sent[0].message, UWM_REDRAW_PANEL);
    EXPECT_TRUE(window.boxes.empty());
}

TEST_F(SelvaFilesFixture, ARefusedPresetFileChangesAndSendsNothing)
{
    CRecordingSelva& source = AddRecording(41);
    ASSERT_TRUE(source.SavePresetFile(PathOf("good.selvapre")));
    const Bytes good = ReadBytes("good.selvapre");

    struct SCase {
        const char* what;
        Bytes bytes;
    };
    Bytes badType = good;
    // The offset works out as 4 + 260 + 4 + 372 + 4 + 12 = 656. Just this word is spoilt, so the
    // refusal must come from the type's value and not from the file's length.
    PutU32LE(badType.data() + kInputBand1Type, 50);
    // The short file lacks its last 30 bytes, so most of it can be read before the end is missed;
    // settings copied in along the way would differ from before.
    std::vector<SCase> cases = {
        {"PEQ type out of range", badType},
        {"cut short", Bytes(good.begin(), good.end() - 30)},
        {"empty", Bytes{}},
    };
    CRecordingSelva& device = AddRecording(42);
    // The file holds another gain here, so a load that slipped through would overwrite -999 and be
    // noticed.
    Edit(device.GetCurrentSettings().gains[0], [](auto& g) { g.gain = -999; });
    device.GetInfo().currentPreset = 7;
    const CSelvaSettings before = device.GetCurrentSettings();
    for (const SCase& c : cases) {
        WriteBytes("bad.selvapre", c.bytes);
        window.boxes.clear();
        device.LoadPresetFile(PathOf("bad.selvapre"));
        EXPECT_EQ(Boxes(), std::vector<std::string>{kCorrupt}) << c.what;
        EXPECT_EQ(device.GetCurrentSettings(), before) << c.what;
        EXPECT_TRUE(device.queued.empty()) << c.what;
        EXPECT_EQ(device.GetInfo().currentPreset, 7) << c.what;
    }
    window.boxes.clear();
    device.LoadPresetFile(PathOf("missing.selvapre"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{kCorrupt});
    EXPECT_TRUE(device.queued.empty());
}

TEST_F(SelvaFilesFixture, LockedFileKeepsItsMarksOrUnlocksWithThePassword)
{
    CRecordingSelva& device = AddRecording();
    CSelvaPresetHeader header = device.GetCurrentHeader();
    header.SetName("Locked");
    // Name and lock mark go into copies handed to the save, not into the device, so finding them
    // there later proves that the load brought them.
    auto settings = std::make_unique<CSelvaSettings>(device.GetCurrentSettings());
    Edit(settings->gains[6], [](auto& g) { g.lock = 0x81; });
    ASSERT_TRUE(device.SaveLockedPresetFile(PathOf("l.selvalpre"), header, *settings, "Sesame"));

    AnswerPassword("never asked");
    device.LoadLockedPresetFile(PathOf("l.selvalpre"));
    EXPECT_EQ(passwordAsked, 0);
    EXPECT_EQ(device.GetCurrentHeader().GetName(), "Locked");
    EXPECT_EQ(device.GetCurrentSettings().gains[6].GetSettings().lock, 0x81) << "marks kept";
    EXPECT_EQ(device.Commands(), kWholePresetSends);

    struct SCase {
        std::optional<std::string> typed;
        std::vector<std::string> boxes;
        bool loads;
    };
    // The order matters: the two refusals come first and the successful load last, because the
    // checks after the loop look at the state it leaves. The wrong password differs from the right
    // one in its last letter, and a cancelled question shows no box.
    for (const SCase& c : {SCase{"Sesamf", {kWrongPassword}, false}, SCase{std::nullopt, {}, false},
                           SCase{"Sesame", {}, true}}) {
        device.GetCurrentHeader().SetName("Before");
        device.Forget();
        window.boxes.clear();
        passwordAsked = 0;
        AnswerPassword(c.typed);
        device.LoadLockedPresetFileUnlocked(PathOf("l.selvalpre"));
        EXPECT_EQ(passwordAsked, 1);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(device.GetCurrentHeader().GetName(), c.loads ? "Locked" : "Before");
        EXPECT_EQ(device.queued.empty(), !c.loads);
    }
    EXPECT_EQ(device.GetCurrentSettings().gains[6].GetSettings().lock, 0) << "unlocked";
    EXPECT_FALSE(device.GetCurrentSettings().HasLockedParameters());
}

TEST_F(SelvaFilesFixture, LockedVersion1FileUnlocksWithItsBase64Password)
{
    CRecordingSelva& device = AddRecording();
    CRecordBytes b;
    // A version 1 file is put together by hand here: the second word is the file version, and the
    // fourth counts the eight Base64 characters that follow, not the six letters typed.
    b.U32(1).U32(1).U32(1).U32(8).Text("U2VzYW1l", 8);
    b.U32(4);
    HeaderCommon(b, "Version one");
    HeaderLinks(b);
    b.Repeat(0, 16);
    CXPArchive records;
    CSelvaSettings settings = device.GetCurrentSettings();
    Edit(settings.limiters[0], [](auto& l) { l.lock = 0x81; });
    settings.Serialize(records);
    b.Append(RecordWritten(records));
    WriteBytes("v1.selvalpre", b.bytes);

    AnswerPassword("Sesamf");
    device.LoadLockedPresetFileUnlocked(PathOf("v1.selvalpre"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{kWrongPassword});
    EXPECT_TRUE(device.queued.empty());

    window.boxes.clear();
    AnswerPassword("Sesame");
    device.LoadLockedPresetFileUnlocked(PathOf("v1.selvalpre"));
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_EQ(device.GetCurrentHeader().GetName(), "Version one");
    EXPECT_FALSE(device.GetCurrentSettings().HasLockedParameters());

    // The same file is read again by the other reader, which shows that unlocking changed the
    // loaded settings and left the marks in the file alone.
    device.Forget();
    device.LoadLockedPresetFile(PathOf("v1.selvalpre"));
    EXPECT_TRUE(device.GetCurrentSettings().HasLockedParameters()) << "the locks-kept reader keeps them";
}

TEST_F(SelvaFilesFixture, LockedFilesOfUnknownVersionOrHashAreRefusedByBothReaders)
{
    CRecordingSelva& device = AddRecording();
    CSelvaPresetHeader header = device.GetCurrentHeader();
    auto settings = std::make_unique<CSelvaSettings>(device.GetCurrentSettings());
    ASSERT_TRUE(device.SaveLockedPresetFile(PathOf("l.selvalpre"), header, *settings, "x"));
    const Bytes good = ReadBytes("l.selvalpre");
    Bytes version3 = good;
    // Byte 4 is the file version, after the archive word. Byte 12, changed below, lies in the
    // 68-byte verifier that starts at byte 8.
    PutU32LE(version3.data() + 4, 3);
    Bytes hash = good;
    PutU32LE(hash.data() + 12, 9);
    // The right password stands ready, so a refusal cannot be due to it, and the count of 0 at the
    // end shows that none of the four loads asked for it.
    AnswerPassword("x");
    for (const Bytes& bytes : {version3, hash}) {
        WriteBytes("bad.selvalpre", bytes);
        for (bool unlock : {false, true}) {
            window.boxes.clear();
            if (unlock)
                device.LoadLockedPresetFileUnlocked(PathOf("bad.selvalpre"));
            else
                device.LoadLockedPresetFile(PathOf("bad.selvalpre"));
            EXPECT_EQ(Boxes(), std::vector<std::string>{kUnrecognised});
            EXPECT_TRUE(device.queued.empty());
        }
    }
    EXPECT_EQ(passwordAsked, 0);
}

TEST_F(SelvaFilesFixture, APresetFileWithARecordOfUnknownVersionIsRefusedWhole)
{
    CRecordingSelva& source = AddRecording(41);
    ASSERT_TRUE(source.SavePresetFile(PathOf("s.selvapre")));
    CSelvaPresetHeader header = source.GetCurrentHeader();
    auto settings = std::make_unique<CSelvaSettings>(source.GetCurrentSettings());
    ASSERT_TRUE(source.SaveLockedPresetFile(PathOf("s.selvalpre"), header, *settings, "pw"));

    // The header record follows the archive word, or in a locked file the
    // file version and the 68-byte verifier; the settings follow its 260.
    using Load = std::function<void(CRecordingSelva&, const CString&)>;
    struct SKind {
        const char* what;
        Bytes file;
        std::size_t header;
        uint32_t headerVersion, settingsVersion;
        Load load;
    };
    const SKind kinds[] = {
        {"preset", ReadBytes("s.selvapre"), 4, 4, 4, [](auto& d, const CString& p) { d.LoadPresetFile(p); }},
        {"locked, locks kept", ReadBytes("s.selvalpre"), 76, 4, 4,
         [](auto& d, const CString& p) { d.LoadLockedPresetFile(p); }},
        {"locked, unlocked", ReadBytes("s.selvalpre"), 76, 4, 4,
         [](auto& d, const CString& p) { d.LoadLockedPresetFileUnlocked(p); }},
        {"first generation", KoraPresetFile("Kora"), 4, 3, 2,
         [](auto& d, const CString& p) { d.LoadKoraPresetFile(p); }},
    };
    AnswerPassword("pw");
    CRecordingSelva& device = AddRecording(42);
    // These three marks would show a load that got through, even one that took just the header.
    Edit(device.GetCurrentSettings().gains[0], [](auto& g) { g.gain = -999; });
    device.GetCurrentHeader().SetName("Mine");
    device.GetInfo().currentPreset = 0x87;
    const CSelvaSettings before = device.GetCurrentSettings();
    for (const SKind& kind : kinds) {
        // The settings record starts 260 bytes after the header record: at 264 in a preset, where
        // the header is at 4, and at 336 in a locked file, where it is at 4 + 4 + 68 = 76.
        const std::pair<std::size_t, uint32_t> records[] = {{kind.header, kind.headerVersion},
                                                            {kind.header + 260, kind.settingsVersion}};
        for (const auto& [offset, version] : records) {
            // A fresh copy per round keeps the other record valid. With a good header and a bad
            // settings record, the name Mine shows that the header was not taken over before the
            // settings were accepted.
            Bytes bytes = kind.file;
            // Finding the expected version confirms that the offset points at a version word;
            // otherwise the patch could spoil some other field and be refused for the wrong
            // reason.
            ASSERT_EQ(GetU32LE(bytes.data() + offset), version) << kind.what << " at " << offset;
            PutU32LE(bytes.data() + offset, 5);
            WriteBytes("later", bytes);
            window.boxes.clear();
            kind.load(device, PathOf("later"));
            EXPECT_EQ(Boxes(), std::vector<std::string>{kUnrecognised}) << kind.what << " at " << offset;
            EXPECT_TRUE(device.queued.empty()) << kind.what << " at " << offset;
            EXPECT_TRUE(device.GetCurrentSettings() == before) << kind.what << " at " << offset;
            EXPECT_EQ(device.GetCurrentHeader().GetName(), "Mine") << kind.what << " at " << offset;
            EXPECT_EQ(device.GetInfo().currentPreset, 0x87) << kind.what << " at " << offset;
        }
    }
    EXPECT_EQ(passwordAsked, 0) << "refused before the password is asked";
}
