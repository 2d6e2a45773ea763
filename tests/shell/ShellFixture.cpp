/*
 * Builds the test system in dependency order and takes it down in reverse: families and panel
 * factories are registered first, then come the core, the panes showing its panels, the message
 * box hook and the dispatcher. The helpers add devices, open their dialogs and drain posted
 * messages, so that a test starts from empty counters.
 */
#include "tests/shell/ShellFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

#include "core/codec/TextHelpers.h"

ShellTest::ShellTest() : dataFolder(TempFilePath("shell-data"))
{
    QDir().mkpath(QString::fromStdString(dataFolder));
    // The callback reads core when a device is made, not now, while core is still null.
    CTestDevice::Register(registry, DeviceType::Selva, [this](CTestDevice& device) {
        device.panel = std::make_unique<CShellPanel>(core.get(), "Device " + std::to_string(device.GetId()));
    });
    CTestDevice::Register(registry, DeviceType::Zepa);
    registry.RegisterSystemPanel(ESystemPanel::SystemMonitor, [](CCore& c) {
        return std::make_unique<CShellMonitorPanel>(&c, "System Monitor");
    });
    registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore& c) { return std::make_unique<CShellPanel>(&c, "Sidebar"); });
    registry.RegisterSystemPanel(ESystemPanel::Toolbar, [](CCore& c) { return std::make_unique<CShellPanel>(&c, "Toolbar"); });
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder);
    core = std::make_unique<CCore>(registry, environment);
    core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
    left.SetPanel(&Sidebar());
    right.SetPanel(&Monitor());
    toolbar.SetPanel(&Toolbar());
    core->SetCurrentPanel(&Monitor());
    frame.left = &left;
    frame.right = &right;
    frame.toolbar = &toolbar;
    // Answers are used up from the front, so {IDNO} answers the first box with IDNO and later ones
    // with IDOK.
    previousHook = SetMessageBoxHook([this](const SMessageBox& box) {
        boxes.push_back(box);
        if (boxAnswers.empty())
            return IDOK;
        const int answer = boxAnswers.front();
        boxAnswers.erase(boxAnswers.begin());
        return answer;
    });
    dispatcher = std::make_unique<CMainMessageDispatcher>(*core, frame);
    core->SetMainWindow(dispatcher.get());
    // Setting up the panes may already have caused redraws, which must not count in a test.
    ClearPaneCounts();
}

ShellTest::~ShellTest()
{
    // The core must let go of the dispatcher before it is destroyed, and the panes must let go of
    // their panels before the core is.
    core->SetMainWindow(nullptr);
    dispatcher.reset();
    SetMessageBoxHook(previousHook);
    left.SetPanel(nullptr);
    right.SetPanel(nullptr);
    toolbar.SetPanel(nullptr);
    core.reset();
    QDir(QString::fromStdString(dataFolder)).removeRecursively();
}

CTestDevice& ShellTest::AddDevice()
{
    CDevice* added = core->AddDevice(core->CreateDevice(301, 0, ""), 0, false);
    return *static_cast<CTestDevice*>(added);
}

CControlDialog& ShellTest::OpenDialog(CTestDevice& device)
{
    // The dialog is made by the dispatcher in answer to the core, so it has to be looked up by its
    // panel.
    core->ShowPanel(device.panel.get());
    for (CControlDialog* dialog : dispatcher->GetControlDialogs())
        if (dialog->GetPanel() == device.panel.get())
            return *dialog;
    throw std::runtime_error("no control dialog opened");
}

void ShellTest::Pump()
{
    // Handling one message can post another, hence several passes.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void ShellTest::ClearPaneCounts()
{
    // Pending messages go first. Handled later, they would add to counters already cleared.
    Pump();
    Sidebar().ClearCounts();
    Monitor().ClearCounts();
    Monitor().tiles.clear();
    Toolbar().ClearCounts();
}
