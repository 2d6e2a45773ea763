/*
 * Lets tests observe a main window without building one. The probe panels log each redraw and then
 * pass it to their base, so the real effect still happens. The fakes give answers from public
 * fields that a test sets beforehand and append calls to lists it reads afterwards. ShellTest
 * joins them to the core through the dispatcher, which reaches the panes by way of the fake frame.
 */
#pragma once
// A main window's message half over a real core, three real views and fakes
// of the window around it, the match dialog and the update checker. Devices
// of the test family carry panels that count their redraws.
#include <memory>
#include <string>
#include <vector>

#include "controls/MainView.h"
#include "core/system/Core.h"
#include "platform/MessageBox.h"
#include "shell/ControlDialog.h"
#include "shell/MainFrameInterface.h"
#include "shell/MainMessageDispatcher.h"
#include "shell/SystemMonitorInterface.h"
#include "shell/UpdaterInterface.h"
#include "tests/controls/ProbePanel.h"
#include "tests/support/GuiTest.h"

// A probe panel that says how it was redrawn.
class CShellPanel : public CProbePanel
{
public:
    explicit CShellPanel(CCore* core, std::string panelName = "Probe", CSizeValue preferred = CSizeValue(200, 150))
        : CProbePanel(core), name(std::move(panelName))
    {
        m_preferredSize = preferred;
    }

    std::string GetPanelName() override { return name; }
    CRectangle RedrawRect(const CRectangle& rect, bool returnRect, bool drawBackground) override
    {
        redraws.push_back(rect);
        return CProbePanel::RedrawRect(rect, returnRect, drawBackground);
    }
    CRectangle RedrawMeterRect(const CRectangle& rect, bool returnRect, bool drawBackground) override
    {
        meterRedraws.push_back(rect);
        return CProbePanel::RedrawMeterRect(rect, returnRect, drawBackground);
    }
    void PrepareFullRedraw() override
    {
        ++fullRedraws;
        CProbePanel::PrepareFullRedraw();
    }
    void SetPreferredSize(const CSizeValue& size) { m_preferredSize = size; }
    // Content wider than the size the host asks for, as a wide view lays out.
    CSizeValue SetContentSize(const CSizeValue& requested) override
    {
        // Only the width grows: with extraWidth 50, a request for 200 x 150 gives 250 x 150. With
        // the default of 0 the content is as large as asked.
        m_contentSize = CSizeValue(requested.width + extraWidth, requested.height);
        return m_contentSize;
    }
    // Resets the logs but leaves the name and extraWidth, which are test settings. The monitor
    // panel's tile list isn't covered and is cleared separately in ClearPaneCounts.
    void ClearCounts()
    {
        redraws.clear();
        meterRedraws.clear();
        fullRedraws = 0;
    }

    std::string name;
    std::vector<CRectangle> redraws;
    std::vector<CRectangle> meterRedraws;
    int fullRedraws = 0;
    int extraWidth = 0;
};

// One object is both the panel in the pane and the receiver of tile updates, so a test can compare
// tile updates with full redraws.
class CShellMonitorPanel : public CShellPanel, public CSystemMonitorInterface
{
public:
    using CShellPanel::CShellPanel;
    struct STile {
        CDevice* device;
        bool full;
        // Lets whole lists of tile updates be compared in a single expectation.
        bool operator==(const STile&) const = default;
    };
    void UpdateDeviceTile(CDevice* device, bool full) override { tiles.push_back({device, full}); }
    std::vector<STile> tiles;
};

// Show only records the device and marks the dialog as shown. Nothing here closes it again, so a
// test that needs it closed sets shown back itself.
class CFakeMatchDialog : public CMatchDialogInterface
{
public:
    bool IsShown() const override { return shown; }
    void Show(CDevice& found) override
    {
        shown = true;
        filled.push_back(&found);
    }
    bool shown = false;
    std::vector<CDevice*> filled;
};

class CFakeFrame : public CMainFrameInterface
{
public:
    CMainView* GetLeftPane() override { return left; }
    CMainView* GetRightPane() override { return right; }
    CMainView* GetToolbarView() override { return toolbar; }
    void SetWindowTitle(const CString& title) override { titles.push_back(title); }
    // Goes into the same list as the explicit titles, with a marker text, so the order of both
    // kinds of call can be checked.
    void UpdateTitle() override { titles.push_back(L"(title)"); }
    // Counts the question and gives the preset answer, true unless a test changes it.
    bool QuerySaveModified() override
    {
        ++saveQuestions;
        return saveAnswer;
    }
    void EndDialog() override { ++ends; }
    CMatchDialogInterface* GetMatchDialog() override { return &match; }
    void OwnWindow(CHostWindow&) override {}
    void ShowGlobalMuteButton(bool show) override { globalMute.push_back(show); }

    // The three panes belong to the fixture. They are null until its constructor has filled them
    // in.
    CMainView* left = nullptr;
    CMainView* right = nullptr;
    CMainView* toolbar = nullptr;
    std::vector<CString> titles;
    int saveQuestions = 0;
    bool saveAnswer = true;
    int ends = 0;
    CFakeMatchDialog match;
    std::vector<bool> globalMute;
};

class CFakeUpdater : public CUpdaterInterface
{
public:
    bool HasAppcastUrl() override { return hasAddress; }
    bool GetAutomaticCheckForUpdates() override { return automatic; }
    // Records the request without changing automatic, so the getter keeps giving the value the
    // test chose.
    void SetAutomaticCheckForUpdates(bool check) override { set.push_back(check); }
    bool hasAddress = true;
    bool automatic = true;
    std::vector<bool> set;
};

// Owns the whole arrangement for one test. The registry is declared before the core and the
// dispatcher after the frame, so that what they were built on outlives them.
class ShellTest : public GuiTest
{
protected:
    ShellTest();
    ~ShellTest() override;

    // A device of the test family (model 301) in the system, with a panel.
    CTestDevice& AddDevice();
    // Needs a device whose panel has been made, as the fixture's factory does for the devices
    // AddDevice returns. The Zepa family is registered without that step.
    CShellPanel& PanelOf(CTestDevice& device) { return static_cast<CShellPanel&>(*device.panel); }
    // Opened through the core, as a double click would.
    CControlDialog& OpenDialog(CTestDevice& device);
    // Runs the event loop until the posted messages have been handled.
    static void Pump();
    // The casts here and below rely on the panel factories registered in the constructor, so a
    // change of type there has to be made here too.
    CShellPanel& Sidebar() { return *static_cast<CShellPanel*>(core->GetSystemPanel(ESystemPanel::Sidebar)); }
    CShellMonitorPanel& Monitor()
    {
        return *static_cast<CShellMonitorPanel*>(core->GetSystemPanel(ESystemPanel::SystemMonitor));
    }
    CShellPanel& Toolbar() { return *static_cast<CShellPanel*>(core->GetSystemPanel(ESystemPanel::Toolbar)); }
    void ClearPaneCounts();
    std::string LogText() const { return core->GetLog().GetText(); }

    std::string dataFolder;
    CFamilyRegistry registry;
    std::unique_ptr<CCore> core;
    CMainView left;
    CMainView right;
    CMainView toolbar;
    CFakeFrame frame;
    std::vector<SMessageBox> boxes;
    std::vector<int> boxAnswers; // then IDOK
    // The hook is process-wide, so the destructor puts this one back for the tests that follow.
    MessageBoxHook previousHook;
    std::unique_ptr<CMainMessageDispatcher> dispatcher;
};
