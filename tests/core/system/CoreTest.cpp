/*
 * Builds cores from an empty or a full family registry, drives them through their public calls,
 * and checks the model, the messages that reach a fake main window, and the files under a
 * temporary folder. A core sets the global pointer that the static CCore functions work through,
 * so tests that need several cores end one in its own block before making the next. The full
 * registry's factories write to a log owned by the test, which shows when clipboard contents are
 * made, released and freed. Tests of the data folder, log, PIN table and firmware pass the core an
 * environment that names the folders, or let it fall back to the process environment.
 */
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/codec/TextHelpers.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/OfflineNetwork.h"
#include "tests/support/TestDevice.h"

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

// A family's clipboard contents that tell when they are made, released and gone.
class CLoggedContents : public CClipboardContents
{
public:
    // Keeps a reference to the test's log, and the destructor writes to it too, so the log has to
    // be declared before the core that owns the contents.
    CLoggedContents(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name))
    {
        // Reads m_name because the parameter has already been moved from.
        m_log.push_back("make " + m_name);
    }
    ~CLoggedContents() override { m_log.push_back("free " + m_name); }
    void ReleaseCopiedObjects() override { m_log.push_back("release " + m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// A panel that says which core built it.
class CPanelOfCore : public CFakeControlPanel
{
public:
    explicit CPanelOfCore(CCore& c) : core(&c) {}
    // Lets a test compare the core handed to the factory with the core it made itself.
    CCore* core;
};

// The clipboards by slot, as the test families name them.
const char* const kFamilies[] = {"Kora", "Selva", "Mirta", "Paxo", "Quenta", "Zepa", "Ivra", "Loma"};

// Turns a device type into the index that GetClipboard and kFamilies use; types and slots are
// numbered separately.
int SlotOf(int deviceType)
{
    return CTestDevice::Descriptor(deviceType).clipboardSlot;
}

// Registers a factory for each system panel and each device family. The clipboard factories keep a
// reference to the log, so it must outlive the registry and the contents; nothing is logged until
// a core calls them.
CFamilyRegistry FullRegistry(std::vector<std::string>& log)
{
    CFamilyRegistry registry;
    for (int i = 0; i < kSystemPanelCount; ++i)
        registry.RegisterSystemPanel(static_cast<ESystemPanel>(i),
                                     [](CCore& core) { return std::make_unique<CPanelOfCore>(core); });
    // Device types start at 1, unlike the panel indexes above, so the last type is included.
    for (int type = 1; type <= kDeviceFamilyCount; ++type) {
        SFamilyDescriptor family = CTestDevice::Descriptor(type);
        // Taken out before the descriptor is moved into the registry, and captured by value
        // because this variable ends with the loop pass.
        const int slot = family.clipboardSlot;
        family.createClipboardContents = [&log, slot] {
            return std::make_unique<CLoggedContents>(log, kFamilies[slot]);
        };
        registry.RegisterFamily(std::move(family));
    }
    return registry;
}

// A heap record that counts its deletion.
struct SCountedRecord {
    explicit SCountedRecord(int& deletions) : count(deletions) {}
    ~SCountedRecord() { ++count; }
    // Refers to a counter outside the record, so the test can still read it once the record is
    // gone.
    int& count;
};

// Gives addresses that differ only in the last byte: Mac(2) is 00:1B:2C:00:00:02. The same
// argument gives an equal address, which lets two devices share one.
CMacAddress Mac(uint8_t last)
{
    const uint8_t raw[6] = {0x00, 0x1B, 0x2C, 0x00, 0x00, last};
    return CMacAddress(raw);
}

} // namespace

TEST(Core, ANewCoreHoldsAnEmptySystemWithOneMainRack)
{
    std::vector<std::string> log;
    const CFamilyRegistry registry = FullRegistry(log);
    CCore core(registry);

    EXPECT_EQ(CCore::GetGlobalCore(), &core);
    EXPECT_TRUE(core.GetDevices().empty());
    ASSERT_EQ(core.GetRacks().size(), 1u);
    EXPECT_EQ(core.GetRacks()[0]->GetName(), "Main Rack");
    EXPECT_TRUE(core.GetRacks()[0]->GetDevices().empty());
    EXPECT_TRUE(core.GetLinkGroups().empty());
    EXPECT_TRUE(core.GetSnapshots().empty());
    EXPECT_FALSE(core.IsModified());
    EXPECT_FALSE(core.IsOnline());
    EXPECT_TRUE(core.GetOpenPanels().empty());
    EXPECT_FALSE(core.CanUndo());
    EXPECT_FALSE(core.CanRedo());

    // The cast gives null for a missing panel and for one of another type, and the assertion stops
    // the test before the pointer is used.
    for (int i = 0; i < kSystemPanelCount; ++i) {
        auto* panel = dynamic_cast<CPanelOfCore*>(core.GetSystemPanel(static_cast<ESystemPanel>(i)));
        ASSERT_NE(panel, nullptr) << i;
        EXPECT_EQ(panel->core, &core);
    }
    EXPECT_EQ(core.GetCurrentPanel(), core.GetSystemPanel(ESystemPanel::SystemMonitor));

    // An unused slot already owns its contents; that nothing has been copied is told by the kind,
    // not by a null pointer.
    for (int i = 0; i < kFamilyClipboardCount; ++i) {
        const CFamilyClipboard& clipboard = *core.GetClipboard(i);
        EXPECT_EQ(clipboard.kind, CFamilyClipboard::kEmpty);
        EXPECT_NE(clipboard.contents, nullptr);
    }
}

// The registry and the core live in an inner block so that both are gone while the log can still
// be read.
TEST(Core, ClipboardsAreMadeInFamilyOrderAndFreedInReverse)
{
    std::vector<std::string> log;
    {
        const CFamilyRegistry registry = FullRegistry(log);
        CCore core(registry);
        // Eight slots give eight "make" and eight "release" entries. The assertion also guards the
        // indexes below, which go up to log[15].
        ASSERT_EQ(log.size(), 16u); // made, then released by the first new system
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(log[i], std::string("make ") + kFamilies[i]);
            EXPECT_EQ(log[8 + i], std::string("release ") + kFamilies[i]);
        }
        // Leaves only what destruction adds for the second half of the test.
        log.clear();
    }
    ASSERT_EQ(log.size(), 16u); // released by the last new system, then freed
    // Releases run forwards and frees backwards: at i = 0, log[0] is "release Kora" and log[8] is
    // "free Loma"; at i = 7, log[15] is "free Kora".
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(log[i], std::string("release ") + kFamilies[i]);
        EXPECT_EQ(log[8 + i], std::string("free ") + kFamilies[7 - i]);
    }
}

