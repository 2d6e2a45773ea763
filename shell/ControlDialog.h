#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/PanelHost.h"
#include "core/codec/Rectangle.h"
#include "platform/HostWindowClient.h"
#include "platform/WindowTypes.h"

class CBaseControlPanel;
class CHostWindow;
class CMessageWindowInterface;

// The window of one device's control panel: it paints the panel's surface,
// hands it the mouse and keyboard, redraws what it returns and never gets
// smaller than the panel's preferred size, unless the screen cannot hold
// that: then the panel keeps its preferred size and scrolls. It lives until
// its window is destroyed, and then deletes itself. User-interface thread
// only.
class CControlDialog : public CHostWindowClient, public CPanelHost
{
public:
    // Bound to the panel both ways (its host and its shown-in-window flag);
    // the window exists but is not shown. Its close box asks mainWindow.
    CControlDialog(CBaseControlPanel* panel, CMessageWindowInterface* mainWindow);
    CControlDialog(const CControlDialog&) = delete;
    CControlDialog& operator=(const CControlDialog&) = delete;

    // At the panel's preferred size where the window stands, titled with the
    // panel's name, and shown; moved and shrunk as far as it must be to lie
    // inside the screen's available area.
    void Create();
    // The window goes, then this object.
    void DestroyWindow();
    // Called from the destructor, so that a list of dialogs forgets it.
    void SetDestroyedHandler(std::function<void(CControlDialog*)> handler) { m_destroyed = std::move(handler); }

    CBaseControlPanel* GetPanel() const { return m_panel; }
    CHostWindow& GetWindow() { return *m_window; }

    // Each rectangle once, in order, the empty ones skipped; through the
    // meter redraw while the core applies a device's batch. Painted before
    // this returns.
    void InvalidateRects(const std::vector<CRectangle>& rects);
    // The panel's deferred rectangles, which are then emptied.
    void RedrawDeferredRects();
    // The whole client area, drawn afresh.
    void RedrawAll();
    // The panel's name in the title bar.
    void UpdateTitle();

    // The close box: the main window is asked to close this dialog.
    void OnOK();
    void OnCancel();

    void OnPaint(CPaintTarget& target, const CWindowRect& clip) override;
    void OnSize(int width, int height) override;
    void OnMouseEvent(int code, CWindowPoint point, unsigned keyFlags, int notches) override;
    void OnKeyDown(int virtualKey, unsigned keyFlags) override;
    void OnScroll(ScrollBarKind bar, int code, int thumbPosition) override;
    intptr_t OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    CHostWindow* GetHostWindow() override { return m_window.get(); }
    // The panel's content changed width: the horizontal bar follows.
    void UpdateScrollBars() override;
    void DetachPanel(CBaseControlPanel* panel) override;
    void CloseHostWindow() override { DestroyWindow(); }

private:
    ~CControlDialog() override;
    void PostClose();
    void Fit();
    void UpdateBar(ScrollBarKind bar, int client, int content);
    int ContentWidth() const;
    void SetScroll(ScrollBarKind bar, int position);

    CBaseControlPanel* m_panel;
    CMessageWindowInterface* m_mainWindow;
    std::unique_ptr<CHostWindow> m_window;
    int m_builtWidth = -1;
    int m_builtHeight = -1;
    bool m_fitting = false;
    bool m_refit = false;
    std::function<void(CControlDialog*)> m_destroyed;
};
