#pragma once
// The core's only road to the main window. The shell's main window
// implements it; tests install a fake and see exactly what was posted.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/system/MessageWindowInterface.h"
#include "core/codec/Rectangle.h"
#include "platform/CString.h"

class CControlPanelInterface;

class CMainWindowInterface : public CMessageWindowInterface
{
public:
    // What the new-snapshot question was answered with.
    enum class ENewSnapshotAnswer { Cancel, CreateNew, Overwrite };
    struct SMenuItem {
        SMenuItem(uint32_t itemId, std::string itemText, bool isEnabled = true, std::string itemTip = {})
            : id(itemId), text(std::move(itemText)), enabled(isEnabled), tip(std::move(itemTip))
        {
        }
        uint32_t id; // 0: a separator
        std::string text;
        bool enabled;
        std::string tip; // its status tip and tooltip
    };
    // What the Go Online dialog was answered with.
    struct SGoOnlineAnswer {
        bool getFromDevices = false; // else the system's settings are sent
        bool remember = false;       // the choice becomes the preference
    };

    // Any thread: posted as PostMessage is and kept in order with every post,
    // but the window may hold it up to one frame time, so that the meter
    // frames of many devices cost the user interface one wake-up.
    virtual bool PostMeterMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
    {
        return PostMessage(message, wParam, lParam);
    }

    // A modal warning box with OK, or OK and Cancel; true when OK was pressed.
    virtual bool ShowMessageBox(const std::string& utf8Text, bool okCancel) = 0;

    // The right pane redraws these rectangles of the current system panel at
    // once, in its client coordinates.
    virtual void RedrawRects(const std::vector<CRectangle>& rects) = 0;

    // The modal "New Snapshot" dialog with the question; a window without
    // it answers Cancel.
    virtual ENewSnapshotAnswer AskNewSnapshot(const std::string&) { return ENewSnapshotAnswer::Cancel; }
    // What the core's commands open. A window that offers one of these does
    // nothing by default, and a dialog it does not offer counts as cancelled.
    virtual void SaveSystem() {}
    virtual void OpenSystem() {}
    // The menu of device models (131) at the cursor; the window adds the
    // chosen device itself.
    virtual void ShowAddDeviceMenu() {}
    virtual void ShowApplicationSettings() {}
    // The right pane hosts this system panel from now on.
    virtual void ShowInRightPane(CControlPanelInterface*) {}
    // The modal "Store Global Preset" dialog (347): true on OK, with the
    // chosen number - 1 in presetIndex.
    virtual bool RunStoreGlobalPresetDialog(int& /*presetIndex*/) { return false; }
    // The modal "Go Online" dialog (327): true on Go Online, with the answer.
    virtual bool RunGoOnlineDialog(SGoOnlineAnswer& /*answer*/) { return false; }
    // A popup menu at the cursor; the chosen item's id, 0 for none.
    virtual uint32_t TrackPopupMenu(const std::vector<SMenuItem>& /*items*/) { return 0; }
    // A system file was opened or saved: it goes to the top of the window's
    // recent-file list.
    virtual void AddRecentFile(const CString&) {}
};
