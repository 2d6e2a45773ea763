// The preferences record of "AppPrefs.dat", against bytes written out by hand.
#include <gtest/gtest.h>

#include "core/system/AppPreferences.h"
#include "core/system/Core.h"
#include "core/codec/TextHelpers.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeMainWindow.h"

namespace {

// The fields up to the placement of a record of this version: autosave 5,
// load last file 1, check for updates 0, the placement {flags 2, show
// command 1, maximised (-8, -8), minimised (-1, -1), normal {10, 20, 810, 620}}.
Bytes RecordHead(uint8_t version)
{
    return Hex({version, 0, 0, 0,              // record version
                0x05, 0, 0, 0,                 // autosave minutes
                0x01, 0, 0, 0,                 // load last file
                0x00, 0, 0, 0,                 // check for updates
                0x01, 0, 0, 0,                 // placement record version
                0x02, 0, 0, 0,                 // flags
                0x01, 0, 0, 0,                 // show command
                0x01, 0, 0, 0,                 // maximised position record version
                0xF8, 0xFF, 0xFF, 0xFF,        // x -8
                0xF8, 0xFF, 0xFF, 0xFF,        // y -8
                0x01, 0, 0, 0,                 // minimised position record version
                0xFF, 0xFF, 0xFF, 0xFF,        // x -1
                0xFF, 0xFF, 0xFF, 0xFF,        // y -1
                0x01, 0, 0, 0,                 // normal rectangle record version
                0x0A, 0, 0, 0,                 // left 10
                0x2A, 0x03, 0, 0,              // right 810
                0x14, 0, 0, 0,                 // top 20
                0x6C, 0x02, 0, 0});            // bottom 620
}

CAppPreferences Arranged()
{
    CAppPreferences prefs;
    prefs.autosaveMinutes = 5;
    prefs.loadLastFile = 1;
    prefs.checkForUpdates = 0;
    prefs.placement.flags = 2;
    prefs.placement.showCommand = 1;
    prefs.placement.maximisedPosition = CPointValue(-8, -8);
    prefs.placement.normalRect = CRectangle(10, 20, 810, 620);
    return prefs;
}

} // namespace

TEST(AppPreferences, TheRecordIsWrittenAsVersion7In88Bytes)
{
    CAppPreferences prefs = Arranged();
    prefs.qAsBandwidth = 1;
    prefs.goOnlineMode = CAppPreferences::kGoOnlineSend;
    prefs.delayUnits = 2;
    prefs.textBoxesAsFaders = 0;
    prefs.showFirControls = 1;
    prefs.showGlobalMute = 0;
    CXPArchive ar;
    ASSERT_TRUE(prefs.Serialize(ar));
    const Bytes expected = Concat({Hex({0x01, 0, 0, 0}), // archive version
                                   RecordHead(7),
                                   Hex({0x01,            // Q as bandwidth
                                        0x01, 0, 0, 0,   // go-online mode: send
                                        0x02, 0, 0, 0,   // delay units: feet
                                        0x00,            // text boxes as faders
                                        0x01,            // show FIR controls
                                        0x00})});        // show global mute
    ASSERT_EQ(expected.size(), 88u);
    EXPECT_EQ(Written(ar), expected);
}

