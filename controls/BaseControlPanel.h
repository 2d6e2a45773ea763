#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/system/ControlPanelInterface.h"
#include "core/codec/PointValue.h"
#include "core/codec/Rectangle.h"
#include "core/codec/SizeValue.h"

class CBaseControl;
class CCore;
class CGraphics;
class CPaintTarget;
class CPanelHost;
class CParameterRouter;
class CSurface;

// The windowless surface every panel is built on: an off-screen surface of
// the content size, the lists of its drawn controls, and the dispatch of the
// input its host forwards. Whatever can change the picture returns or
// appends the rectangles to repaint; the panel never invalidates a window.
//
// The panel owns its controls: a derived panel makes each with AddControl,
// which files it in the lists asked for, and the panel deletes them when it
// goes. The lists are views into that storage. Controls reach their
// parameters through the panel's router, the core unless the panel was given
// another. User-interface thread only.
class CBaseControlPanel : public CControlPanelInterface
{
public:
    // The lists AddControl files a control in.
    enum ControlList : uint32_t {
        kAllList = 1u << 0,   // hit-tested and told of parameter changes
        kMeterList = 1u << 1, // told of values the device reports
        kDrawnList = 1u << 2, // whatever list is drawn now, once
        kTabList = 1u << 3,
    };

    // Without a router of its own the panel routes through the core.
    explicit CBaseControlPanel(CCore* core, CParameterRouter* router = nullptr);
    CBaseControlPanel(const CBaseControlPanel&) = delete;
    CBaseControlPanel& operator=(const CBaseControlPanel&) = delete;
    ~CBaseControlPanel() override;

    // Copies the clip rectangle of the client area from the surface, read at
    // the scroll position; false before there is a surface.
    virtual bool Paint(CPaintTarget& target, const CRectangle& clip);
    // Redraws a rectangle of the content: the background when asked, then
    // every visible control of GetControls whose GetRect overlaps it, in
    // order, clipped to it. Returns the rectangle drawn (left and top not
    // below 0) when asked, else an empty one; empty without a surface.
    virtual CRectangle RedrawRect(const CRectangle& rect, bool returnRect, bool drawBackground);
    // The same over the meter list, never with the background (the third
    // argument is not read).
    virtual CRectangle RedrawMeterRect(const CRectangle& rect, bool returnRect, bool drawBackground);
    virtual void DrawBackground(const CRectangle& clip);
    // The host's client area changed; derived panels lay out their controls
    // and call this too.
    virtual void OnSize(const CRectangle& client);
    // A mouse event at a client point of the host.
    virtual void OnMouseEvent(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                              int notches);
    virtual CRectangle OnMouseLeave();
    // The rectangles of every control bound to the value's address, or, while
    // the core defers redraws, into the deferred rectangles instead.
    void OnParameterChanged(const CParameterValue& value, std::vector<CRectangle>& rects) override;
    void OnMeterParameterChanged(const CParameterValue& value, std::vector<CRectangle>& rects) override;
    virtual bool IsDragArea(const CPointValue& point);
    virtual void PrepareFullRedraw();
    // Packed ARGB colours the controls of a panel draw with.
    virtual int32_t GetPrimaryColour();
    virtual int32_t GetSecondaryColour();
    virtual int32_t GetAccentColour();
    // The host relays the end of an in-place edit: 1 commit, 0 cancel.
    virtual void EndInPlaceEdit(int commit);
    // Content coordinates.
    virtual bool HitTest(int x, int y);
    virtual std::string GetPanelName() = 0;
    // Client coordinates of the host.
    virtual std::string GetToolTip(int x, int y);
    virtual void SetScrollX(int x);
    virtual void SetScrollY(int y);
    virtual int GetScrollX();
    virtual int GetScrollY();
    // The drawn list: the controls drawn, focused and asked for tooltips.
    virtual std::vector<CBaseControl*>* GetControls();
    virtual void PanelHook(int code);
    // The content size for a client size; the base makes them equal.
    virtual CSizeValue SetContentSize(const CSizeValue& requested);
    // Shown in a window of its own: marked closed and the window destroyed.
    void CloseWindow() override;

    // Builds the surface for a host client area of that size, lays out and
    // draws it whole. Hosts call it when they bind the panel and on every
    // resize.
    void RebuildSurface(int width, int height);
    void OnKeyDown(int virtualKey, unsigned keyFlags, std::vector<CRectangle>& rects);
    // Wrap around at the ends; null for a control not in the tab order.
    CBaseControl* GetNextTabControl(const CBaseControl* control) const;
    CBaseControl* GetPrevTabControl(const CBaseControl* control) const;

