// The main window over a real core with test families, offscreen; message
// boxes, file dialogs and the desktop answer through their hooks.
#include "shell/MainDlg.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <filesystem>
#include <fstream>

#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/Rack.h"
#include "devices/selva/SelvaFamily.h"
#include "platform/ExecutablePath.h"
#include "platform/FileDialog.h"
#include "platform/FontConfiguration.h"
#include "platform/MessageBox.h"
#include "platform/QtHostWindow.h"
#include "platform/QtSettings.h"
#include "shell/AboutDlg.h"
#include "shell/ApplicationPrefsDlg.h"
#include "shell/CustomSplitter.h"
#include "shell/GoOnlineDlg.h"
#include "shell/MainCommands.h"
#include "shell/MainMessageDispatcher.h"
#include "shell/NewSnapshotDlg.h"
#include "shell/StoreGlobalPresetDlg.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TestDevice.h"

namespace fs = std::filesystem;

namespace {

// Compared with the whole text of the box, so a change to the wording of the save question has to
// be made here too.
const std::wstring kQuestion = L"This file has been modified, do you want to save it?";

// Gives each test a folder, a registry, a core and a main window of its own. Whatever would stop
// for a user goes through hooks: they record the request in boxes, fileDialogs or openedDocuments,
// and the first two take their answer from a queue the test fills beforehand. A test prepares
// files and preferences, calls Start(), runs commands or keys, then reads the recordings and the
// core's state.
class MainDlgTest : public GuiTest
{
protected:
    // This hides the base class's static function of the same name, so it has to call that one
    // itself.
    static void SetUpTestSuite()
    {
        // The recent files and the update setting stay out of the user's own.
        s_config = new QTemporaryDir;
        // Set before the base set-up runs, so that whatever it starts already sees the temporary
        // folder as the configuration folder.
        qputenv("XDG_CONFIG_HOME", s_config->path().toLocal8Bit());
        GuiTest::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        // The reverse order of the set-up: the configuration folder is deleted from disk with
        // s_config, so it goes last.
        GuiTest::TearDownTestSuite();
        delete s_config;
    }

    void SetUp() override
    {
        // The configuration folder is shared by the whole suite, so without this the recent files
        // of one test would show up in the next.
        platform::UserSettings().clear();
        folder = m_dir.path().toStdString();
        // Just these three families exist in the fixture's core. A listed model of another family
        // can't be added here, which the test of the chosen models relies on for 401.
        for (int type : {DeviceType::Kora, DeviceType::Selva, DeviceType::Loma})
            CTestDevice::Register(registry, type);
        RegisterPanels(registry);
        WriteTemplate();

        // Boxes are answered from the front of boxAnswers, and with IDOK once the queue is empty,
        // so an unexpected box never blocks the run but is still counted in boxes. The hook that
        // was set before comes back as the result and is kept for TearDown.
        m_boxHook = SetMessageBoxHook([this](const SMessageBox& box) {
            boxes.push_back(box);
            if (boxAnswers.empty())
                return IDOK;
            const int answer = boxAnswers.front();
            boxAnswers.pop_front();
            return answer;
        });
        // With no answer queued the result is an empty path, which stands for a cancelled dialog.
        // A test that only wants to see which dialog came up can therefore leave fileAnswers
        // alone.
        m_fileHook = SetFileDialogHook([this](const SFileDialog& dialog) {
            fileDialogs.push_back(dialog);
            if (fileAnswers.empty())
                return CString();
            const CString answer = fileAnswers.front();
            fileAnswers.pop_front();
            return answer;
        });
        m_openHook = SetOpenDocumentHook([this](const CString& path) {
            openedDocuments.push_back(path);
            return true;
        });
        MakeWindow(registry);
    }