// With nothing registered, the panels, the sidebar and the clipboard contents are null, and
// devices and parameter values must still be handled without them.
TEST(Core, WithoutRegisteredFamiliesTheCoreStillWorks)
{
    const CFamilyRegistry empty;
    CCore core(empty);
    for (int i = 0; i < kSystemPanelCount; ++i)
        EXPECT_EQ(core.GetSystemPanel(static_cast<ESystemPanel>(i)), nullptr);
    EXPECT_EQ(core.GetCurrentPanel(), nullptr);
    EXPECT_EQ(core.GetSidebar(), nullptr);
    EXPECT_EQ(core.GetClipboard(SlotOf(DeviceType::Selva))->contents, nullptr);

    core.AppendDevice(std::make_unique<CTestDevice>(&core, 301, 1));
    std::vector<CRectangle> rects;
    core.SetParameterValue(CParameterValue(CParameterAddress(1, 0, 0, 0, 0, 0), 100), rects, nullptr, true, false,
                           true);
    core.ApplyValueFromDevice(CParameterValue(CParameterAddress(1, 0, 7, 0, 0, 0), -2000));
    // Checked after both a value set by the program and one reported by the device, so it does not
    // tell which of them marked the system as modified.
    EXPECT_TRUE(core.IsModified());
    EXPECT_FALSE(CCore::IsParameterEnabled(CParameterAddress(kCoreDeviceId, 0, 0, 22, 0, 0)));
}

