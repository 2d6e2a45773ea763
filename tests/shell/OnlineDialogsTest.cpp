// The Go Online dialog and the device-matching dialog over a core whose
// network only records what it is asked to send.
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/CoreNetworkInterface.h"
#include "core/system/DeviceConnectionInterface.h"
#include "shell/GoOnlineDlg.h"
#include "shell/MatchDeviceOnlineDlg.h"
#include "tests/shell/DialogTestHelpers.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TestDevice.h"

#include <boost/asio/io_context.hpp>

namespace {

// Only the last byte varies, so Mac(1) and Mac(2) differ and equal arguments compare equal.
CMacAddress Mac(uint8_t end)
{
    const uint8_t raw[6] = {0x00, 0x50, 0xC2, 0x00, 0x00, end};
    return CMacAddress(raw);
}

class GoOnlineDlgTest : public GuiTest
{
};

TEST_F(GoOnlineDlgTest, DefaultsGetWithoutRememberingAndCancelAnswersNothing)
{
    struct SCase {
        const char* name;
        std::function<void(CGoOnlineDlg&)> act;
        bool accepted, get, remember;
    };
    // Each row holds the clicks to make and the result expected from Run. The second picks the
    // other radio button and ticks the remember box, so get turns false and remember true.
    const std::vector<SCase> cases = {
        {"defaults", [](CGoOnlineDlg& d) { ClickControl(d.GetDialog(), IDOK); }, true, true, false},
        {"send, remembered",
         [](CGoOnlineDlg& d) {
             ClickControl(d.GetDialog(), 1024);
             ClickControl(d.GetDialog(), 1025);
             ClickControl(d.GetDialog(), IDOK);
         },
         true, false, true},
        {"cancel",
         [](CGoOnlineDlg& d) {
             // The box is ticked before cancelling, so a false Remember() shows that a cancelled
             // dialog does not report the tick.
             ClickControl(d.GetDialog(), 1025);
             ClickControl(d.GetDialog(), IDCANCEL);
             EXPECT_FALSE(d.GetFromDevices());
             EXPECT_FALSE(d.Remember());
         },
         false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer has to be in place before Run opens the dialog, because its callback does the
        // clicking while Run waits.
        CScopedModalAnswer<CGoOnlineDlg> run([&](CGoOnlineDlg& d) {
            EXPECT_TRUE(FindControl<QRadioButton>(d.GetDialog(), 1023)->isChecked());
            c.act(d);
        });
        CMainWindowInterface::SGoOnlineAnswer answer;
        EXPECT_EQ(CGoOnlineDlg::Run(answer), c.accepted);
        EXPECT_EQ(answer.getFromDevices, c.get);
        EXPECT_EQ(answer.remember, c.remember);
    }
}

// Stands in for the core's network: starting, stopping and discovery do nothing, no device
// connection is created, and broadcast frames are kept in a list for the test to read.
class CRecordingNetwork : public CCoreNetworkInterface
{
public:
    struct SSent {
        std::string ip;
        std::vector<uint8_t> frame;
    };
    void Start() override {}
    void Stop() override {}
    void SendDiscovery() override {}
    CP213xHandle GetUsbBridgeHandle() const override { return 0; }
    std::vector<std::string> GetLocalAdapters() const override { return {}; }
    std::unique_ptr<CDeviceConnectionInterface> CreateDeviceConnection(CDevice&) override { return nullptr; }
    boost::asio::io_context& GetIoContext() override { return m_io; }
    bool IsIoThread() const override { return false; }
    void SendFromBroadcastSockets(const std::string& ip, const uint8_t* frame, std::size_t length) override
    {
        // The bytes are copied, so the record does not depend on the caller's buffer after the
        // call.
        sent->push_back({ip, std::vector<uint8_t>(frame, frame + length)});
    }
    // Shared, because the core takes ownership of the network while the fixture still needs to
    // read the list.
    std::shared_ptr<std::vector<SSent>> sent = std::make_shared<std::vector<SSent>>();

private:
    boost::asio::io_context m_io;
};

// Hosts the matching dialog over a core with the recording network. Tests add placeholders to the
// system and found devices to the waiting list, show the dialog, click its buttons and then
// inspect the core, the event log and the sent frames.
class MatchDialogTest : public GuiTest
{
protected:
    MatchDialogTest()
    {
        // Selva and Kora devices write to the shared event log, which is how tests learn that a
        // device was deleted. Zepa devices get no log.
        CTestDevice::Register(registry, DeviceType::Selva, [this](CTestDevice& device) { device.events = &events; });
        CTestDevice::Register(registry, DeviceType::Kora, [this](CTestDevice& device) { device.events = &events; });
        CTestDevice::Register(registry, DeviceType::Zepa);
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(TempFilePath("match-dialog"));
        environment.createNetwork = [this](CCore&) {
            auto network = std::make_unique<CRecordingNetwork>();
            // The list is picked up before the network is handed over. Until the core calls this
            // factory, sent is null.
            sent = network->sent;
            return network;
        };
        core = std::make_unique<CCore>(registry, environment);
        // Counts the requests to show the window instead of showing it. The earlier hook is kept
        // so that the destructor can put it back.
        previousShower = CMatchDeviceOnlineDlg::SetWindowShower([this](QDialog&) { ++windowShows; });
        // Any message box is answered with OK, so a test does not stop to wait for a user.
        previousBoxes = SetMessageBoxHook([](const SMessageBox&) { return IDOK; });
        dialog = std::make_unique<CMatchDeviceOnlineDlg>(*core, nullptr);
    }
    ~MatchDialogTest() override
    {
        // The dialog refers to the core and goes first. The core must be reset here rather than
        // left to member destruction: events is declared after core and would be destroyed
        // earlier, while dying devices still write to it. The hooks are restored last, so they
        // cover the whole teardown.
        dialog.reset();
        core->ClearFoundDevices();
        core.reset();
        CMatchDeviceOnlineDlg::SetWindowShower(previousShower);
        SetMessageBoxHook(previousBoxes);
    }

    // Adds a device without an IP address to the system. The core owns it, so the reference holds
    // only until the device is removed.
    CTestDevice& Placeholder(int32_t model, const std::string& name)
    {
        auto device = core->CreateDevice(model, 0, "");
        device->SetName(name);
        return static_cast<CTestDevice&>(*core->AddDevice(std::move(device), 0, false));
    }
    // Puts a device on the core's waiting list. The reference is taken before the move and stays
    // good, as only ownership changes hands, but it dangles once the list is dropped. A macEnd of
    // 1 gives the name "Found 1".
    CTestDevice& Found(int32_t model, uint8_t macEnd, const std::string& ip)
    {
        auto device = core->CreateDevice(model, 0, ip);
        CTestDevice& found = static_cast<CTestDevice&>(*device);
        found.SetMac(Mac(macEnd));
        found.SetName("Found " + std::to_string(macEnd));
        core->AddFoundDevice(std::move(device));
        return found;
    }
    QListWidget* List() const { return FindControl<QListWidget>(dialog->GetDialog(), 1000); }
    // Pairs each row's text with the device ID stored in its user data.
    std::vector<std::pair<std::string, int>> Items() const
    {
        std::vector<std::pair<std::string, int>> items;
        for (int i = 0; i < List()->count(); ++i)
            items.emplace_back(List()->item(i)->text().toStdString(), List()->item(i)->data(Qt::UserRole).toInt());
        return items;
    }
    // Needs at least one earlier Found call, as the first found device is dereferenced unchecked.
    void ShowFirst() { dialog->Show(*core->GetFirstFoundDevice()); }

    CFamilyRegistry registry;
    std::unique_ptr<CCore> core;
    std::shared_ptr<std::vector<CRecordingNetwork::SSent>> sent;
    std::vector<std::string> events;
    std::unique_ptr<CMatchDeviceOnlineDlg> dialog;
    CMatchDeviceOnlineDlg::WindowShower previousShower;
    MessageBoxHook previousBoxes;
    int windowShows = 0;
};

TEST_F(MatchDialogTest, TheFoundModelsPlaceholdersAreListedInCoreOrderWithTheFirstSelected)
{
    CTestDevice& a = Placeholder(301, "Stage Left");
    // A 201 between the two 301s must be skipped without disturbing their order.
    Placeholder(201, "Other Model");
    CTestDevice& b = Placeholder(301, "Bühne Rechts");
    Found(301, 1, "10.0.0.5");
    Found(201, 2, "10.0.0.6");
    EXPECT_FALSE(dialog->IsShown());
    ShowFirst();
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(windowShows, 1);
    EXPECT_EQ(FindControl<QLabel>(dialog->GetDialog(), 1162)->text().toStdString(), "Found 1");
    EXPECT_EQ(Items(), (std::vector<std::pair<std::string, int>>{{"Stage Left", a.GetId()}, {"Bühne Rechts", b.GetId()}}));
    EXPECT_EQ(List()->currentRow(), 0);
}

TEST_F(MatchDialogTest, SendSettingsGivesThePlaceholderTheAddressConnectsToSendAndDropsEveryWaitingDevice)
{
    CTestDevice& placeholder = Placeholder(301, "Stage Left");
    Placeholder(301, "Stage Right");
    CTestDevice& wallPanel = Placeholder(401, "Wall");
    core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
    ASSERT_TRUE(core->SetOnline(true));
    CTestDevice& first = Found(301, 1, "10.0.0.5");
    // IDs are copied now because the click destroys both found devices, after which first may not
    // be used.
    const int32_t firstId = first.GetId();
    const int32_t secondId = Found(301, 2, "10.0.0.6").GetId();
    ShowFirst();
    // Clearing the log and the modified flag makes sure that what is checked below comes from the
    // click.
    events.clear();
    core->SetModified(false);
    ClickControl(dialog->GetDialog(), 1183);
    EXPECT_TRUE(core->IsModified()) << "the system file keeps the MAC";
    EXPECT_EQ(placeholder.GetMac(), Mac(1));
    EXPECT_EQ(placeholder.GetIpAddress(), "10.0.0.5");
    ASSERT_FALSE(placeholder.ConnectDirections().empty());
    // The preference asks for get, yet the button must connect with direction 1, to send.
    EXPECT_EQ(placeholder.ConnectDirections().back(), 1);
    EXPECT_FALSE(core->HasFoundDevices());
    EXPECT_FALSE(dialog->IsShown());
    // The wall panels' entries naming the placeholder take its new MAC.
    const std::pair<int32_t, CMacAddress> assigned(placeholder.GetId(), Mac(1));
    EXPECT_EQ(wallPanel.assignedMacs, (std::vector<std::pair<int32_t, CMacAddress>>{assigned}));
    // Both waiting devices are gone: the second comes back only when it
    // answers discovery again.
    for (const int32_t id : {firstId, secondId})
        EXPECT_NE(std::find(events.begin(), events.end(), "delete " + std::to_string(id)), events.end()) << id;
    core->SetOnline(false);
}

TEST_F(MatchDialogTest, SendSettingsWithoutASelectionOrWithAVanishedPlaceholderDoesNothing)
{
    CTestDevice& placeholder = Placeholder(301, "Stage Left");
    Found(301, 1, "10.0.0.5");
    ShowFirst();
    List()->setCurrentRow(-1);
    List()->clearSelection();
    core->SetModified(false);
    ClickControl(dialog->GetDialog(), 1183);
    EXPECT_TRUE(core->HasFoundDevices());
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(core->IsModified());

    // Refilling selects the first row again. The placeholder is then destroyed, so the selected
    // row carries an ID that no longer belongs to a device in the core.
    dialog->FillFromFoundDevice();
    core->RemoveDevice(placeholder.GetId(), false).reset();
    ClickControl(dialog->GetDialog(), 1183);
    EXPECT_TRUE(core->HasFoundDevices());
    EXPECT_TRUE(dialog->IsShown());
}

TEST_F(MatchDialogTest, CreateNewAddsTheFoundDeviceWithAnUndoStep)
{
    Placeholder(301, "Stage Left");
    CTestDevice& found = Found(301, 1, "10.0.0.5");
    const int32_t otherId = Found(301, 2, "10.0.0.6").GetId();
    ShowFirst();
    ClickControl(dialog->GetDialog(), 1192);
    ASSERT_EQ(core->GetDevices().size(), 2u);
    // Comparing addresses shows that the found object itself moved into the system, behind the
    // placeholder at index 0, and not a copy.
    EXPECT_EQ(core->GetDevices()[1].get(), &found);
    EXPECT_TRUE(core->CanUndo());
    EXPECT_FALSE(core->HasFoundDevices());
    EXPECT_FALSE(dialog->IsShown());
    // The other waiting device is dropped as well, although it was not the one added.
    EXPECT_NE(std::find(events.begin(), events.end(), "delete " + std::to_string(otherId)), events.end());
}

TEST_F(MatchDialogTest, FlashIdSendsTheIdentifyRequestAndChangesNothingHere)
{
    Placeholder(301, "Stage Left");
    Found(301, 1, "10.0.0.5");
    ShowFirst();
    ClickControl(dialog->GetDialog(), 1163);
    ASSERT_EQ(sent->size(), 1u);
    EXPECT_EQ((*sent)[0].ip, "10.0.0.5");
    const std::vector<uint8_t> expected = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x70, 0x00,
                                           0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The vectors are compared whole, so the length of 20 bytes is checked too.
    EXPECT_EQ((*sent)[0].frame, expected);
    EXPECT_TRUE(core->HasFoundDevices());
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(List()->count(), 1);
}

TEST_F(MatchDialogTest, ClosingHidesTheWindowAndTheNextShowFillsItAgain)
{
    Placeholder(301, "Stage Left");
    Found(301, 1, "10.0.0.5");
    ShowFirst();
    QDialog* window = dialog->GetDialog();
    window->reject(); // the title bar's close or Escape
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(core->HasFoundDevices());
    ShowFirst();
    // The same window is hidden and shown again, not rebuilt. The single row afterwards shows that
    // filling replaces the old rows instead of adding to them.
    EXPECT_EQ(dialog->GetDialog(), window);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(List()->count(), 1);
    EXPECT_EQ(windowShows, 2);
}

} // namespace