    // Takes the registry as a parameter so that tests building their own registries can use it
    // too. The panels are plain ones told apart by their names, which the layout tests read back.
    static void RegisterPanels(CFamilyRegistry& to)
    {
        to.RegisterSystemPanel(ESystemPanel::SystemMonitor,
                               [](CCore& c) { return std::make_unique<CShellPanel>(&c, "System Monitor"); });
        to.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore& c) { return std::make_unique<CShellPanel>(&c, "Sidebar"); });
        to.RegisterSystemPanel(ESystemPanel::Toolbar, [](CCore& c) { return std::make_unique<CShellPanel>(&c, "Toolbar"); });
    }
    // A window over a new core of these families, in place of the one there was.
    void MakeWindow(const CFamilyRegistry& families)
    {
        // The window holds a reference to the core, so it has to go first. On the first call, from
        // SetUp, both are still empty and the resets do nothing.
        window.reset();
        core.reset();
        CCoreEnvironment environment;
        // Keeps the core's data inside the test's folder. A second window made in the same test
        // gets the same data folder again.
        environment.dataFolderBase = Utf8ToCString(folder + "/data");
        core = std::make_unique<CCore>(families, std::move(environment));
        window = std::make_unique<CMainDlg>(*core);
    }

    void TearDown() override
    {
        // Same order as in MakeWindow: the window refers to the core and must not outlive it.
        window.reset();
        core.reset();
        probe.reset(); // the core's list of open panels may still name it
        // The hooks are given back only after the window and the core are gone, so a box raised
        // while they are being destroyed still lands in this fixture and not in a real dialog.
        SetMessageBoxHook(m_boxHook);
        SetFileDialogHook(m_fileHook);
        SetOpenDocumentHook(m_openHook);
    }

    // A system file of two racks: copies of one a core of its own wrote
    // before the window's core was made (the newest core is the global one).
    void WriteTemplate()
    {
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(folder + "/writer");
        CCore writer(registry, std::move(environment));
        // A new core already has one rack, so with this one the file holds two. Tests use that to
        // tell the template (two racks, the second named Stage) from a system saved by an
        // untouched window, which has one.
        auto rack = std::make_unique<CRack>(&writer);
        rack->SetName("Stage");
        writer.AppendRack(std::move(rack));
        ASSERT_TRUE(writer.SaveSystemFile(Utf8ToCString(folder + "/template.qsy")));
    }
    // Copies the template instead of saving through the window's core, which would change that
    // core's path and title. The name may contain a subfolder, but the folder must already exist;
    // a file of the same name is replaced.
    CString WriteSystemFile(const std::string& name)
    {
        fs::copy_file(folder + "/template.qsy", folder + "/" + name, fs::copy_options::overwrite_existing);
        return Utf8ToCString(folder + "/" + name);
    }

    // Start-up work is done in OnInitDialog, so preferences, recent files and the start-up path
    // must be in place before this is called. The window is activated by hand because nobody
    // clicks it here, and Qt matches window shortcuts only in the active window.
    void Start()
    {
        window->show();
        window->OnInitDialog();
        QApplication::setActiveWindow(window.get());
        window->activateWindow();
    }

    // What opening the item's popup does to its items.
    QMenu* OpenMenuOf(uint32_t id)
    {
        // An action knows the menus it was added to. Emitting aboutToShow on the first of them
        // lets the window refresh its items without a popup, which would grab the input,
        // appearing. The result is null when the action is in no menu.
        for (QObject* owner : window->FindAction(id)->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(owner)) {
                QMetaObject::invokeMethod(menu, "aboutToShow");
                return menu;
            }
        }
        return nullptr;
    }

    // The host window of a probe panel's control dialog, opened as a double
    // click opens it.
    CHostWindow* OpenPanelWindow()
    {
        // The fixture owns the panel and the core only gets a plain pointer, so probe has to live
        // until the core is gone. The dialog opened for it is found by comparing panels in the
        // dispatcher's list; null means that none was opened.
        probe = std::make_unique<CShellPanel>(core.get(), "Probe");
        core->ShowPanel(probe.get());
        for (CControlDialog* dialog : window->GetDispatcher().GetControlDialogs())
            if (dialog->GetPanel() == probe.get())
                return &dialog->GetWindow();
        return nullptr;
    }
    // The match dialog, shown for a device waiting to be matched.
    QDialog* ShowMatchDialog()
    {
        // The device is only found, not added to the system, which is the state the match dialog
        // is for. The cast gets from the interface to the Qt dialog behind it and is unchecked, so
        // it holds only while the window makes a CMatchDeviceOnlineDlg.
        core->AddFoundDevice(core->CreateDevice(220, 0, ""));
        window->GetMatchDialog()->Show(*core->GetFirstFoundDevice());
        return static_cast<CMatchDeviceOnlineDlg*>(window->GetMatchDialog())->GetDialog();
    }

    std::string Title() const { return window->windowTitle().toStdString(); }
    std::string LogText() const { return core->GetLog().GetText(); }
    void Pump()
    {
        // Several passes, because handling one event can post further ones. It doesn't wait for
        // anything, so a timer that isn't due yet won't fire.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    static QTemporaryDir* s_config;
    // Deleted from disk together with the fixture, after TearDown has already released the core
    // and the window that work in it.
    QTemporaryDir m_dir;
    std::string folder;
    CFamilyRegistry registry;
    std::unique_ptr<CCore> core;
    std::unique_ptr<CMainDlg> window;
    std::unique_ptr<CShellPanel> probe;
    std::vector<SMessageBox> boxes;
    std::deque<int> boxAnswers;
    std::vector<SFileDialog> fileDialogs;
    std::deque<CString> fileAnswers;
    std::vector<CString> openedDocuments;

private:
    // The hooks that were set before SetUp, put back by TearDown.
    MessageBoxHook m_boxHook;
    FileDialogHook m_fileHook;
    OpenDocumentHook m_openHook;
};

QTemporaryDir* MainDlgTest::s_config = nullptr;

} // namespace

TEST_F(MainDlgTest, LayoutPutsTheToolbarAboveTheSplitterAndTheStatusBarBelow)
{
    Start();
    window->resize(800, 600);
    // Sizes and positions are only final once the resize and layout events have been handled.
    Pump();
    EXPECT_EQ(window->minimumSize(), QSize(600, 300));
    EXPECT_EQ(window->GetToolbarWidget()->height(), 50);
    EXPECT_EQ(window->GetToolbarWidget()->objectName(), "1012");
    EXPECT_EQ(window->GetStatusBar()->height(), 20);
    EXPECT_EQ(window->GetStatusBar()->objectName(), "59393");
    EXPECT_EQ(window->GetSplitter().sizes().at(0), 250);
    const QPoint splitterTop = window->GetSplitter().mapTo(window.get(), QPoint(0, 0));
    // The toolbar is 50 high, so the point (0, 50) in it is the first row below it. Mapping both
    // points to the window shows that the splitter starts right there, with no need to know the
    // height of the menu bar above.
    EXPECT_EQ(splitterTop.y(), window->GetToolbarWidget()->mapTo(window.get(), QPoint(0, 50)).y());
    EXPECT_EQ(window->GetLeftPane()->GetPanel()->GetPanelName(), "Sidebar");
    EXPECT_EQ(window->GetRightPane()->GetPanel()->GetPanelName(), "System Monitor");
    EXPECT_EQ(window->GetToolbarView()->GetPanel()->GetPanelName(), "Toolbar");
}

// A font configuration still being read beside the start is waited for
// once, with the menus built and before the window's first text.
TEST_F(MainDlgTest, ANewWindowWaitsOnceForAFontConfigurationBeingReadBeforeItsFirstText)
{
    // The starting values are the opposite of what is expected later: a status bar, no menus,
    // panels present. If the wait never finds the window being built, these values stay and the
    // checks fail.
    struct SSeen {
        int waits = 0;
        bool statusBar = true;
        int menus = 0;
        bool panels = true;
    } seen;
    platform::SetFontConfigurationWait([&] {
        ++seen.waits;
        // The window is still in its constructor at this moment, so the fixture's pointer can't
        // lead to it and it is looked up among the top-level widgets. The cast succeeds because
        // the CMainDlg constructor itself is already running.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* building = dynamic_cast<CMainDlg*>(top);
            if (!building || building == window.get())
                continue;
            seen.statusBar = building->findChild<QStatusBar*>() != nullptr;
            seen.menus = static_cast<int>(building->menuBar()->actions().size());
            seen.panels = building->GetLeftPane()->GetPanel() || building->GetToolbarView()->GetPanel() ||
                          building->GetRightPane()->GetPanel();
        }
    });
    // The window from SetUp was built before the wait was set and so isn't counted. It is
    // destroyed first so that just one main window exists during the next construction.
    window.reset();
    window = std::make_unique<CMainDlg>(*core);
    EXPECT_EQ(seen.waits, 1);
    EXPECT_FALSE(seen.statusBar);
    EXPECT_GT(seen.menus, 0);
    EXPECT_FALSE(seen.panels);
    EXPECT_EQ(window->GetStatusBar()->objectName(), "59393");
    EXPECT_EQ(window->GetLeftPane()->GetPanel()->GetPanelName(), "Sidebar");

    // Once read, it stays read.
    window.reset();
    window = std::make_unique<CMainDlg>(*core);
    EXPECT_EQ(seen.waits, 1);
}

