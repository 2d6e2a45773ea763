#pragma once
#include "platform/CString.h"

class CDevice;
class CHostWindow;
class CMainView;

// The device-matching dialog as the found-device timer sees it.
class CMatchDialogInterface
{
public:
    virtual ~CMatchDialogInterface() = default;

    // Set from Show until the user closes the dialog.
    virtual bool IsShown() const = 0;
    // Sets the shown flag, makes the window when there is none yet, brings
    // it to the top without moving it, shows it and fills it from the device.
    virtual void Show(CDevice& found) = 0;
};

// The main window around its message handlers: its views, its title, its
// questions and its dialogs. The main window fills it.
class CMainFrameInterface
{
public:
    virtual ~CMainFrameInterface() = default;

    // Null while the view does not exist.
    virtual CMainView* GetLeftPane() = 0;
    virtual CMainView* GetRightPane() = 0;
    virtual CMainView* GetToolbarView() = 0;

    virtual void SetWindowTitle(const CString& title) = 0;
    // "Quorvale Control - " and the current file's name, or "Untitled".
    virtual void UpdateTitle() = 0;
    // Asks to save a modified system; false when the user cancelled.
    virtual bool QuerySaveModified() = 0;
    // Ends the main window as if cancelled: it neither goes offline nor logs.
    virtual void EndDialog() = 0;

    virtual CMatchDialogInterface* GetMatchDialog() = 0;
    // The window becomes one of the main window's own, which close with it.
    virtual void OwnWindow(CHostWindow& window) = 0;
    // The toolbar panel's global mute button.
    virtual void ShowGlobalMuteButton(bool show) = 0;
};