TEST(Core, DestroyingTheCoreClearsTheGlobalPointer)
{
    const CFamilyRegistry empty;
    {
        CCore core(empty);
        EXPECT_EQ(CCore::GetGlobalCore(), &core);
    }
    // From here the static functions have no core to work on: those that return an answer must say
    // false, and the others must simply return.
    EXPECT_EQ(CCore::GetGlobalCore(), nullptr);
    EXPECT_FALSE(CCore::ShowMessageBox("No core", false));
    EXPECT_FALSE(CCore::IsParameterEnabled(CParameterAddress(kCoreDeviceId, 0, 0, 9, 0, 0)));
    // Has no result to compare; the check is that the call comes back.
    CCore::SendToRemotePanels(4, "data");
}

TEST(Core, DevicesAreFoundByIdAndByMac)
{
    const CFamilyRegistry empty;
    CCore core(empty);
    core.AppendDevice(std::make_unique<CTestDevice>(&core, 301, 4, "A", Mac(1)));
    core.AppendDevice(std::make_unique<CTestDevice>(&core, 301, 9, "B", Mac(2)));
    // Shares both the id and the address with B, so the lookups below show that the device
    // appended first wins.
    core.AppendDevice(std::make_unique<CTestDevice>(&core, 302, 9, "C", Mac(2)));
    // A null device is ignored, which keeps the count at three and spares the lookups a null
    // entry.
    core.AppendDevice(nullptr);
    ASSERT_EQ(core.GetDevices().size(), 3u);

    EXPECT_EQ(core.FindDeviceById(4)->GetName(), "A");
    EXPECT_EQ(core.FindDeviceById(9)->GetName(), "B"); // the first of two
    EXPECT_EQ(core.FindDeviceById(5), nullptr);
    EXPECT_EQ(core.FindDeviceByMac(Mac(2))->GetName(), "B");
    EXPECT_EQ(core.FindDeviceByMac(Mac(3)), nullptr);
    // A default address matches none of the three, which were all given addresses of their own.
    EXPECT_EQ(core.FindDeviceByMac(CMacAddress()), nullptr);
}

TEST(Core, ShowPanelOpensAWindowOnceAndThenBringsItForward)
{
    const CFamilyRegistry empty;
    CFakeControlPanel a, b; // outlive the core, as panels of open windows do
    CCore core(empty);
    CFakeMainWindow window;
    core.SetMainWindow(&window);

    core.ShowPanel(nullptr);
    core.ShowPanel(&a);
    core.ShowPanel(&a);
    core.ShowPanel(&b);
    // Four calls give three messages: null sends nothing, the first call for a panel sends 1030,
    // and the repeated call for a sends 1036.
    ASSERT_EQ(window.sent.size(), 3u);
    EXPECT_EQ(window.sent[0].message, 1030u);
    // The pointer travels as an integer, so it is converted to the interface type first; the
    // address of the base part need not equal that of the whole object.
    EXPECT_EQ(window.sent[0].wParam, reinterpret_cast<uintptr_t>(static_cast<CControlPanelInterface*>(&a)));
    EXPECT_EQ(window.sent[1].message, 1036u);
    EXPECT_EQ(window.sent[1].wParam, window.sent[0].wParam);
    EXPECT_EQ(window.sent[2].message, 1030u);
    EXPECT_EQ(core.GetOpenPanels(), (std::vector<CControlPanelInterface*>{&a, &b}));

    // Adding a panel that is already open must not list it twice, or one removal would leave an
    // entry behind.
    core.AddOpenPanel(&a);
    EXPECT_EQ(core.GetOpenPanels().size(), 2u);
    core.RemoveOpenPanel(&a);
    EXPECT_EQ(core.GetOpenPanels(), std::vector<CControlPanelInterface*>{&b});
    // The window is declared after the core and so is destroyed first; without this the core would
    // go through its own destruction holding a dangling pointer.
    core.SetMainWindow(nullptr);
}