    CCore* GetCore() const { return m_core; }
    // Null only when the panel was given neither core nor router.
    CParameterRouter* GetParameterRouter() const { return m_router; }
    CPanelHost* GetHostWindow() const { return m_host; }
    void SetHostWindow(CPanelHost* host) { m_host = host; }
    bool IsShownInWindow() const { return m_shownInWindow; }
    void SetShownInWindow(bool shown) { m_shownInWindow = shown; }

    CBaseControl* GetCapturedControl() const { return m_captured; }
    void SetCapturedControl(CBaseControl* control) { m_captured = control; }
    CBaseControl* GetFocusedControl() const { return m_focused; }
    // Keep it a member of the tab order, or null.
    void SetFocusedControl(CBaseControl* control) { m_focused = control; }
    CBaseControl* GetHoveredControl() const { return m_hovered; }

    const CSizeValue& GetContentSize() const { return m_contentSize; }
    const CSizeValue& GetVisibleSize() const { return m_visibleSize; }
    const CSizeValue& GetLayoutSize() const { return m_layoutSize; }
    // The smallest size of a control panel window.
    const CSizeValue& GetPreferredSize() const { return m_preferredSize; }

    // Null until a host builds the surface.
    CSurface* GetSurface() const { return m_surface.get(); }
    CGraphics* GetGraphics() const { return m_graphics.get(); }

    const std::vector<CBaseControl*>& GetControlList() const { return m_controls; }
    const std::vector<CBaseControl*>& GetMeterList() const { return m_meters; }
    const std::vector<CBaseControl*>& GetTabOrder() const { return m_tabOrder; }
    // Collected while the core defers redraws; the host redraws and empties
    // them after the batch.
    std::vector<CRectangle>& GetDeferredRects() { return m_deferredRects; }

protected:
    // Makes a control owned by this panel, its owner handed to the
    // constructor before the arguments.
    template <class T, class... Args>
    T* AddControl(uint32_t lists, Args&&... args)
    {
        static_assert(std::is_base_of_v<CBaseControl, T>);
        auto control = std::make_unique<T>(this, std::forward<Args>(args)...);
        T* raw = control.get();
        Adopt(std::move(control), lists);
        return raw;
    }
    // Deletes a control of this panel: off every list of the base and no
    // longer captured, focused or hovered. A derived panel takes it off its
    // own view lists first. Returns its rectangle to repaint; empty, and
    // nothing done, for a control the panel does not own. Not from within
    // one of the control's own handlers.
    CRectangle RemoveControl(CBaseControl* control);

    // The first visible control of the list whose rectangle holds the point.
    static CBaseControl* ControlAt(const std::vector<CBaseControl*>& list, const CPointValue& point);
    bool IsInTabOrder(const CBaseControl* control) const;
    void CollectChanged(const std::vector<CBaseControl*>& list, const CParameterValue& value,
                        std::vector<CRectangle>& rects);
    CRectangle Redraw(const std::vector<CBaseControl*>& list, const CRectangle& rect, bool returnRect,
                      bool drawBackground);

    // Declared in this order so that the graphics go before their surface.
    std::unique_ptr<CSurface> m_surface;
    std::unique_ptr<CGraphics> m_graphics;
    CPanelHost* m_host = nullptr;
    CSizeValue m_contentSize;
    CPointValue m_scroll;
    CSizeValue m_visibleSize;
    CSizeValue m_layoutSize;
    CSizeValue m_preferredSize;
    CCore* m_core;
    CParameterRouter* m_router;
    bool m_shownInWindow = false;
    CBaseControl* m_captured = nullptr;
    CBaseControl* m_focused = nullptr;
    CBaseControl* m_hovered = nullptr;
    std::vector<CBaseControl*>* m_drawn; // m_controls unless a panel shows a view of its own
    std::vector<CBaseControl*> m_tabOrder;
    std::vector<CRectangle> m_deferredRects;

private:
    void Adopt(std::unique_ptr<CBaseControl> control, uint32_t lists);

    std::vector<CBaseControl*> m_controls; // creation order, the hit-test order
    std::vector<CBaseControl*> m_meters;
    // Last, so that the controls go first, while the lists and the surface
    // they were drawn on are still there.
    std::vector<std::unique_ptr<CBaseControl>> m_owned;
};
