#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/system/ObjectProperties.h"
#include "core/codec/ParameterAddress.h"
#include "core/codec/ParameterValue.h"
#include "core/codec/PointValue.h"
#include "core/codec/Rectangle.h"

class CBaseControlPanel;
class CGraphics;
class CParameterRouter;
class CSurface;

// One drawn control of a panel, bound to one parameter address. It never
// invalidates a window: every event operation returns, or appends to the
// list it is given, the rectangles that must be repainted, and the panel's
// host repaints them.
//
// Rectangles are in the panel's content coordinates. The control rectangle
// is what the panel hit-tests (all four edges inside); GetRect is what it
// repaints and what a redraw must overlap for the control to be drawn.
class CBaseControl : public CObjectProperties
{
public:
    // The rectangle is stored as given, not normalised; a null address binds
    // the control to nothing (all zeros).
    CBaseControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 const CParameterAddress* address, uint32_t flags);
    CBaseControl(const CBaseControl&) = delete;
    CBaseControl& operator=(const CBaseControl&) = delete;

    void ObjectNotify(int code) override;
    bool ObjectQuery() override;
    virtual ~CBaseControl();

    virtual void SetAddress(const CParameterAddress& address);
    // Drawn only when visible and GetRect overlaps the clip, which is already
    // the surface's device clip. A control draws only with what it is handed.
    virtual void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) = 0;
    // A mouse event (MouseEventCode) at a content point; wheel notches for
    // the wheel, else 0. A control captures the mouse on a press with
    // its owner's SetCapturedControl (this) and releases it with null.
    virtual void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                         int notches) = 0;
    // Escape and the arrow keys while the control has the focus.
    virtual CRectangle OnKey(int virtualKey, unsigned keyFlags);
    // Called for every value that Matches, visible or not: take note of it and
    // return what to repaint.
    virtual CRectangle OnParameterChanged(const CParameterValue& value) = 0;
    virtual std::string GetClassName();
    virtual void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    virtual CRectangle GetRect();
    virtual CRectangle GetDrawRect();
    virtual CRectangle OnMouseLeave();
    virtual CRectangle OnMouseEnter();
    // Tab moved the keyboard focus away.
    virtual CRectangle OnFocusLost();
    virtual bool IsVisible();
    virtual void SetVisible(bool visible);
    // All six address fields equal.
    virtual bool Matches(const CParameterValue& value);
    // Enter while the control has the focus.
    virtual void OnEnter();

    void SetToolTip(const std::string& text) { m_tooltip = text; }
    const std::string& GetToolTip() const { return m_tooltip; }
    CRectangle GetBoundingRect() const { return m_rect; }
    CPointValue GetTopLeft() const { return {m_rect.left, m_rect.top}; }
    // Both ask the owner panel's router; without one a control is shown and
    // disabled.
    bool IsParameterHidden() const;
    bool IsDisabled() const;

    CBaseControlPanel* GetOwner() const { return m_owner; }
    const CParameterAddress& GetAddress() const { return m_address; }
    uint32_t GetFlags() const { return m_flags; }
    bool IsHovered() const { return m_hovered; }

protected:
    // The owner panel's; null without an owner.
    CParameterRouter* GetRouter() const;

    CBaseControlPanel* m_owner;
    CParameterAddress m_address;
    uint32_t m_flags;
    CRectangle m_rect;
    bool m_hovered = false;
    bool m_visible = true;
    std::string m_tooltip; // UTF-8; empty shows none
};