TEST(Core, ClearClipboardsEmptiesTheKindsAndKeepsTheCopies)
{
    std::vector<std::string> log;
    const CFamilyRegistry registry = FullRegistry(log);
    CCore core(registry);
    CFamilyClipboard& selvaClipboard = *core.GetClipboard(SlotOf(DeviceType::Selva));
    CFamilyClipboard& koraClipboard = *core.GetClipboard(SlotOf(DeviceType::Kora));
    // Only for comparing identity later; the clipboard still owns the contents.
    CClipboardContents* selva = selvaClipboard.contents.get();
    selvaClipboard.kind = 3;
    koraClipboard.kind = CFamilyClipboard::kDevice;
    // Drops the entries from construction, so an empty log after the call shows that the contents
    // were neither released, as a new system does, nor freed.
    log.clear();

    core.ClearClipboards();
    EXPECT_EQ(selvaClipboard.kind, CFamilyClipboard::kEmpty);
    EXPECT_EQ(koraClipboard.kind, CFamilyClipboard::kEmpty);
    EXPECT_EQ(selvaClipboard.contents.get(), selva);
    EXPECT_TRUE(log.empty());
}

TEST(Core, NewSystemEmptiesTheModelAndPostsTheRefreshesWhenAsked)
{
    std::vector<std::string> log;
    const CFamilyRegistry registry = FullRegistry(log);
    CCore core(registry);
    CFakeMainWindow window;
    core.SetMainWindow(&window);
    CFakeControlPanel panel;

    // Each part of the model gets something in it first, since a reset of an already empty system
    // would prove nothing.
    core.AppendDevice(std::make_unique<CTestDevice>(&core, 301, 1));
    core.AppendLinkGroup(std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup));
    core.AppendSnapshot(std::make_unique<CSnapshot>("Snapshot 1"));
    core.GetRemoteFile().AppendUser(std::make_unique<CRemoteUser>("User 1"));
    core.AddOpenPanel(&panel);
    core.GetClipboard(SlotOf(DeviceType::Zepa))->kind = CFamilyClipboard::kDevice;
    core.SetSelectedSnapshot(0);
    core.SetSelectedLinkGroup(0);
    core.SetRemoteFileTarget(1);
    core.SetModified(true);

    core.NewSystem(true);
    EXPECT_TRUE(core.GetDevices().empty());
    EXPECT_TRUE(core.GetLinkGroups().empty());
    EXPECT_TRUE(core.GetSnapshots().empty());
    EXPECT_EQ(core.GetRemoteFile().GetUserCount(), 0);
    EXPECT_TRUE(core.GetOpenPanels().empty());
    ASSERT_EQ(core.GetRacks().size(), 1u);
    EXPECT_EQ(core.GetRacks()[0]->GetName(), "Main Rack");
    EXPECT_EQ(core.GetClipboard(SlotOf(DeviceType::Zepa))->kind, CFamilyClipboard::kEmpty);
    EXPECT_EQ(core.GetRemoteFileTarget(), 0);
    EXPECT_FALSE(core.IsModified());
    // The comparison covers order and number. Posts are not cleared before the reset, so it also
    // requires that filling the model above posted nothing.
    EXPECT_EQ(window.PostedNumbers(), (std::vector<uint32_t>{1048, 1047, 1046, 1051}));

    window.ClearPosted();
    core.NewSystem(false);
    EXPECT_TRUE(window.Posted().empty());
    core.SetMainWindow(nullptr);
}

