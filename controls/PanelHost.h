#pragma once

class CBaseControlPanel;
class CHostWindow;

// What a panel asks of the window that shows it: the view of a pane or the
// window of a device's control panel.
class CPanelHost
{
public:
    // The window over which the panel's controls open their in-place edits.
    virtual CHostWindow* GetHostWindow() = 0;
    // Called by the panel's OnSize; only a host with scroll bars does
    // anything.
    virtual void UpdateScrollBars() {}
    // The panel is going: the host must not reach it any more.
    virtual void DetachPanel(CBaseControlPanel* panel) = 0;
    // The panel's own window goes (a control panel window); a pane stays.
    virtual void CloseHostWindow() {}

protected:
    CPanelHost() = default;
    ~CPanelHost() = default;
};
