#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/PanelHost.h"
#include "core/codec/Rectangle.h"
#include "platform/HostWindowClient.h"
#include "platform/WindowTypes.h"

class CBaseControlPanel;
class CHostWindow;

// The position a scroll bar's code (SB_*) moves a panel view to, from its
// position, in 0 to end: a line or a page at a time, the thumb held to that
// range.
int NextScrollPosition(int code, int position, int thumbPosition, int end);

// The window that shows one panel: a pane of the main window or its toolbar
// strip. It paints the panel's surface, forwards input to the panel as event
// codes and repaints what the panel returns, keeps scroll bars for a panel
// larger than the view, shows the panel's tooltips and relays the end of an
// in-place edit to it. User-interface thread only.
class CMainView : public CHostWindowClient, public CPanelHost
{
public:
    // With a window of its own.
    CMainView();
    // Shows itself in a window that someone else owns; it becomes that
    // window's client until the view goes.
    explicit CMainView(CHostWindow& window);
    CMainView(const CMainView&) = delete;
    CMainView& operator=(const CMainView&) = delete;
    ~CMainView() override;

    CHostWindow& GetWindow() { return *m_window; }

    // Binds the panel both ways (null: none) and builds its surface for the
    // client size. The panel is not owned.
    void SetPanel(CBaseControlPanel* panel);
    CBaseControlPanel* GetPanel() const { return m_panel; }

    // Redraws each non-empty rectangle (content coordinates) into the panel's
    // surface and paints it at once where it shows.
    void RedrawRects(const std::vector<CRectangle>& rects);
    void RedrawAll();
    // The rectangles the panel kept while the core deferred redraws, each
    // once; then the panel's list is empty.
    void RedrawDeferredRects();

    // The bars the window shows, by the panel's content size.
    void UpdateScrollBars() override;
    CHostWindow* GetHostWindow() override { return m_window; }
    void DetachPanel(CBaseControlPanel* panel) override;
    const CScrollInfo& GetScrollInfo(ScrollBarKind bar) const;

    void OnPaint(CPaintTarget& target, const CWindowRect& clip) override;
    void OnSize(int width, int height) override;
    void OnMouseEvent(int code, CWindowPoint point, unsigned keyFlags, int notches) override;
    void OnMouseLeave() override;
    void OnKeyDown(int virtualKey, unsigned keyFlags) override;
    void OnScroll(ScrollBarKind bar, int code, int thumbPosition) override;
    CString GetToolTipText(CWindowPoint point) override;
    intptr_t OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    void Rebuild();
    // Builds the panel for the client size if a resize before the first
    // paint left that to later.
    void SettleSize();
    void UpdateBar(ScrollBarKind bar);

    std::unique_ptr<CHostWindow> m_ownWindow;
    CHostWindow* m_window;
    CBaseControlPanel* m_panel = nullptr;
    CScrollInfo m_horizontal;
    CScrollInfo m_vertical;
    bool m_rebuilding = false;
    bool m_resizedWhileRebuilding = false;
    bool m_painted = false;
    bool m_sizePending = false;
};