// Posting a record hands its ownership to the core, which must free it when the post fails,
// whether no window is set or the window refuses it.
TEST(Core, PostsAreDroppedWithoutAMainWindowAndTheirRecordsFreed)
{
    const CFamilyRegistry empty;
    CCore core(empty);
    int deletions = 0;
    EXPECT_FALSE(core.PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0));
    EXPECT_FALSE(core.PostMainRecord(UWM_INVALIDATE_PANEL_RECT, 0, std::make_unique<SCountedRecord>(deletions)));
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(core.SendMainMessage(UWM_REDRAW_PANEL, 0), 0);

    CFakeMainWindow window;
    core.SetMainWindow(&window);
    window.acceptPosts = false; // a queue that refuses keeps the record the sender's
    EXPECT_FALSE(core.PostMainRecordAsWParam(UWM_APPLY_DEVICE_VALUES, std::make_unique<SCountedRecord>(deletions)));
    // The counter runs on from the first record, so 2 means that the refused one was deleted
    // exactly once.
    EXPECT_EQ(deletions, 2);

    window.acceptPosts = true;
    auto batch = std::make_unique<CParameterValueBatch>();
    batch->emplace_back();
    EXPECT_TRUE(core.PostMainRecordAsWParam(UWM_APPLY_DEVICE_VALUES, std::move(batch)));
    // A single entry, although the same message was posted twice: the refused post left nothing in
    // the queue.
    EXPECT_EQ(window.PostedNumbers(), std::vector<uint32_t>{UWM_APPLY_DEVICE_VALUES});
    // With a window the send brings back an answer, here 1, where it gave 0 without one.
    EXPECT_EQ(core.SendMainMessage(UWM_REDRAW_PANEL, 5), 1);
    core.SetMainWindow(nullptr);
}

TEST(Core, MessageBoxesGoThroughTheMainWindow)
{
    const CFamilyRegistry empty;
    CCore core(empty);
    EXPECT_FALSE(CCore::ShowMessageBox("Nobody to ask", true));

    CFakeMainWindow window;
    core.SetMainWindow(&window);
    // Used up in order, so the first box is confirmed and the second is declined.
    window.answers = {true, false};
    EXPECT_TRUE(CCore::ShowMessageBox("Continue?", true));
    EXPECT_FALSE(CCore::ShowMessageBox("Really?", true));
    ASSERT_EQ(window.boxes.size(), 2u);
    EXPECT_EQ(window.boxes[0].text, "Continue?");
    EXPECT_TRUE(window.boxes[0].okCancel);
    core.SetMainWindow(nullptr);
}

// Code on the I/O thread must not block on the user interface, so sends and message boxes return
// at once there, while posts go through.
TEST(Core, TheIoThreadRunsWorkButNeverWaitsForTheUserInterface)
{
    const CFamilyRegistry empty;
    CCore core(empty, OfflineNetworkEnvironment());
    CFakeMainWindow window;
    core.SetMainWindow(&window);
    EXPECT_FALSE(core.IsIoThread());

    std::promise<std::vector<bool>> answers;
    boost::asio::post(core.GetIoContext(), [&] {
        // Elements of a braced list are evaluated from left to right, which fixes the order of the
        // posts checked at the end.
        answers.set_value({core.IsIoThread(), core.SendMainMessage(UWM_REDRAW_PANEL, 0) != 0,
                           CCore::ShowMessageBox("From the I/O thread", false),
                           core.PostMainMessage(UWM_DEVICE_CONNECTED, 0, 0),
                           core.SendMainMessage(UWM_DEVICE_LOAD_COMPLETE, 0) != 0,
                           core.SendMainMessage(UWM_OPEN_CONTROL_DIALOG, 0) != 0});
    });
    auto future = answers.get_future();
    // Bounded, so that a handler that does not run fails the test instead of hanging it. A ready
    // future also means that the handler has finished using the window.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // In order: on the I/O thread, redraw send, message box, post, load-complete send, dialog
    // send. The redraw and load sends report 0 even though they are passed on as posts, because
    // there is no answer yet to return.
    EXPECT_EQ(future.get(), (std::vector<bool>{true, false, false, true, false, false}));
    EXPECT_TRUE(window.sent.empty());
    EXPECT_TRUE(window.boxes.empty());
    // A panel redraw and a finished load, sent from a frame handler, arrive
    // posted; any other send from there is refused.
    EXPECT_EQ(window.PostedNumbers(),
              (std::vector<uint32_t>{UWM_REDRAW_PANEL, UWM_DEVICE_CONNECTED, UWM_DEVICE_LOAD_COMPLETE}));
    core.SetMainWindow(nullptr);
}