TEST_F(MainDlgTest, TheCoresQuestionsOpenTheSharedDialogs)
{
    Start();
    std::vector<std::string> opened;
    // Each dialog class has its own hook, and Set returns the one that was there before. The names
    // are collected in one list, so the last check covers the order as well as which dialog each
    // question opened.
    const auto goOnline = CModalDialogHook<CGoOnlineDlg>::Set([&](CGoOnlineDlg&) {
        opened.push_back("Go Online");
        return IDCANCEL;
    });
    const auto snapshot = CModalDialogHook<CNewSnapshotDlg>::Set([&](CNewSnapshotDlg&) {
        opened.push_back("New Snapshot");
        return IDCANCEL;
    });
    const auto preset = CModalDialogHook<CStoreGlobalPresetDlg>::Set([&](CStoreGlobalPresetDlg&) {
        opened.push_back("Store Global Preset");
        return IDCANCEL;
    });
    // The questions are asked through the interface rather than the window class, as the core
    // does. With every dialog cancelled they must report false or Cancel.
    CMainWindowInterface& seams = *window;
    CMainWindowInterface::SGoOnlineAnswer answer;
    EXPECT_FALSE(seams.RunGoOnlineDialog(answer));
    EXPECT_EQ(seams.AskNewSnapshot("Overwrite?"), CMainWindowInterface::ENewSnapshotAnswer::Cancel);
    int presetIndex = -1;
    EXPECT_FALSE(seams.RunStoreGlobalPresetDialog(presetIndex));
    EXPECT_EQ(opened, (std::vector<std::string>{"Go Online", "New Snapshot", "Store Global Preset"}));
    // Timer 78 offers waiting devices through one match dialog the window keeps.
    CMatchDialogInterface* match = window->GetMatchDialog();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(window->GetMatchDialog(), match);
    CModalDialogHook<CGoOnlineDlg>::Set(goOnline);
    CModalDialogHook<CNewSnapshotDlg>::Set(snapshot);
    CModalDialogHook<CStoreGlobalPresetDlg>::Set(preset);
}

TEST_F(MainDlgTest, StartUpLoadsPreferencesFirstOpensTheCommandLineFileAndLogs)
{
    const CString lastFile = WriteSystemFile("Last.qsy");
    const CString given = WriteSystemFile("Given.qsy");
    // This file and loadLastFile together would make start-up open Last.qsy. The test expects
    // Given.qsy, so the path from the command line has to win over both.
    window->AddRecentFile(lastFile);
    CAppPreferences preferences;
    preferences.loadLastFile = 1;
    // Any autosave interval would do; it is what makes timer 77 run. The next start-up test leaves
    // it out and expects the timer not to be set.
    preferences.autosaveMinutes = 5;
    // 2 is the minimised state among the Win32 show commands. The window must come back
    // unminimised all the same, at the size of its normal rectangle.
    preferences.placement.showCommand = 2;
    // The numbers are left, top, right and bottom, so the size is 730 - 30 = 700 by 540 - 40 =
    // 500.
    preferences.placement.normalRect = CRectangle(30, 40, 730, 540);
    ASSERT_TRUE(preferences.Save(CCore::GetAppPrefsPath()));
    // Taken after the save above. Showing and placing the window at start-up also produces move
    // and resize events, and this time tells whether one of them wrote the file again.
    const auto written = fs::last_write_time(StringFromCString(CCore::GetAppPrefsPath()));

    window->SetStartupFilePath(given);
    Start();
    EXPECT_EQ(Title(), "Quorvale Control - Given.qsy");
    ASSERT_EQ(core->GetRacks().size(), 2u);
    EXPECT_EQ(core->GetRacks()[1]->GetName(), "Stage");
    EXPECT_FALSE(core->IsModified());
    EXPECT_TRUE(window->GetDispatcher().GetTimers().IsTimerSet(77));
    EXPECT_TRUE(window->GetDispatcher().GetTimers().IsTimerSet(78));
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(window->geometry().size(), QSize(700, 500));
    EXPECT_TRUE(core->IsStartupComplete());
    EXPECT_NE(LogText().find("Tervin Started"), std::string::npos);
    // Nothing of start-up's own moves reached the file.
    EXPECT_EQ(fs::last_write_time(StringFromCString(CCore::GetAppPrefsPath())), written);

    // A move after start-up is stored.
    window->move(60, 70);
    Pump();
    EXPECT_NE(fs::last_write_time(StringFromCString(CCore::GetAppPrefsPath())), written);
}

// Saved on a screen at half the scale this one has: twice its size, and off
// its far edges. It comes back inside the screen's available area.
TEST_F(MainDlgTest, ARestoredPlacementIsKeptInsideTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    CAppPreferences preferences;
    // The rectangle begins in the middle of the screen and is two screens wide and high. On an
    // area of 800 by 800 at the origin it would run from 400 to 2000 in each direction, 1600 long.
    preferences.placement.normalRect = CRectangle(area.left() + area.width() / 2, area.top() + area.height() / 2,
                                                  area.left() + area.width() * 5 / 2, area.top() + area.height() * 5 / 2);
    ASSERT_TRUE(preferences.Save(CCore::GetAppPrefsPath()));
    Start();
    EXPECT_TRUE(area.contains(window->frameGeometry()));
    // Twice the screen doesn't fit, so the window is cut down to the whole available area. The
    // frame is measured, not the client area, because the borders have to be on the screen too.
    EXPECT_EQ(window->frameGeometry().size(), area.size());
}