TEST(AppPreferences, OlderVersionsGiveTheDefaultsOfWhatTheyLackAndOthersChangeNothing)
{
    struct SCase {
        const char* what;
        Bytes record;
        bool read;
        uint8_t qAsBandwidth;
        uint32_t goOnlineMode;
        uint32_t delayUnits;
        uint8_t textBoxesAsFaders;
        uint8_t showFirControls;
        uint8_t showGlobalMute;
    };
    const std::vector<SCase> cases = {
        {"version 1", RecordHead(1), true, 0, 2, 0, 1, 0, 1},
        {"version 3", Concat({RecordHead(3), Hex({0x01, 0x00, 0, 0, 0})}), true, 1, 0, 0, 1, 0, 1},
        {"version 5", Concat({RecordHead(5), Hex({0x01, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x00})}), true, 1, 1, 1, 0, 0, 1},
        {"version 7",
         Concat({RecordHead(7), Hex({0x01, 0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x00, 0x01, 0x00})}), true, 1, 1, 2, 0, 1, 0},
        {"version 7 cut short", Concat({RecordHead(7), Hex({0x01, 0x01, 0, 0})}), false, 0, 2, 0, 1, 0, 1},
        {"version 8", Concat({RecordHead(8), Hex({0x01, 0x01, 0, 0, 0, 0x02, 0, 0, 0, 0, 1, 0})}), false, 0, 2, 0, 1,
         0, 1},
        {"version 0", RecordHead(0), false, 0, 2, 0, 1, 0, 1},
        {"a placement of another version", [] {
             Bytes record = RecordHead(7);
             record[16] = 2;
             return Concat({record, Hex({0x01, 0x01, 0, 0, 0, 0x02, 0, 0, 0, 0, 1, 0})});
         }(),
         false, 0, 2, 0, 1, 0, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = Concat({Hex({0x01, 0, 0, 0}), c.record});
        CXPArchive ar(file.data(), file.size());
        CAppPreferences prefs;
        EXPECT_EQ(prefs.Serialize(ar), c.read);
        const CAppPreferences expected = c.read ? Arranged() : CAppPreferences();
        EXPECT_EQ(prefs.autosaveMinutes, expected.autosaveMinutes);
        EXPECT_EQ(prefs.loadLastFile, expected.loadLastFile);
        EXPECT_EQ(prefs.checkForUpdates, expected.checkForUpdates);
        EXPECT_EQ(prefs.placement, expected.placement);
        EXPECT_EQ(prefs.qAsBandwidth, c.qAsBandwidth);
        EXPECT_EQ(prefs.goOnlineMode, c.goOnlineMode);
        EXPECT_EQ(prefs.delayUnits, c.delayUnits);
        EXPECT_EQ(prefs.textBoxesAsFaders, c.textBoxesAsFaders);
        EXPECT_EQ(prefs.showFirControls, c.showFirControls);
        EXPECT_EQ(prefs.showGlobalMute, c.showGlobalMute);
    }
}

TEST(AppPreferences, ARecordOfANewerVersionSaysSoAndTheCoreWritesItsFile)
{
    CFamilyRegistry registry;
    CCore core(registry);
    CFakeMainWindow window;
    core.SetMainWindow(&window);
    const Bytes file = Concat({Hex({0x01, 0, 0, 0}), RecordHead(8)});
    CXPArchive ar(file.data(), file.size());
    EXPECT_FALSE(core.GetPreferences().Serialize(ar));
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Cannot open file (probably created in a more recent version)");
    EXPECT_FALSE(window.boxes[0].okCancel);

    CTempDir folder;
    const std::filesystem::path path = folder.Path() / "AppPrefs.dat";
    core.GetPreferences() = Arranged();
    core.GetPreferences().placement = Arranged().placement; // assignment keeps the placement
    EXPECT_TRUE(core.SaveAppPreferences(Utf8ToCString(path.string())));
    const Bytes saved = ReadFileBytes(path);
    ASSERT_EQ(saved.size(), 88u);
    EXPECT_EQ(Bytes(saved.begin() + 4, saved.begin() + 76), RecordHead(7));
    EXPECT_FALSE(core.SaveAppPreferences(Utf8ToCString((folder.Path() / "missing" / "AppPrefs.dat").string())));
    EXPECT_FALSE(core.SaveAppPreferences(CString()));
    core.SetMainWindow(nullptr);
}

TEST(AppPreferences, AssignmentCopiesEverySettingButThePlacement)
{
    CAppPreferences target;
    const CWindowPlacementInfo kept = target.placement;
    target = Arranged();
    EXPECT_EQ(target.autosaveMinutes, 5u);
    EXPECT_EQ(target.loadLastFile, 1u);
    EXPECT_EQ(target.placement, kept);
    const CAppPreferences copy(Arranged());
    EXPECT_EQ(copy.placement, Arranged().placement);
}