TEST(Core, WindowPlacementIsKeptInThePreferences)
{
    const CFamilyRegistry empty;
    CCore core(empty);
    // Before anything is stored, the preferences hold a default placement, whose rectangle is
    // spelled out on the next line.
    EXPECT_EQ(core.GetPreferences().placement, CWindowPlacementInfo());
    EXPECT_EQ(core.GetPreferences().placement.normalRect, CRectangle(-1, -1, 500, 500));
    CWindowPlacementInfo placement;
    placement.showCommand = 1;
    placement.normalRect = CRectangle(10, 20, 610, 420);
    core.SetWindowPlacement(placement);
    EXPECT_EQ(core.GetPreferences().placement, placement);
}

namespace {

// The data folder (and the firmware folder) of a core made with it.
CCoreEnvironment FoldersAt(const std::filesystem::path& base, const std::filesystem::path& firmware = {})
{
    CCoreEnvironment environment;
    // The narrow path is taken as UTF-8 here, and the tests convert back with StringFromCString
    // before they compare.
    environment.dataFolderBase = Utf8ToCString(base.string());
    environment.firmwareFolder = Utf8ToCString(firmware.string());
    return environment;
}

} // namespace

TEST(CoreDataFolder, IsQuorvaleControlUnderTheOrganisationAndHoldsThePreferences)
{
    CTempDir temp;
    const CFamilyRegistry empty;
    {
        CCore core(empty, FoldersAt(temp.Path()));
        const std::filesystem::path folder = temp.Path() / "Quorvale" / "QuorvaleControl";
        EXPECT_EQ(StringFromCString(CCore::GetAppDataFolder()), folder.string());
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_EQ(StringFromCString(CCore::GetAppPrefsPath()), (folder / "AppPrefs.dat").string());
        EXPECT_EQ(CCore::GetAppDataFolder(), CCore::GetAppDataFolder()); // found again, not made again
    }

    // A base that cannot hold folders gives no folder and no preferences path.
    const std::filesystem::path file = temp.Path() / "file";
    // The temporary stream closes at the end of the statement, so a regular file stands at the
    // base before the core is made, and no folder can be created beneath it.
    std::ofstream(file) << "x";
    CCore core(empty, FoldersAt(file));
    EXPECT_TRUE(CCore::GetAppDataFolder().empty());
    EXPECT_TRUE(CCore::GetAppPrefsPath().empty());
}

