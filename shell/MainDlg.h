#pragma once
// The program's one main window: the menus and accelerators, the toolbar
// strip, the splitter with the sidebar and the current system panel, the
// status bar, the file commands and the start-up and closing sequences. Its
// messages, timers and power events are the dispatcher's, which it owns; it
// is the core's window and the dispatcher's frame. User-interface thread.
#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>

#include "core/system/MainWindowInterface.h"
#include "platform/UpdateChecker.h"
#include "shell/MainFrameInterface.h"
#include "shell/MatchDeviceOnlineDlg.h"
#include "shell/RecentFileList.h"
#include "shell/UpdaterInterface.h"

class CCore;
class CCustomSplitter;
class CMainMessageDispatcher;
class CMainView;
class QAction;
class QMenu;
class QStatusBar;

class CMainDlg : public QMainWindow, public CMainWindowInterface, public CMainFrameInterface, public CUpdaterInterface
{
public:
    static constexpr const char* kUntitledName = "Untitled";
    // The update feed's path; the host is a setting of its own.
    static constexpr const char* kDefaultAppcastUrl = "/software/quorvale/quorvale_appcast.xml";

    // Attaches itself to the core as its main window until it goes.
    explicit CMainDlg(CCore& core);
    ~CMainDlg() override;

    // The file given on the command line, opened by OnInitDialog.
    void SetStartupFilePath(const CString& path) { m_startupPath = path; }
    // Registration, preferences, timers, the start-up file, placement.
    void OnInitDialog();

    // A command as its menu item or accelerator runs it; false, and nothing
    // run, while the item is disabled.
    bool RunCommand(uint32_t id);
    bool IsCommandEnabled(uint32_t id) const;
    // The menu item of the command; null for one without.
    QAction* FindAction(uint32_t id) const;
    // Enter, Escape and Alt+Enter go to an open in-place edit box, never to
    // the window; true when the key was swallowed.
    bool RouteEditKey(int qtKey, bool alt);

    bool QuerySaveModified() override;
    bool SaveSystemAs();
    void OpenRecentFile(int index);
    void OnAddDevice(uint32_t id);
    void UpdateTitle() override;
    const CRecentFileList& GetRecentFiles() const { return m_recent; }
    CMainMessageDispatcher& GetDispatcher() { return *m_dispatcher; }
    CCustomSplitter& GetSplitter() { return *m_splitter; }
    QStatusBar* GetStatusBar() const;
    QWidget* GetToolbarWidget() const;
    // Menu 131's items and any popup a core command opens go through here;
    // a test answers instead of the user.
    using PopupHook = std::function<uint32_t(const std::vector<SMenuItem>&)>;
    void SetPopupHook(PopupHook hook) { m_popupHook = std::move(hook); }
    std::vector<SMenuItem> AddDeviceMenuItems() const;

    // CMainWindowInterface: messages go to the dispatcher.
    bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool PostMeterMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    intptr_t SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool ShowMessageBox(const std::string& utf8Text, bool okCancel) override;
    void RedrawRects(const std::vector<CRectangle>& rects) override;
    void SaveSystem() override { RunCommand(57603); }
    void OpenSystem() override { RunCommand(57601); }
    void ShowAddDeviceMenu() override;
    void ShowApplicationSettings() override { RunCommand(32785); }
    void ShowInRightPane(CControlPanelInterface* panel) override;
    uint32_t TrackPopupMenu(const std::vector<SMenuItem>& items) override;
    void AddRecentFile(const CString& path) override;
    bool RunGoOnlineDialog(SGoOnlineAnswer& answer) override;
    ENewSnapshotAnswer AskNewSnapshot(const std::string& question) override;
    bool RunStoreGlobalPresetDialog(int& presetIndex) override;

    // CMainFrameInterface
    CMainView* GetLeftPane() override { return m_leftPane.get(); }
    CMainView* GetRightPane() override { return m_rightPane.get(); }
    CMainView* GetToolbarView() override { return m_toolbarView.get(); }
    void SetWindowTitle(const CString& title) override;
    void EndDialog() override;
    CMatchDialogInterface* GetMatchDialog() override;
    void OwnWindow(CHostWindow& window) override;
    void ShowGlobalMuteButton(bool show) override;

    // CUpdaterInterface: the update checker keeps this setting itself.
    bool HasAppcastUrl() override { return m_updater.HasAppcastUrl(); }
    bool GetAutomaticCheckForUpdates() override { return m_updater.GetAutomaticCheckForUpdates(); }
    void SetAutomaticCheckForUpdates(bool check) override { m_updater.SetAutomaticCheckForUpdates(check); }
    platform::CUpdateChecker& GetUpdateChecker() { return m_updater; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void FillAddDeviceMenu(QMenu* menu);
    void UpdateMenu(QMenu* menu);
    void UpdateRecentFileItems();
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnQuickStartGuide();
    void OnAbout();
    void StorePlacement();
    void RestorePlacement();
    QWidget* PaneWidget(CMainView* view) const;

    CCore& m_core;
    std::unique_ptr<CMainView> m_toolbarView;
    std::unique_ptr<CMainView> m_leftPane;
    std::unique_ptr<CMainView> m_rightPane;
    CCustomSplitter* m_splitter = nullptr; // owned by the window
    CRecentFileList m_recent;
    platform::CUpdateChecker m_updater;
    std::map<uint32_t, QAction*> m_actions;
    QMenu* m_addDeviceMenu = nullptr;
    CString m_startupPath;
    PopupHook m_popupHook;
    bool m_ending = false;
    bool m_closed = false;
    // Last: it reaches the views and the window while it goes.
    std::unique_ptr<CMainMessageDispatcher> m_dispatcher;
    // Made the first time devices wait to be matched, kept until the window goes.
    std::unique_ptr<CMatchDeviceOnlineDlg> m_matchDialog;
};
