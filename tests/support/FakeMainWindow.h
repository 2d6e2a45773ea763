#pragma once
// The main window as a test sees it: what was posted, sent, asked and
// redrawn. Posted heap records are copied where a test reads them and freed,
// as the real handlers do.
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/system/MainWindowInterface.h"

class CCore;

class CFakeMainWindow : public CMainWindowInterface
{
public:
    ~CFakeMainWindow() override;

    struct SMessage {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
        std::optional<CRectangle> rect; // the record of UWM_INVALIDATE_PANEL_RECT
        std::chrono::steady_clock::time_point at{}; // when it was posted
    };
    struct SBox {
        std::string text;
        bool okCancel;
    };

    bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    intptr_t SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool ShowMessageBox(const std::string& utf8Text, bool okCancel) override;
    void RedrawRects(const std::vector<CRectangle>& rects) override;
    ENewSnapshotAnswer AskNewSnapshot(const std::string& question) override;
    void SaveSystem() override { opened.push_back("Save"); }
    void OpenSystem() override { opened.push_back("Open"); }
    void ShowAddDeviceMenu() override { opened.push_back("Add Device menu"); }
    void ShowApplicationSettings() override { opened.push_back("Application Settings"); }
    void ShowInRightPane(CControlPanelInterface* panel) override { rightPane.push_back(panel); }
    bool RunStoreGlobalPresetDialog(int& presetIndex) override;
    uint32_t TrackPopupMenu(const std::vector<SMenuItem>& items) override;
    void AddRecentFile(const CString& path) override { recentFiles.push_back(path); }
    bool RunGoOnlineDialog(SGoOnlineAnswer& answer) override;

    // The messages a real main window hands back to the core on its own
    // thread (discovery replies, device batches, hand-overs) wait here until
    // a test pumps them on the thread that plays the user interface. Without
    // a core they are freed.
    void SetCore(CCore* core) { m_core = core; }
    // Runs every waiting message; answers how many ran.
    std::size_t Pump();
    // Pumps until the condition holds or the time is up (1 ms between
    // rounds); true when it held.
    bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

    // Copies, safe while another thread posts.
    std::vector<SMessage> Posted() const;
    // The numbers of the posted messages, in order.
    std::vector<uint32_t> PostedNumbers() const;
    void ClearPosted();

    bool acceptPosts = true;
    intptr_t sendResult = 1;
    std::deque<bool> answers; // message box answers, then defaultAnswer
    bool defaultAnswer = true;

    ENewSnapshotAnswer newSnapshotAnswer = ENewSnapshotAnswer::Cancel;
    std::vector<std::string> newSnapshotQuestions;

    std::vector<SMessage> sent;
    std::vector<SBox> boxes;
    std::vector<std::vector<CRectangle>> redraws;
    std::vector<CString> recentFiles;

    // The windows, dialogs and menus the core opened, by caption, in order.
    std::vector<std::string> opened;
    std::vector<CControlPanelInterface*> rightPane;
    std::vector<std::vector<SMenuItem>> menus;
    // How the dialogs and menus are answered: none cancels.
    std::optional<int> storePresetAnswer;
    uint32_t menuAnswer = 0;
    std::optional<SGoOnlineAnswer> goOnlineAnswer;

private:
    mutable std::mutex m_mutex;
    std::vector<SMessage> m_posted;
    std::deque<SMessage> m_waiting; // for Pump; their records are still owned
    CCore* m_core = nullptr;
};
