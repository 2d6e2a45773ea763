// The preferences dialog, the Application Settings command around it and
// the preferences file as start-up reads it.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/codec/TextHelpers.h"
#include "core/codec/WholeFile.h"
#include "core/system/Core.h"
#include "shell/AppPreferencesFile.h"
#include "shell/ApplicationPrefsDlg.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/ByteHelpers.h"

namespace {

// Checks the application preferences from three sides: the dialog's widgets, the CAppPreferences
// record behind them and the bytes of AppPrefs.dat. The dialog tests give a record to
// CApplicationPrefsDlg and read it back through GetPreferences after DoModal. The command tests
// call the dispatcher's OnApplicationSettings and then look at the core, timers, panels, updater
// and file, while the loading test goes the other way, from written bytes to the record. Widgets
// are found by number, and CScopedDialogAnswer plays the user, so it has to be in place before the
// dialog is run.
template <class T>
T* Control(const CApplicationPrefsDlg& dialog, int id)
{
    // The lookup is by Qt object name, which the dialog sets to the decimal id, and by type, so a
    // wrong T gives null just as a wrong id does. EXPECT_NE records the failure but lets the
    // caller go on with that null.
    T* control = dialog.GetDialog()->findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Radio buttons are looked up first, without recording a failure, so one helper serves both kinds;
// an id that is no radio button has to be a check box.
bool Checked(const CApplicationPrefsDlg& dialog, int id)
{
    if (auto* radio = dialog.GetDialog()->findChild<QRadioButton*>(QString::number(id)))
        return radio->isChecked();
    return Control<QCheckBox>(dialog, id)->isChecked();
}

void Click(const CApplicationPrefsDlg& dialog, int id)
{
    // QAbstractButton covers check boxes, radio buttons and push buttons alike, so the same call
    // toggles an option or presses Save or Cancel. click() has no effect on a disabled button,
    // which the test of the greyed update box relies on.
    dialog.GetDialog()->findChild<QAbstractButton*>(QString::number(id))->click();
}

// Answers the dialog by running `act` on it, then pressing the button.
class CScopedDialogAnswer
{
public:
    // An empty act is allowed and means that the button is pressed on the dialog as it opened.
    CScopedDialogAnswer(std::function<void(CApplicationPrefsDlg&)> act, int button = IDOK)
    {
        // The hook captures this for the run count, so it must not outlast the object. The
        // destructor sets the hook that was there before, which also lets scopes nest.
        m_previous = CApplicationPrefsDlg::SetModalHook([act, button, this](CApplicationPrefsDlg& dialog) {
            ++runs;
            if (act)
                act(dialog);
            Click(dialog, button);
            // The answer is taken from the dialog's own result, not from the button asked for, so
            // a Save button that failed to accept the dialog would come back as IDCANCEL.
            return dialog.GetDialog()->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
    }
    ~CScopedDialogAnswer() { CApplicationPrefsDlg::SetModalHook(m_previous); }
    int runs = 0;

private:
    CApplicationPrefsDlg::ModalHook m_previous;
};

// Every field set here except checkForUpdates differs from its default, so a control that ignored
// its field would be noticed. The placement keeps its default.
CAppPreferences Arranged()
{
    CAppPreferences prefs;
    // Not one of the combo box's intervals, so the box falls back to its first item, "1".
    prefs.autosaveMinutes = 3;
    prefs.loadLastFile = 1;
    prefs.checkForUpdates = 1;
    prefs.qAsBandwidth = 1;
    prefs.textBoxesAsFaders = 0;
    prefs.showFirControls = 1;
    prefs.showGlobalMute = 0;
    prefs.delayUnits = 1;
    prefs.goOnlineMode = 0;
    return prefs;
}

// "AppPrefs.dat" from the preferences table: archive version 1, the record
// version, autosave 5, load last file 1, check for updates 0 and the
// placement {flags 2, show command 1, maximised (-8, -8), minimised (-1, -1),
// normal {10, 20, 810, 620}}; then the tail the version has.
Bytes PrefsFile(uint8_t version, const Bytes& tail)
{
    // Nineteen little-endian 32-bit numbers, 76 bytes in all, so the tail begins at offset 76. The
    // rectangle is stored as left, right, top, bottom, unlike the constructor's left, top, right,
    // bottom: 0x032A is 810 and 0x026C is 620.
    return Concat({Hex({0x01, 0, 0, 0,             // archive version
                        version, 0, 0, 0,          // record version
                        0x05, 0, 0, 0,             // autosave minutes
                        0x01, 0, 0, 0,             // load last file
                        0x00, 0, 0, 0,             // check for updates
                        0x01, 0, 0, 0,             // placement version
                        0x02, 0, 0, 0,             // flags
                        0x01, 0, 0, 0,             // show command
                        0x01, 0, 0, 0,             // maximised position version
                        0xF8, 0xFF, 0xFF, 0xFF,    // x -8
                        0xF8, 0xFF, 0xFF, 0xFF,    // y -8
                        0x01, 0, 0, 0,             // minimised position version
                        0xFF, 0xFF, 0xFF, 0xFF,    // x -1
                        0xFF, 0xFF, 0xFF, 0xFF,    // y -1
                        0x01, 0, 0, 0,             // normal rectangle version
                        0x0A, 0, 0, 0,             // left 10
                        0x2A, 0x03, 0, 0,          // right 810
                        0x14, 0, 0, 0,             // top 20
                        0x6C, 0x02, 0, 0}),        // bottom 620
                   tail});
}

void WriteFile(const CString& path, const Bytes& bytes)
{
    // Truncating keeps the end of a longer earlier file from surviving behind a short one, and
    // empty bytes leave a file of length zero. The stream closes on return, so the bytes are there
    // for the load that follows.
    std::ofstream out(StringFromCString(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ApplicationPrefsDlgTest : public GuiTest
{
};

} // namespace

TEST_F(ApplicationPrefsDlgTest, EveryControlShowsItsField)
{
    // The first two cases name all thirteen check boxes and radio buttons between their two lists;
    // the third names just the ones it is about.
    struct SCase {
        const char* what;
        CAppPreferences prefs;
        std::vector<int> checked;
        std::vector<int> unchecked;
        int comboItem;
        bool comboEnabled;
    };
    CAppPreferences defaults;
    CAppPreferences others = Arranged();
    // The last interval, item 4 of the combo box.
    others.autosaveMinutes = 20;
    others.loadLastFile = 2; // checked only for 1
    others.checkForUpdates = 0;
    others.delayUnits = 7;   // anything else is feet
    others.goOnlineMode = 9; // and ask
    // Check boxes: 1015 load last file, 1016 autosave, 1018 updates, 1019 Q as bandwidth, 1161
    // text boxes as faders, 1691 FIR controls, 1743 global mute. Radio buttons: 1202 to 1204 are
    // delay units 0, 1 and the rest; 1020 to 1022 are online modes 0, 1 and the rest.
    const std::vector<SCase> cases = {
        {"arranged, autosave 3", Arranged(), {1015, 1016, 1018, 1019, 1691, 1203, 1020},
         {1161, 1743, 1202, 1204, 1021, 1022}, 0, true},
        {"defaults", defaults, {1018, 1161, 1743, 1202, 1022}, {1015, 1016, 1019, 1691, 1203, 1204, 1020, 1021}, 0,
         false},
        {"the rest", others, {1016, 1204, 1022}, {1015, 1018, 1202, 1203, 1020, 1021}, 4, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CApplicationPrefsDlg dialog(c.prefs);
        for (int id : c.checked)
            EXPECT_TRUE(Checked(dialog, id)) << id;
        for (int id : c.unchecked)
            EXPECT_FALSE(Checked(dialog, id)) << id;
        auto* combo = Control<QComboBox>(dialog, 1017);
        EXPECT_EQ(combo->currentIndex(), c.comboItem);
        EXPECT_EQ(combo->isEnabled(), c.comboEnabled);
    }
    // The defaults have autosave 0, so 1016 starts unchecked and the combo box disabled; the first
    // click enables it and the second disables it again.
    CApplicationPrefsDlg dialog(defaults);
    auto* combo = Control<QComboBox>(dialog, 1017);
    EXPECT_EQ(combo->itemText(0), "1");
    EXPECT_EQ(combo->itemText(4), "20");
    EXPECT_EQ(dialog.GetDialog()->windowTitle(), "Application Preferences");
    Click(dialog, 1016);
    EXPECT_TRUE(combo->isEnabled());
    Click(dialog, 1016);
    EXPECT_FALSE(combo->isEnabled());
}

TEST_F(ApplicationPrefsDlgTest, SaveReadsEveryControlBackAndCancelDropsTheCopy)
{
    CAppPreferences arranged = Arranged();
    // Differs from the default of 3. No control shows the placement, so the comparison below
    // proves that the dialog carries it through unchanged.
    arranged.placement.showCommand = 1;
    {
        // Saved as shown: autosave 3 comes back as 1.
        CScopedDialogAnswer answer({});
        CApplicationPrefsDlg dialog(arranged);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        const CAppPreferences& saved = dialog.GetPreferences();
        EXPECT_EQ(saved.autosaveMinutes, 1u);
        EXPECT_EQ(saved.loadLastFile, 1u);
        EXPECT_EQ(saved.checkForUpdates, 1u);
        EXPECT_EQ(saved.qAsBandwidth, 1);
        EXPECT_EQ(saved.textBoxesAsFaders, 0);
        EXPECT_EQ(saved.showFirControls, 1);
        EXPECT_EQ(saved.showGlobalMute, 0);
        EXPECT_EQ(saved.delayUnits, 1u);
        EXPECT_EQ(saved.goOnlineMode, 0u);
        EXPECT_EQ(saved.placement, arranged.placement);
    }
    {
        // Every control changed.
        CScopedDialogAnswer answer([](CApplicationPrefsDlg& dialog) {
            // 1016 is left out on purpose: clicking it would switch autosave off and save 0
            // instead of the 10 of item 3. Clicking 1204 and 1021 also unchecks 1203 and 1020, the
            // other choices of their groups.
            for (int id : {1015, 1018, 1019, 1161, 1691, 1743, 1204, 1021})
                Click(dialog, id);
            Control<QComboBox>(dialog, 1017)->setCurrentIndex(3);
        });
        CApplicationPrefsDlg dialog(Arranged());
        EXPECT_EQ(dialog.DoModal(), IDOK);
        const CAppPreferences& saved = dialog.GetPreferences();
        EXPECT_EQ(saved.autosaveMinutes, 10u);
        EXPECT_EQ(saved.loadLastFile, 0u);
        EXPECT_EQ(saved.checkForUpdates, 0u);
        EXPECT_EQ(saved.qAsBandwidth, 0);
        EXPECT_EQ(saved.textBoxesAsFaders, 1);
        EXPECT_EQ(saved.showFirControls, 0);
        EXPECT_EQ(saved.showGlobalMute, 1);
        EXPECT_EQ(saved.delayUnits, 2u);
        EXPECT_EQ(saved.goOnlineMode, 1u);
    }
    {
        // Autosave unchecked saves 0; with no item chosen the old value stays.
        CScopedDialogAnswer off([](CApplicationPrefsDlg& dialog) { Click(dialog, 1016); });
        CApplicationPrefsDlg dialog(Arranged());
        dialog.DoModal();
        EXPECT_EQ(dialog.GetPreferences().autosaveMinutes, 0u);
    }
    {
        CScopedDialogAnswer none([](CApplicationPrefsDlg& dialog) {
            Control<QComboBox>(dialog, 1017)->setCurrentIndex(-1);
        });
        CApplicationPrefsDlg dialog(Arranged());
        dialog.DoModal();
        // The record is the same as in the first block, which saved 1. The difference is that no
        // item is current here, so there is nothing to read and the 3 survives.
        EXPECT_EQ(dialog.GetPreferences().autosaveMinutes, 3u);
    }
    {
        // The record starts with qAsBandwidth 1 and the click unchecks the box, so a control read
        // back in spite of Cancel would show as 0.
        CScopedDialogAnswer cancel([](CApplicationPrefsDlg& dialog) { Click(dialog, 1019); }, IDCANCEL);
        CApplicationPrefsDlg dialog(Arranged());
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.GetPreferences().qAsBandwidth, 1);
    }
}

class ApplicationSettingsTest : public ShellTest
{
protected:
    CString PrefsPath() const { return CCore::GetAppPrefsPath(); }
    // Reads the file anew on each call, so it shows what is on disk now and not what the core
    // holds in memory.
    Bytes PrefsBytes() const { return ReadFileBytes(StringFromCString(PrefsPath())); }
    CFakeUpdater updater;
};

TEST_F(ApplicationSettingsTest, SaveWritesTheFileAndRearmsTheTimerRedrawsAndRefreshes)
{
    CTestDevice& device = AddDevice();
    CControlDialog& dialog = OpenDialog(device);
    // Put into the core before the command, because Save writes the whole record: the left edge 5
    // has to turn up in the file although the dialog never shows it.
    CWindowPlacementInfo placement;
    placement.showCommand = 1;
    placement.normalRect = CRectangle(5, 6, 700, 500);
    core->SetWindowPlacement(placement);
    dispatcher->StartTimers();
    // The opposite of the record's default of 1, so the box can only come up unchecked if it
    // follows the updater.
    updater.automatic = false;
    // Paints still waiting from opening the dialog have to run before the counters are cleared, or
    // they would be counted as the command's.
    Pump();
    ClearPaneCounts();
    PanelOf(device).ClearCounts();

    // Starts at the value the test rejects, so an answer that never ran fails too.
    bool updatesShown = true;
    {
        // Starting from the defaults this turns autosave on, picks item 2 (5 minutes), turns Q as
        // bandwidth on and turns global mute off.
        CScopedDialogAnswer answer([&](CApplicationPrefsDlg& prefs) {
            updatesShown = Checked(prefs, 1018);
            Click(prefs, 1016);
            Control<QComboBox>(prefs, 1017)->setCurrentIndex(2);
            Click(prefs, 1019);
            Click(prefs, 1743);
        });
        dispatcher->OnApplicationSettings(updater);
        EXPECT_EQ(answer.runs, 1);
    }
    EXPECT_FALSE(updatesShown); // the checker's own setting, not the file's
    EXPECT_EQ(updater.set, std::vector<bool>{false});
    EXPECT_EQ(core->GetPreferences().autosaveMinutes, 5u);
    EXPECT_EQ(core->GetPreferences().placement, placement);
    const Bytes file = PrefsBytes();
    // 76 bytes up to the end of the placement plus the 12 of a version 7 tail.
    ASSERT_EQ(file.size(), 88u);
    // Bytes 4 to 7 are the record version, 7, and bytes 8 to 11 the autosave minutes, 5.
    EXPECT_EQ(Bytes(file.begin() + 4, file.begin() + 12), Hex({7, 0, 0, 0, 5, 0, 0, 0}));
    EXPECT_EQ(Bytes(file.begin() + 60, file.begin() + 64), Hex({5, 0, 0, 0})); // the placement's left
    // The tail from offset 76 is Q (1 byte), online mode (4), delay units (4), text boxes, FIR
    // controls and global mute (1 each), which puts global mute at 87.
    EXPECT_EQ(file[76], 1); // Q as bandwidth
    EXPECT_EQ(file[87], 0); // global mute
    // Five minutes in milliseconds: 5 * 60 * 1000.
    EXPECT_EQ(dispatcher->GetTimers().GetTimerInterval(CMainMessageDispatcher::kAutosaveTimer), 300000u);
    EXPECT_EQ(PanelOf(device).fullRedraws, 1); // the Q display changed
    EXPECT_EQ(frame.globalMute, std::vector<bool>{false});
    Pump();
    EXPECT_EQ(Toolbar().fullRedraws, 2);
    EXPECT_TRUE(boxes.empty());

    // Autosave off kills the timer; nothing shown in the panels changed.
    PanelOf(device).ClearCounts();
    ClearPaneCounts();
    {
        // Autosave stands at 5 from the first Save, so this click unchecks the box and 0 is saved.
        // Q and the delay units stay as they were, hence no panel redraw.
        CScopedDialogAnswer answer([](CApplicationPrefsDlg& prefs) { Click(prefs, 1016); });
        dispatcher->OnApplicationSettings(updater);
    }
    EXPECT_FALSE(dispatcher->GetTimers().IsTimerSet(CMainMessageDispatcher::kAutosaveTimer));
    EXPECT_EQ(PanelOf(device).fullRedraws, 0);
    // A change of delay units redraws the dialogs.
    {
        CScopedDialogAnswer answer([](CApplicationPrefsDlg& prefs) { Click(prefs, 1204); });
        dispatcher->OnApplicationSettings(updater);
    }
    EXPECT_EQ(PanelOf(device).fullRedraws, 1);
    EXPECT_EQ(dialog.GetPanel(), device.panel.get());

    // Cancel changes nothing and writes nothing.
    std::filesystem::remove(StringFromCString(PrefsPath()));
    // The earlier saves left entries here and a file on disk. Both are cleared first, so whatever
    // is found after Cancel must come from Cancel.
    updater.set.clear();
    ClearPaneCounts();
    {
        CScopedDialogAnswer answer([](CApplicationPrefsDlg& prefs) { Click(prefs, 1019); }, IDCANCEL);
        dispatcher->OnApplicationSettings(updater);
    }
    // Still the 1 of the first Save; the click before Cancel would have made it 0.
    EXPECT_EQ(core->GetPreferences().qAsBandwidth, 1);
    EXPECT_FALSE(std::filesystem::exists(StringFromCString(PrefsPath())));
    EXPECT_TRUE(updater.set.empty());
    Pump();
    EXPECT_EQ(Toolbar().fullRedraws, 0);
}

TEST_F(ApplicationSettingsTest, WithoutAnUpdateAddressTheAutomaticCheckIsShownOffGreyedAndKept)
{
    struct SCase {
        bool address;
        bool automatic;
        bool shown;
        bool enabled;
        // With an address the box starts at the automatic setting and the click inverts it.
        // Without one the click has no effect and the setting itself is handed back, not the
        // unchecked state on show.
        std::vector<bool> set; // after Save with the box clicked, if it can be
    };
    const SCase cases[] = {
        {false, true, false, false, {true}},
        {false, false, false, false, {false}},
        {true, true, true, true, {false}},
        {true, false, false, true, {true}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.address ? "address" : "none") + (c.automatic ? ", on" : ", off"));
        updater.hasAddress = c.address;
        updater.automatic = c.automatic;
        updater.set.clear();
        // Both start as the opposite of what is expected, so they can only match if the answer ran
        // and read the box.
        bool shown = !c.shown;
        bool enabled = !c.enabled;
        CScopedDialogAnswer answer([&](CApplicationPrefsDlg& prefs) {
            auto* box = Control<QCheckBox>(prefs, 1018);
            shown = box->isChecked();
            enabled = box->isEnabled();
            Click(prefs, 1018); // does nothing while disabled
        });
        dispatcher->OnApplicationSettings(updater);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(updater.set, c.set);
        // The record follows the value given to the updater. In the first case that is 1, although
        // the box was shown unchecked.
        EXPECT_EQ(core->GetPreferences().checkForUpdates, c.set.back() ? 1u : 0u);
    }
}

TEST_F(ApplicationSettingsTest, AFailedSaveIsShownAndAFailedPlacementWriteOnlyLogged)
{
    // A folder where the file should be: nothing can be renamed over it.
    std::filesystem::create_directories(StringFromCString(PrefsPath()));
    {
        CScopedDialogAnswer answer({});
        dispatcher->OnApplicationSettings(updater);
    }
    // Saving from the dialog is something the user asked for, so its failure brings up a message
    // box; the count stays at one through the placement writes below.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(StringFromCString(boxes[0].text).find("AppPrefs.dat"), std::string::npos);

    CWindowPlacementInfo placement;
    placement.flags = 9;
    // Until start-up is marked complete the call leaves the core's placement alone.
    StoreWindowPlacement(*core, placement); // before start-up is complete
    EXPECT_NE(core->GetPreferences().placement, placement);
    core->SetStartupComplete(true);
    StoreWindowPlacement(*core, placement);
    // The record takes the new placement although the write fails: the folder is still in the way,
    // and that failure goes to the log without a second box.
    EXPECT_EQ(core->GetPreferences().placement, placement);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_NE(LogText().find("could not be written to AppPrefs.dat"), std::string::npos);

    // remove() also deletes an empty folder, which clears the way for the next write.
    std::filesystem::remove(StringFromCString(PrefsPath()));
    placement.flags = 3;
    StoreWindowPlacement(*core, placement);
    const Bytes file = PrefsBytes();
    ASSERT_EQ(file.size(), 88u);
    // Offset 24 is the seventh number, the placement's flags.
    EXPECT_EQ(file[24], 3);
}

TEST_F(ApplicationSettingsTest, StartUpReadsFilesOfTheTableAndTakesEmptyOrCutOffFilesAsMissing)
{
    // Q as bandwidth 1, online mode 1, delay units 2, text boxes as faders 0. Version 7 adds one
    // byte each for FIR controls and global mute.
    const Bytes v5Tail = Hex({0x01, 0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x00});
    const Bytes v7Head = PrefsFile(7, {});
    // read and message are separate because a file can be passed over in two ways: a newer version
    // brings up a message, an empty or cut-off one is ignored silently. The remaining fields are
    // what the record must hold afterwards, the defaults where the file has no value for them.
    struct SCase {
        const char* what;
        Bytes file;
        bool read;
        bool message;
        uint8_t qAsBandwidth;
        uint32_t goOnlineMode;
        uint32_t delayUnits;
        uint8_t textBoxesAsFaders;
        uint8_t showFirControls;
        uint8_t showGlobalMute;
    };
    // The last case ends at byte 40, between the x and y of the maximised position. Its autosave 5
    // is complete by then, yet 0 is expected: a record that can't be read to its end must not be
    // taken in part.
    const std::vector<SCase> cases = {
        {"version 1", PrefsFile(1, {}), true, false, 0, 2, 0, 1, 0, 1},
        {"version 5", PrefsFile(5, v5Tail), true, false, 1, 1, 2, 0, 0, 1},
        {"version 7", PrefsFile(7, Hex({0x01, 0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x00, 0x01, 0x00})), true, false, 1, 1, 2,
         0, 1, 0},
        {"version 8", PrefsFile(8, Hex({0x01, 0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x00, 0x01, 0x00})), false, true, 0, 2, 0,
         1, 0, 1},
        {"empty", {}, false, false, 0, 2, 0, 1, 0, 1},
        {"cut off in the archive version", Hex({0x01, 0}), false, false, 0, 2, 0, 1, 0, 1},
        {"cut off in the record version", Hex({0x01, 0, 0, 0, 0x07, 0}), false, false, 0, 2, 0, 1, 0, 1},
        {"cut off in the placement", Bytes(v7Head.begin(), v7Head.begin() + 40), false, false, 0,
         2, 0, 1, 0, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // One core serves all the cases, so the record and the placement go back to their
        // defaults; otherwise a file that is not read could pass on values from the case before.
        core->GetPreferences() = CAppPreferences();
        core->SetWindowPlacement(CWindowPlacementInfo());
        boxes.clear();
        WriteFile(PrefsPath(), c.file);
        LoadAppPreferences(*core);
        const CAppPreferences& prefs = core->GetPreferences();
        EXPECT_EQ(boxes.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes[0].text, L"Cannot open file (probably created in a more recent version)");
        }
        EXPECT_EQ(prefs.autosaveMinutes, c.read ? 5u : 0u);
        EXPECT_EQ(prefs.loadLastFile, c.read ? 1u : 0u);
        EXPECT_EQ(prefs.checkForUpdates, c.read ? 0u : 1u);
        EXPECT_EQ(prefs.placement.normalRect, c.read ? CRectangle(10, 20, 810, 620) : CRectangle(-1, -1, 500, 500));
        EXPECT_EQ(prefs.placement.showCommand, c.read ? 1u : 3u);
        EXPECT_EQ(prefs.qAsBandwidth, c.qAsBandwidth);
        EXPECT_EQ(prefs.goOnlineMode, c.goOnlineMode);
        EXPECT_EQ(prefs.delayUnits, c.delayUnits);
        EXPECT_EQ(prefs.textBoxesAsFaders, c.textBoxesAsFaders);
        EXPECT_EQ(prefs.showFirControls, c.showFirControls);
        EXPECT_EQ(prefs.showGlobalMute, c.showGlobalMute);
    }
    // No file at all: the defaults, no message.
    std::filesystem::remove(StringFromCString(PrefsPath()));
    // Neither the default 0 nor the 5 of the files above, so it shows that a missing file leaves
    // the record as it stands.
    core->GetPreferences().autosaveMinutes = 2;
    LoadAppPreferences(*core);
    EXPECT_EQ(core->GetPreferences().autosaveMinutes, 2u);
}

// A core that writes aside stores each placement without waiting for the
// disk: once the writes have landed the file holds the newest placement, as
// a direct save writes it, and a write that failed is logged all the same.
TEST(StoreWindowPlacementAside, TheNewestPlacementLandsAndAFailureIsLogged)
{
    // Declared before the core, so the folder is removed only after the core is gone.
    CTempDir home;
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(home.Path().string());
    environment.writesAside = true;
    CCore core(GetFamilyRegistry(), std::move(environment));
    // Without this StoreWindowPlacement would leave the core's placement alone and nothing would
    // be written.
    core.SetStartupComplete(true);
    const std::filesystem::path prefs = StringFromCString(CCore::GetAppPrefsPath());
    CWindowPlacementInfo placement;
    // Twenty stores in a row with no wait between them; the last one, left 19 and right 719, is
    // the one that must end up in the file.
    for (int left = 0; left < 20; ++left) {
        placement.normalRect = CRectangle(left, 10, left + 700, 510);
        StoreWindowPlacement(core, placement);
    }
    // Waits for the writes still under way; reading the file before this could find an older
    // placement or no file.
    FinishFileReplacements();
    const std::filesystem::path direct = home.Path() / "direct.dat";
    ASSERT_TRUE(core.SaveAppPreferences(Utf8ToCString(direct.string())));
    EXPECT_EQ(ReadFileBytes(prefs), ReadFileBytes(direct));
    // The log has no failure yet, so the entry looked for at the end must come from the write
    // against the folder.
    EXPECT_EQ(core.GetLog().GetText().find("could not be written"), std::string::npos);

    std::filesystem::remove(prefs);
    std::filesystem::create_directories(prefs);
    // The same placement as the last one stored, and still an attempt to write it is expected. The
    // failure can only be looked for in the log once FinishFileReplacements has returned.
    StoreWindowPlacement(core, placement);
    FinishFileReplacements();
    EXPECT_NE(core.GetLog().GetText().find("The window placement could not be written to AppPrefs.dat"),
              std::string::npos);
}