TEST_F(MainDlgTest, WithoutACommandLineFileTheLastFileOpensWhenThePreferencesAsk)
{
    const CString lastFile = WriteSystemFile("Last.qsy");
    window->AddRecentFile(lastFile);
    CAppPreferences preferences;
    preferences.loadLastFile = 1;
    ASSERT_TRUE(preferences.Save(CCore::GetAppPrefsPath()));
    Start();
    EXPECT_EQ(Title(), "Quorvale Control - Last.qsy");
    EXPECT_FALSE(window->GetDispatcher().GetTimers().IsTimerSet(77));
}

TEST_F(MainDlgTest, ADamagedStartUpFileIsReportedAndLeavesUntitled)
{
    const std::string path = folder + "/Broken.qsy";
    // The archive and file versions, then the file cut short.
    std::ofstream(path, std::ios::binary).write("\x01\0\0\0\x04\0\0\0\x01\0", 10);
    window->SetStartupFilePath(Utf8ToCString(path));
    Start();
    EXPECT_EQ(Title(), "Quorvale Control - Untitled");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Utf8ToCString("Error opening file, aborting\n" + path));
}

TEST_F(MainDlgTest, CommandsAreEnabledOnlineAndOfflineAsTheTableSays)
{
    Start();
    // One entry, so the first recent-file command has something to open and the second has not.
    window->AddRecentFile(WriteSystemFile("A.qsy"));
    struct SCase {
        uint32_t id;
        bool offline;
        bool online;
    };
    // The offline and online columns differ for New, Open and the recent file: these would replace
    // the system and are refused while online. Save, Save As and adding a device stay available.
    // Undo and redo are off in both because nothing has been done yet.
    const SCase cases[] = {
        {kCmdFileNew, true, false},          {kCmdFileOpen, true, false},
        {kCmdFileSave, true, true},          {kCmdSaveAs, true, true},
        {kCmdRecentFileFirst, true, false},  {kCmdRecentFileFirst + 1, false, false},
        {kCmdExit, true, true},              {kCmdUndo, false, false},
        {kCmdRedo, false, false},            {kCmdGoOnline, true, true},
        {kCmdApplicationSettings, true, true}, {kCmdCheckForUpdates, true, true},
        {kCmdAbout, true, true},             {kCmdQuickStartGuide, true, true},
        {kCmdAddDevicePlaceholder, false, false}, {kCmdAddDeviceFirst + 220, true, true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(window->IsCommandEnabled(c.id), c.offline) << c.id;

    // The same command goes online and, when run again further down, offline.
    ASSERT_TRUE(window->RunCommand(kCmdGoOnline));
    EXPECT_TRUE(core->IsOnline());
    for (const SCase& c : cases)
        EXPECT_EQ(window->IsCommandEnabled(c.id), c.online) << c.id << " online";
    // The menu shows the state when it opens.
    OpenMenuOf(kCmdGoOnline);
    EXPECT_EQ(window->FindAction(kCmdGoOnline)->text(), "Go Offline");
    EXPECT_TRUE(window->FindAction(kCmdGoOnline)->isChecked());
    OpenMenuOf(kCmdFileNew);
    EXPECT_FALSE(window->FindAction(kCmdFileNew)->isEnabled());
    EXPECT_TRUE(window->FindAction(kCmdFileSave)->isEnabled());
    // A disabled command isn't run even when it is called directly: RunCommand returns false and
    // no file dialog appears.
    EXPECT_FALSE(window->RunCommand(kCmdFileNew));
    EXPECT_FALSE(window->RunCommand(kCmdFileOpen));
    EXPECT_TRUE(fileDialogs.empty());

    ASSERT_TRUE(window->RunCommand(kCmdGoOnline));
    EXPECT_FALSE(core->IsOnline());

    // The update check without an address says so and fetches nothing.
    ASSERT_TRUE(window->RunCommand(kCmdCheckForUpdates));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"No address to check for updates is set.");
    EXPECT_FALSE(window->GetUpdateChecker().IsChecking());

    int settingsShown = 0;
    // The hook stands in for the modal loop, so the command returns at once. Set outside the
    // fixture's own hooks, it has to be put back here.
    const auto previous = CApplicationPrefsDlg::SetModalHook([&](CApplicationPrefsDlg&) {
        ++settingsShown;
        return IDCANCEL;
    });
    ASSERT_TRUE(window->RunCommand(kCmdApplicationSettings));
    CApplicationPrefsDlg::SetModalHook(previous);
    EXPECT_EQ(settingsShown, 1);
}

TEST_F(MainDlgTest, AcceleratorsRunTheirCommands)
{
    Start();
    // An unmodified system would be replaced without a question, and the two keys below would
    // leave no box to count.
    core->SetModified(true);
    boxAnswers = {IDCANCEL, IDCANCEL, IDCANCEL};
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, kQuestion);
    EXPECT_EQ(boxes[0].caption, L"Close File");
    EXPECT_EQ(boxes[0].buttons, EMessageBoxButtons::YesNoCancel);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier); // untitled: Save As
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_TRUE(fileDialogs[0].save);

    // The device count shows what each key did: adding gives before + 1, Ctrl+Z takes it back to
    // before, Ctrl+Y makes it before + 1 again, and Alt+Backspace, the second key for undo, ends
    // at before.
    const uint32_t before = static_cast<uint32_t>(core->GetDevices().size());
    window->RunCommand(kCmdAddDeviceFirst + 220);
    ASSERT_EQ(core->GetDevices().size(), before + 1);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(core->GetDevices().size(), before);
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(core->GetDevices().size(), before + 1);
    QTest::keyClick(window.get(), Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(core->GetDevices().size(), before);
}