// No core is made here, so the static function has to find the folder from the environment
// variables alone.
TEST(CoreDataFolder, FollowsXdgDataHomeAndFallsBackToTheHomeFolder)
{
    CTempDir temp;
    const std::string xdg = (temp.Path() / "xdg").string();
    const std::string home = (temp.Path() / "home").string();
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied into strings because the pointers from getenv may become invalid once setenv changes
    // the variables.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = oldHome ? oldHome : "";

    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    EXPECT_EQ(StringFromCString(CCore::GetAppDataFolder()), xdg + "/Quorvale/QuorvaleControl");
    setenv("XDG_DATA_HOME", "relative/path", 1); // not absolute: ignored
    EXPECT_EQ(StringFromCString(CCore::GetAppDataFolder()), home + "/.local/share/Quorvale/QuorvaleControl");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(StringFromCString(CCore::GetAppDataFolder()), home + "/.local/share/Quorvale/QuorvaleControl");

    // The environment belongs to the whole process, so later tests would see these changes.
    // XDG_DATA_HOME is already unset at this point and only needs setting back; HOME may need
    // either.
    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

namespace {

// Points the data folder and the firmware folder of the cores a test makes
// at a folder of its own.
class CoreFiles : public ::testing::Test
{
protected:
    CoreFiles() { std::filesystem::create_directory(temp.Path() / "Firmware"); }
    // Spelled out by the test rather than asked of the core, so it can serve as the expected
    // value.
    std::filesystem::path DataFolder() const { return temp.Path() / "Quorvale" / "QuorvaleControl"; }

    // Must stay above environment: members are initialised in order of declaration, and
    // environment is built from this path.
    CTempDir temp;
    const CFamilyRegistry empty;
    const CCoreEnvironment environment = FoldersAt(temp.Path(), temp.Path() / "Firmware");
};

} // namespace

TEST_F(CoreFiles, TheLocalTimeIsTheEnvironmentsClock)
{
    boost::posix_time::ptime now = boost::posix_time::time_from_string("2025-11-02 08:15:30");
    CCoreEnvironment clocked = environment;
    // Captures by reference, so changing now below changes what the core reads; now must therefore
    // outlive the core.
    clocked.clock = [&now] { return now; };
    CCore core(empty, clocked);
    EXPECT_EQ(core.GetLocalTime(), now);
    // Moves the clock to 2025-11-03 14:15:30, past midnight, so both the date and the time have to
    // follow.
    now += boost::posix_time::hours(30);
    EXPECT_EQ(core.GetLocalTime(), now) << "read afresh, not kept";
}

TEST_F(CoreFiles, TheCoreLogsToLogfileTxtInTheDataFolderWithItsCap)
{
    CCore core(empty, environment);
    EXPECT_EQ(StringFromCString(CCore::GetLogFilePath()), (DataFolder() / "Logfile.txt").string());
    EXPECT_EQ(core.GetLog().GetLimit(), 50u);
    core.WriteLog("Tervin Started");
    core.WriteLog("Tervin Closed");

    // Collected byte by byte so that the \r\n line ends are compared exactly as stored.
    std::string text;
    for (uint8_t b : ReadFileBytes(DataFolder() / "Logfile.txt"))
        text += static_cast<char>(b);
    EXPECT_EQ(text, core.GetLog().GetText());
    // The first entry opens the text, so the position of its separator equals the length of the
    // timestamp.
    const std::size_t first = text.find(" - Tervin Started\r\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(first, 20u); // after "2024-Mar-05 14:07:09"
    EXPECT_TRUE(text.ends_with(" - Tervin Closed\r\n"));
}

TEST_F(CoreFiles, WrongPinsAreCountedThroughTheCoreAndOutliveItButNeverReachTheLog)
{
    const CMacAddress mac = Mac(7);
    {
        CCore core(empty, environment);
        CTestDevice device(&core, 301, 1, "Locked", mac);
        device.lockWord = 0x2A5B7; // PIN 0xA5B7, options and restricted access
        // Made without an address. Its wrong PINs are reported as often as the other device's, yet
        // it must not be locked out or get an entry in the table.
        CTestDevice placeholder(&core, 301, 2, "Placeholder");
        // The check comes before each attempt, so it sees 0, 1 and 2 wrong PINs and no lockout;
        // the third attempt brings it.
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(CCore::IsPinLockedOut(&device));
            CCore::RecordWrongPin(&device);
            CCore::RecordWrongPin(&placeholder);
        }
        EXPECT_TRUE(CCore::IsPinLockedOut(&device));
        EXPECT_FALSE(CCore::IsPinLockedOut(&placeholder));
        EXPECT_FALSE(CCore::IsPinLockedOut(nullptr));
        CCore::RecordWrongPin(nullptr);
        EXPECT_EQ(StringFromCString(core.GetPinLockoutTable().GetPath()), (DataFolder() / "ErrorLog.bin").string());
        // Nothing of it went to the log, neither in memory nor on disk.
        EXPECT_TRUE(core.GetLog().GetText().empty());
        EXPECT_FALSE(std::filesystem::exists(DataFolder() / "Logfile.txt"));
    }
    {
        CCore core(empty, environment); // loads the table at construction
        // A new object with the same address stands for the same device, so the count kept on disk
        // applies to it.
        CTestDevice device(&core, 301, 1, "Locked", mac);
        ASSERT_EQ(core.GetPinLockoutTable().GetEntries().size(), 1u);
        EXPECT_EQ(core.GetPinLockoutTable().GetEntries()[0].count, 3u);
        EXPECT_TRUE(CCore::IsPinLockedOut(&device));
        CCore::ResetPinAttempts(&device);
        EXPECT_FALSE(CCore::IsPinLockedOut(&device));
    }
    // A third core reads the table afresh, which shows that the reset reached the disk and not
    // just the previous core's memory.
    CCore core(empty, environment);
    EXPECT_TRUE(core.GetPinLockoutTable().GetEntries().empty());
}

TEST_F(CoreFiles, WithoutADataFolderTheLogAndTheTableStayInMemory)
{
    const std::filesystem::path file = temp.Path() / "not-a-folder";
    std::ofstream(file) << "x";
    // Where the files would land if their names were joined to an empty folder: in the root or in
    // the working directory.
    const std::vector<std::filesystem::path> strays = {"/Logfile.txt", "/ErrorLog.bin", "Logfile.txt",
                                                        "ErrorLog.bin"};
    // Such files may exist for other reasons, so the test compares before and after instead of
    // demanding that they be absent.
    std::vector<bool> existed;
    for (const auto& stray : strays)
        existed.push_back(std::filesystem::exists(stray));

    CCore core(empty, FoldersAt(file));
    EXPECT_TRUE(CCore::GetLogFilePath().empty());
    EXPECT_TRUE(CCore::GetPinLockoutPath().empty());
    core.WriteLog("Tervin Started");
    EXPECT_NE(core.GetLog().GetText().find(" - Tervin Started\r\n"), std::string::npos);
    CTestDevice device(&core, 301, 1, "Locked", Mac(8));
    for (int i = 0; i < 3; ++i)
        CCore::RecordWrongPin(&device);
    EXPECT_TRUE(CCore::IsPinLockedOut(&device));

    for (std::size_t i = 0; i < strays.size(); ++i)
        EXPECT_EQ(std::filesystem::exists(strays[i]), existed[i]) << strays[i];
}

TEST_F(CoreFiles, TheFirmwareFolderIsScannedWhenTheCoreIsMade)
{
    // Stored headers: the magic and the version with every byte's bits reversed.
    const auto header = [](uint8_t storedVersion, uint8_t magic0 = 0x7B) {
        // The version follows 4 magic bytes and 16 zero bytes, at offset 20 of 30. Reversing the
        // bits turns the stored 0xA0 (10100000) into 00000101, which is 5, and 0xE0 into 7.
        return Concat({Hex({magic0, 0x8A, 0xFF, 0x00}), Bytes(16, 0), Hex({storedVersion, 0, 0, 0}), Bytes(6, 0)});
    };
    const std::filesystem::path folder = temp.Path() / "Firmware";
    const std::pair<const char*, Bytes> files[] = {
        {"Selva_5.bin", header(0xA0)},          // 5
        {"Selva_7.bin", header(0xE0)},          // 7
        {"Tessa.bin", header(0xC0)},            // 3
        {"Quenta.bin", header(0xE0, 0xDE)},     // the magic not reversed: no firmware
        {"Unknown_9.bin", header(0x90)},        // no product line
    };
    // Each stream is a temporary that closes within its statement, so the files are complete
    // before the core below scans them. Binary mode keeps the bytes unchanged.
    for (const auto& [name, bytes] : files)
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    {
        // The product lines are those the families register.
        CFamilyRegistry families;
        for (int type = 1; type <= kDeviceFamilyCount; ++type)
            CTestDevice::Register(families, type);
        CCore core(families, environment);
        // Two files belong to Selva, with versions 5 and 7; the higher one gives both the version
        // and the path.
        EXPECT_EQ(core.GetNewestFirmwareVersion(L"Selva"), 7u);
        EXPECT_EQ(StringFromCString(core.GetFirmwareRecords().GetPath(L"Selva")), (folder / "Selva_7.bin").string());
        EXPECT_EQ(core.GetNewestFirmwareVersion(L"Tessa"), 3u);
        // A file whose magic does not match leaves its product line without a record, which reads
        // as version 0.
        EXPECT_EQ(core.GetFirmwareRecords().GetVersion(L"Quenta"), 0u);
        // Reads the named file itself, so it gives 5 although the records hold 7 for this product
        // line.
        EXPECT_EQ(CCore::ReadFirmwareVersion(Utf8ToCString((folder / "Selva_5.bin").string())), 5u);
    }

    // Without a core that was told otherwise, the folder beside the executable.
    EXPECT_EQ(CCore::GetFirmwareFolder(), CFirmwareRecords::GetDefaultFolder());
}