TEST_F(MainDlgTest, AddDeviceOffersSevenModelsByTheirNamesEnabledAsTheirFamiliesAreRegistered)
{
    // Only the Selva family, as the program has it now; then a test family
    // of the first generation lands beside it.
    CFamilyRegistry selvaOnly;
    RegisterSelvaFamily(selvaOnly);
    RegisterPanels(selvaOnly);
    // Copied before the test family is added, so the two registries differ in just that family.
    CFamilyRegistry withKora = selvaOnly;
    CTestDevice::Register(withKora, DeviceType::Kora);
    struct SCase {
        int32_t code;
        std::string caption;
        bool selvaOnly;
        bool withKora;
    };
    // The rows are in menu order, and the loop below compares by index, so a model moved in the
    // menu fails here as well. 238 is off in both columns because neither registry has a family
    // for it.
    const SCase cases[] = {
        {220, "K-220", false, true}, {318, "S-318", true, true},   {238, "L-238", false, false},
        {236, "K-236", false, true}, {221, "K-221", false, true}, {222, "K-222", false, true},
        {237, "K-237", false, true},
    };
    for (const CFamilyRegistry* families : {&selvaOnly, &withKora}) {
        MakeWindow(*families);
        Start();
        const bool kora = families == &withKora;
        // The menu bar's Device > Add, and the toolbar's list of the same.
        QMenu* add = OpenMenuOf(kCmdAddDevicePlaceholder);
        ASSERT_NE(add, nullptr);
        ASSERT_EQ(add->actions().size(), std::size(cases));
        std::vector<CMainWindowInterface::SMenuItem> offered;
        // The hook belongs to the window, so it is set again for each new one. It keeps the items
        // that would have been offered and returns 0, which chooses nothing.
        window->SetPopupHook([&](const std::vector<CMainWindowInterface::SMenuItem>& items) {
            offered = items;
            return 0u;
        });
        window->ShowAddDeviceMenu();
        ASSERT_EQ(offered.size(), std::size(cases));
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const SCase& c = cases[i];
            const bool enabled = kora ? c.withKora : c.selvaOnly;
            const uint32_t id = kCmdAddDeviceFirst + static_cast<uint32_t>(c.code);
            const QAction* action = add->actions()[static_cast<qsizetype>(i)];
            const std::string what = c.caption + (kora ? " with a Kora family" : " with Selva only");
            EXPECT_EQ(action->data().toUInt(), id) << what;
            EXPECT_EQ(action->text().toStdString(), c.caption) << what;
            EXPECT_EQ(action->isEnabled(), enabled) << what;
            // A disabled item says why, on the status bar and as a tooltip.
            EXPECT_EQ(action->statusTip().isEmpty(), enabled) << what;
            // Without a tip of its own a QAction uses its text as its tooltip, so an enabled item
            // shows its name there and a disabled one the reason.
            EXPECT_EQ(action->toolTip(), enabled ? action->text() : action->statusTip()) << what;
            EXPECT_EQ(offered[i].id, id) << what;
            EXPECT_EQ(offered[i].text, c.caption) << what;
            EXPECT_EQ(offered[i].enabled, enabled) << what;
            EXPECT_EQ(offered[i].tip, action->statusTip().toStdString()) << what;
            EXPECT_EQ(window->IsCommandEnabled(id), enabled) << what;
        }
        // QMenu doesn't show the tooltips of its actions unless told to, and the reasons set above
        // would stay invisible.
        EXPECT_TRUE(add->toolTipsVisible());
        // A disabled model adds nothing and says it ran nothing.
        EXPECT_FALSE(window->RunCommand(kCmdAddDeviceFirst + 238));
        EXPECT_TRUE(core->GetDevices().empty());
    }
}

TEST_F(MainDlgTest, AddDeviceMakesADeviceOfTheChosenModelAndOnlyOfTheListedCodes)
{
    Start();
    // Menu 131, as the toolbar's add button opens it.
    window->SetPopupHook([&](const std::vector<CMainWindowInterface::SMenuItem>& items) { return items[1].id; });
    window->ShowAddDeviceMenu();
    ASSERT_EQ(core->GetDevices().size(), 1u);
    EXPECT_EQ(core->GetDevices()[0]->GetModelCode(), 318);
    EXPECT_EQ(core->GetDevices()[0]->GetName(), "Device 1");

    struct SCase {
        int32_t code;
        bool made;
    };
    // A refused code must leave the device count as it was; a made one raises it by exactly one.
    // The codes next to accepted ones, such as 212 beside 211 and 319 beside 320, show that the
    // list is checked code by code and not as a range.
    const SCase cases[] = {{201, true}, {211, true}, {212, false}, {239, false}, {241, false}, {240, true},
                           {243, true}, {301, true}, {319, false}, {320, true}, {401, false}};
    for (const SCase& c : cases) {
        const std::size_t before = core->GetDevices().size();
        window->RunCommand(kCmdAddDeviceFirst + static_cast<uint32_t>(c.code));
        EXPECT_EQ(core->GetDevices().size(), before + (c.made ? 1 : 0)) << c.code;
    }
    // 401 is listed but no wall-panel family registered here.
    EXPECT_EQ(core->GetDevices().back()->GetName(), "Device " + std::to_string(core->GetDevices().size()));
}

TEST_F(MainDlgTest, SaveAsAndOpenUseTheSystemFileDialogsAndFillTheRecentFiles)
{
    Start();
    EXPECT_EQ(Title(), "Quorvale Control - Untitled");
    // Chosen without a suffix on purpose: the hook returns the name as it is, and the file, the
    // title and the recent entry must still end in .qsy.
    const CString saved = Utf8ToCString(folder + "/Hall");
    fileAnswers = {saved};
    ASSERT_TRUE(window->RunCommand(kCmdSaveAs));
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].title, L"Save System File");
    EXPECT_EQ(fileDialogs[0].filterName, L"Quorvale Control System Files");
    EXPECT_EQ(fileDialogs[0].filterPattern, L"*.qsy");
    EXPECT_EQ(fileDialogs[0].defaultSuffix, L"qsy");
    EXPECT_TRUE(fs::exists(folder + "/Hall.qsy"));
    EXPECT_EQ(Title(), "Quorvale Control - Hall.qsy");
    EXPECT_EQ(window->GetRecentFiles().Get(0), saved + L".qsy");

    const CString other = WriteSystemFile("Other.qsy");
    fileAnswers = {other};
    ASSERT_TRUE(window->RunCommand(kCmdFileOpen));
    EXPECT_EQ(fileDialogs.back().title, L"Open System File");
    EXPECT_FALSE(fileDialogs.back().save);
    EXPECT_EQ(Title(), "Quorvale Control - Other.qsy");
    // Other.qsy is a copy of the template with two racks, while Hall.qsy was saved from a fresh
    // system with one. The rack count proves that the contents were loaded and not just the title
    // changed.
    EXPECT_EQ(core->GetRacks().size(), 2u);
    EXPECT_EQ(window->GetRecentFiles().Get(0), other);
    EXPECT_EQ(window->GetRecentFiles().Get(1), saved + L".qsy");

    // 57617 opens the second entry; 57619 has none and stays disabled.
    EXPECT_FALSE(window->RunCommand(kCmdRecentFileLast));
    ASSERT_TRUE(window->RunCommand(kCmdRecentFileFirst + 1));
    EXPECT_EQ(Title(), "Quorvale Control - Hall.qsy");
    EXPECT_EQ(core->GetRacks().size(), 1u);
}

TEST_F(MainDlgTest, TheFileDialogsStartInTheLastFilesFolderElseInTheDocuments)
{
    const std::string documents = folder + "/My Documents";
    fs::create_directories(documents);
    // Qt reads the documents folder from this file in the configuration folder on Linux, so the
    // test decides where it is.
    std::ofstream(s_config->path().toStdString() + "/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << documents << "\"\n";
    fs::create_directories(folder + "/a");
    fs::create_directories(folder + "/b");
    Start();
    // Runs the command with no file answer queued, so the dialog counts as cancelled and neither
    // the system nor the recent files change. That is why it can be called again and again between
    // the real saves and opens.
    const auto startsIn = [this](uint32_t command) {
        fileDialogs.clear();
        EXPECT_TRUE(window->RunCommand(command));
        return fileDialogs.size() == 1 ? StringFromCString(fileDialogs[0].folder) : std::string("no dialog");
    };
    EXPECT_EQ(startsIn(kCmdFileOpen), documents);
    EXPECT_EQ(startsIn(kCmdSaveAs), documents);

    fileAnswers = {Utf8ToCString(folder + "/a/Hall")};
    ASSERT_TRUE(window->RunCommand(kCmdSaveAs));
    EXPECT_EQ(startsIn(kCmdFileOpen), folder + "/a");
    fs::copy_file(folder + "/template.qsy", folder + "/b/Club.qsy");
    fileAnswers = {Utf8ToCString(folder + "/b/Club.qsy")};
    ASSERT_TRUE(window->RunCommand(kCmdFileOpen));
    EXPECT_EQ(startsIn(kCmdSaveAs), folder + "/b");

    // Untitled again: the last file's folder, while it is there.
    ASSERT_TRUE(window->RunCommand(kCmdFileNew));
    EXPECT_EQ(startsIn(kCmdFileOpen), folder + "/b");
    fs::remove_all(folder + "/b");
    // The folder of the earlier file, /a, still exists, yet the answer is the documents folder:
    // only the latest file counts, not the next one in the list.
    EXPECT_EQ(startsIn(kCmdFileOpen), documents);
}

TEST_F(MainDlgTest, TheSaveQuestionsAnswers)
{
    Start();
    const CString path = WriteSystemFile("Kept.qsy");
    // files holds the answers for Save As, which comes before the Open dialog. goesOn says whether
    // Open is reached after the save question.
    struct SCase {
        const char* what;
        std::vector<int> answers;
        std::vector<CString> files;
        bool goesOn;
    };
    const SCase cases[] = {
        {"no", {IDNO}, {}, true},
        {"cancel", {IDCANCEL}, {}, false},
        {"yes untitled, then cancel in Save As", {IDYES}, {CString()}, false},
        {"yes untitled, then saved", {IDYES}, {Utf8ToCString(folder + "/Saved.qsy")}, true},
    };
    for (const SCase& c : cases) {
        // Each case begins with an untitled, modified system. The core is called directly here, so
        // the title has to be refreshed by hand.
        core->NewSystem(false);
        window->UpdateTitle();
        core->SetModified(true);
        boxAnswers.assign(c.answers.begin(), c.answers.end());
        fileAnswers.assign(c.files.begin(), c.files.end());
        // Queued last, behind any Save As answer. In the case cancelled in Save As the empty path
        // is used up first; if the command wrongly went on, Open would take this file and the
        // title would change to Kept.qsy.
        fileAnswers.push_back(path); // what Open would choose
        window->RunCommand(kCmdFileOpen);
        EXPECT_EQ(Title(), c.goesOn ? "Quorvale Control - Kept.qsy" : "Quorvale Control - Untitled") << c.what;
        EXPECT_EQ(core->IsModified(), !c.goesOn) << c.what;
        // A stopped case leaves the Open answer unused, and it would be taken by the next case.
        fileAnswers.clear();
    }
}

TEST_F(MainDlgTest, YesWithAFailingSaveStopsWhatWasAsked)
{
    Start();
    fs::create_directories(folder + "/gone");
    const CString kept = WriteSystemFile("gone/Kept.qsy");
    ASSERT_TRUE(core->OpenSystemFile(kept));
    window->UpdateTitle();
    core->SetModified(true);
    // The file's folder is gone, so saving to its path fails.
    fs::remove_all(folder + "/gone");
    const CString other = WriteSystemFile("Other.qsy");
    // The first answer is for the save question, the second for the box that reports the failed
    // save.
    boxAnswers = {IDYES, IDOK};
    // Offered so that a command that went on would really open it; the empty dialog list and the
    // unchanged title below show that it didn't.
    fileAnswers = {other};
    window->RunCommand(kCmdFileOpen);
    ASSERT_EQ(boxes.size(), 2u) << StringFromCString(boxes[0].text);
    EXPECT_EQ(boxes[0].text, kQuestion);
    EXPECT_TRUE(fileDialogs.empty()); // nothing was opened
    EXPECT_EQ(Title(), "Quorvale Control - Kept.qsy");
    EXPECT_TRUE(core->IsModified());
    EXPECT_EQ(core->GetPath(), kept);

    // Closing stops too.
    boxAnswers = {IDYES, IDOK};
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(LogText().find("Tervin Closed"), std::string::npos);
}

TEST_F(MainDlgTest, EnterAndEscapeReachAnOpenEditBoxInTheirOrderAndNeverCloseTheWindow)
{
    Start();
    // Records the keys and doesn't pass them to QLineEdit, so each box shows exactly what reached
    // it and nothing else happens because of the key.
    struct SBox : QLineEdit {
        using QLineEdit::QLineEdit;
        void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
        std::vector<int> keys;
    };
    // The boxes are made children of the panes' own widgets. The object names given below carry
    // the numbers by which the window looks for an open edit box.
    auto pane = [this](CMainView* view) { return platform::FrameWidget(view->GetWindow()); };
    auto* leftValue = new SBox(pane(window->GetLeftPane()));
    leftValue->setObjectName("1066");
    auto* rightValue = new SBox(pane(window->GetRightPane()));
    rightValue->setObjectName("1066");
    auto* rightName = new SBox(pane(window->GetRightPane()));
    rightName->setObjectName("1067");
    for (QWidget* box : {static_cast<QWidget*>(leftValue), static_cast<QWidget*>(rightValue),
                         static_cast<QWidget*>(rightName)})
        box->show();

    // With a 1066 box in both panes, Enter goes to the right one first and Escape to the left one.
    // With Alt held, Enter follows the order of Escape and also reaches the left box.
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(rightValue->keys, (std::vector<int>{Qt::Key_Return}));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(leftValue->keys, (std::vector<int>{Qt::Key_Escape}));
    QTest::keyClick(window.get(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(leftValue->keys, (std::vector<int>{Qt::Key_Escape, Qt::Key_Return}));

    // With both 1066 boxes gone, the key falls through to the 1067 box, which got nothing while
    // they were there.
    delete leftValue;
    delete rightValue;
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(rightName->keys, (std::vector<int>{Qt::Key_Escape}));
    // The window's own box comes before any pane's.
    auto* own = new SBox(window->centralWidget());
    own->setObjectName("1067");
    own->show();
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(own->keys, (std::vector<int>{Qt::Key_Return}));
    EXPECT_EQ(rightName->keys, (std::vector<int>{Qt::Key_Escape}));
    // With no box left to take them, both keys must simply do nothing. A plain dialog would close
    // on Escape.
    delete own;
    delete rightName;
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainDlgTest, AboutShowsVersionRevisionAndDpiAndTheCredits)
{
    // The dialog reads the credits from the folder of the running program, here that of the test
    // itself, so the file is written there and removed again afterwards.
    const fs::path credits = fs::path(platform::GetExecutableFolder()) / "Credits.txt";
    std::ofstream(credits) << "Thanks to all.\n";
    Start();
    // The dialog lives only while its command runs, so its texts are copied inside the hook and
    // checked later, when the hook and the credits file are already gone.
    std::map<std::string, std::string> texts;
    CAboutDlg::SetModalHook([&](CAboutDlg& about) {
        texts["caption"] = about.windowTitle().toStdString();
        texts["1013"] = about.findChild<QLineEdit*>("1013")->text().toStdString();
        texts["1014"] = about.findChild<QLineEdit*>("1014")->text().toStdString();
        texts["1745"] = about.findChild<QPlainTextEdit*>("1745")->toPlainText().toStdString();
        return 1;
    });
    ASSERT_TRUE(window->RunCommand(kCmdAbout));
    CAboutDlg::SetModalHook({});
    fs::remove(credits);
    EXPECT_EQ(texts["caption"], "About Quorvale Control");
    EXPECT_EQ(texts["1013"], std::string("v") + QV_PROJECT_VERSION); // the project's own
    EXPECT_TRUE(texts["1014"].ends_with(", Res=96")) << texts["1014"];
    // Longer than the ending alone, so some text must stand before the resolution; what it is
    // varies between builds and isn't compared.
    EXPECT_GT(texts["1014"].size(), std::string(", Res=96").size());
    EXPECT_EQ(texts["1745"], "Thanks to all.\n");
}

TEST_F(MainDlgTest, QuickStartGuideOpensThroughTheDesktopOrSaysWhyNot)
{
    Start();
    const fs::path guide = fs::path(platform::GetExecutableFolder()) / "QuickStartGuide.pdf";
    // Removes a guide that may lie beside the test program; it is no error if there is none.
    fs::remove(guide);
    ASSERT_TRUE(window->RunCommand(kCmdQuickStartGuide));
    EXPECT_TRUE(openedDocuments.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Could not open Quick Start Guide, Error Code = 2");
    EXPECT_EQ(boxes[0].icon, EMessageBoxIcon::Warning);

    std::ofstream(guide) << "%PDF-1.4\n";
    ASSERT_TRUE(window->RunCommand(kCmdQuickStartGuide));
    // Removed before the checks, because a failing ASSERT leaves the test at once and would leave
    // the file behind.
    fs::remove(guide);
    ASSERT_EQ(openedDocuments.size(), 1u);
    EXPECT_EQ(openedDocuments[0], Utf8ToCString(guide.string()));
    // Still the one box from the first attempt: opening the guide adds none.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(MainDlgTest, ClosingAppliesQueuedValuesFreesTheRestAndLogs)
{
    Start();
    window->RunCommand(kCmdAddDeviceFirst + 220);
    ASSERT_EQ(core->GetDevices().size(), 1u);
    auto& device = static_cast<CTestDevice&>(*core->GetDevices()[0]);
    // Lets everything that adding the device queued arrive first. The record is then cleared, so a
    // single entry at the end can only come from the value posted below.
    Pump();
    device.setCalls.clear();

    const CParameterAddress address(device.GetId(), 0, 1, 1, 0, 0);
    auto value = std::make_unique<CParameterValue>(address, 250);
    // release() hands the value over to the message: from here on whoever takes the message from
    // the queue has to free it. The same goes for the rectangle below, which travels in the other
    // parameter.
    ASSERT_TRUE(window->PostMessage(UWM_APPLY_VALUE, reinterpret_cast<uintptr_t>(value.release()), 0));
    auto rect = std::make_unique<CRectangle>(0, 0, 10, 10);
    ASSERT_TRUE(window->PostMessage(UWM_INVALIDATE_PANEL_RECT, 1, reinterpret_cast<intptr_t>(rect.release())));
    // There is no Pump after the posts, so all three messages are still waiting when the window
    // closes. That is the situation being tested.
    ASSERT_TRUE(window->PostMessage(UWM_REFRESH_SIDEBAR, 0, 0));

    // Adding the device modified the system; without this, Exit would raise the save question
    // first.
    core->SetModified(false);
    window->RunCommand(kCmdExit);
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(device.setCalls.size(), 1u);
    EXPECT_EQ(device.setCalls[0].value.level, 250);
    EXPECT_NE(LogText().find("Tervin Closed"), std::string::npos);
    EXPECT_FALSE(core->IsOnline());
}

TEST_F(MainDlgTest, ControlPanelWindowsAndTheMatchDialogAreTheMainWindowsAndCloseWithIt)
{
    Start();
    CHostWindow* host = OpenPanelWindow();
    ASSERT_NE(host, nullptr);
    // A QPointer becomes null when its widget is deleted, so the destruction can be checked
    // afterwards without touching a dangling pointer.
    const QPointer<QWidget> panelWindow = platform::FrameWidget(*host);
    QDialog* match = ShowMatchDialog();
    ASSERT_NE(match, nullptr);
    // Both are windows of their own and still children of the main window, which keeps them above
    // it and ties their lifetime to it.
    for (QWidget* owned : {panelWindow.data(), static_cast<QWidget*>(match)}) {
        EXPECT_TRUE(owned->isWindow());
        EXPECT_TRUE(owned->isVisible());
        EXPECT_EQ(owned->parentWidget(), window.get());
    }
    ASSERT_TRUE(window->RunCommand(kCmdExit));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(panelWindow.isNull());
    EXPECT_TRUE(window->GetDispatcher().GetControlDialogs().empty());
    EXPECT_TRUE(core->GetOpenPanels().empty());
    // The panel window is destroyed on closing, but the match dialog is only hidden. The main
    // window keeps it, so match can still be used here.
    EXPECT_FALSE(match->isVisible());
    EXPECT_FALSE(window->GetMatchDialog()->IsShown());
}

TEST_F(MainDlgTest, AcceleratorsWorkInControlPanelWindowsAndTheMatchDialog)
{
    Start();
    CHostWindow* host = OpenPanelWindow();
    ASSERT_NE(host, nullptr);
    QDialog* match = ShowMatchDialog();
    ASSERT_NE(match, nullptr);
    for (QWidget* target : {platform::ClientWidget(*host), static_cast<QWidget*>(match)}) {
        SCOPED_TRACE(target->window()->windowTitle().toStdString());
        QApplication::setActiveWindow(target->window());
        // Gives the undo keys something to take back in each round. The count is read afterwards,
        // so the numbers in the table don't depend on what the previous round left.
        ASSERT_TRUE(window->RunCommand(kCmdAddDeviceFirst + 220));
        const std::size_t added = core->GetDevices().size();
        // Each key's command, seen in the devices, the questions or the file dialogs.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifier modifier;
            // Totals expected after the key, not changes: the first undo gives added - 1, redo
            // gives added, and the second undo gives added - 1 again, which then stays. Boxes go
            // to 1 and 2 with New and Open, and Save As brings the one file dialog.
            std::size_t devices, boxes, fileDialogs;
        } keys[] = {
            {Qt::Key_Z, Qt::ControlModifier, added - 1, 0, 0},
            {Qt::Key_Y, Qt::ControlModifier, added, 0, 0},
            {Qt::Key_Backspace, Qt::AltModifier, added - 1, 0, 0},
            {Qt::Key_N, Qt::ControlModifier, added - 1, 1, 0}, // modified: the save question, cancelled
            {Qt::Key_O, Qt::ControlModifier, added - 1, 2, 0},
            {Qt::Key_S, Qt::ControlModifier, added - 1, 2, 1}, // untitled: Save As, cancelled
        };
        core->SetModified(true);
        // Cleared in each round, since the table counts from zero.
        boxes.clear();
        fileDialogs.clear();
        boxAnswers = {IDCANCEL, IDCANCEL};
        for (const auto& key : keys) {
            QTest::keyClick(target, key.key, key.modifier);
            EXPECT_EQ(core->GetDevices().size(), key.devices) << key.key;
            EXPECT_EQ(boxes.size(), key.boxes) << key.key;
            EXPECT_EQ(fileDialogs.size(), key.fileDialogs) << key.key;
        }
    }
}

TEST_F(MainDlgTest, RecentFilesKeepFourNewestFirstWithoutDuplicatesAcrossRuns)
{
    // After the first five the list is e, d, c, b, a having dropped out as the fifth. Adding c
    // again moves it to the front instead of listing it twice, giving c, e, d, b. The paths
    // needn't exist to be listed.
    for (const wchar_t* path : {L"/a.qsy", L"/b.qsy", L"/c.qsy", L"/d.qsy", L"/e.qsy", L"/c.qsy"})
        window->AddRecentFile(path);
    auto list = [](const CRecentFileList& recent) {
        std::vector<CString> paths;
        // Reads one place past the last slot, where Get returns an empty path; hence the fifth,
        // empty entry in the expected list.
        for (std::size_t i = 0; i < CRecentFileList::kSize + 1; ++i)
            paths.push_back(recent.Get(i));
        return paths;
    };
    const std::vector<CString> expected = {L"/c.qsy", L"/e.qsy", L"/d.qsy", L"/b.qsy", L""};
    EXPECT_EQ(list(window->GetRecentFiles()), expected);
    // A second list reads the stored settings while the window is still open, so the entries must
    // be saved as they are added and not only on closing.
    CRecentFileList reloaded;
    reloaded.Load();
    EXPECT_EQ(list(reloaded), expected);
    OpenMenuOf(kCmdFileNew);
    // The item's number follows its place in the list, and the & makes it the key that picks the
    // item in the open menu.
    EXPECT_EQ(window->FindAction(kCmdRecentFileFirst)->text().toStdString(), "&1 /c.qsy");
    EXPECT_EQ(window->FindAction(kCmdRecentFileLast)->text().toStdString(), "&4 /b.qsy");
}
