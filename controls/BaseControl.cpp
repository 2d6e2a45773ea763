/*
 * Supplies the default behaviour of a control: it stores a rectangle, a parameter address and the
 * hover and visibility state, and answers events with the area to repaint. Hover and focus changes
 * go through the virtual GetRect, so a derived class that paints beyond its rectangle widens those
 * repaints by overriding that one method. Questions about the parameter travel through the owner
 * panel to that panel's router.
 */
#include "controls/BaseControl.h"

#include "controls/BaseControlPanel.h"
#include "core/system/ParameterRouter.h"

CBaseControl::CBaseControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           const CParameterAddress* address, uint32_t flags)
    : m_owner(owner), m_address(address ? *address : CParameterAddress()), m_flags(flags)
{
    // Plain field writes: the rectangle is kept as the panel gave it.
    m_rect.left = left;
    m_rect.top = top;
    m_rect.right = right;
    m_rect.bottom = bottom;
}

CBaseControl::~CBaseControl() = default;

void CBaseControl::ObjectNotify(int) {}

bool CBaseControl::ObjectQuery()
{
    return false;
}

void CBaseControl::SetAddress(const CParameterAddress& address)
{
    m_address = address;
}

CRectangle CBaseControl::OnKey(int, unsigned)
{
    return {};
}

std::string CBaseControl::GetClassName()
{
    return "CBaseControl";
}

void CBaseControl::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_rect.left = left;
    m_rect.top = top;
    m_rect.right = right;
    m_rect.bottom = bottom;
}

CRectangle CBaseControl::GetRect()
{
    return m_rect;
}

// The control rectangle itself, even where a derived GetRect repaints more.
CRectangle CBaseControl::GetDrawRect()
{
    return m_rect;
}

CRectangle CBaseControl::OnMouseLeave()
{
    m_hovered = false;
    return GetRect();
}

CRectangle CBaseControl::OnMouseEnter()
{
    m_hovered = true;
    return GetRect();
}

CRectangle CBaseControl::OnFocusLost()
{
    return GetRect();
}

// Only the control's own flag counts here. A parameter that the router reports as hidden does not
// change the answer, so code that cares about both must ask IsParameterHidden as well.
bool CBaseControl::IsVisible()
{
    return m_visible;
}

void CBaseControl::SetVisible(bool visible)
{
    m_visible = visible;
}

bool CBaseControl::Matches(const CParameterValue& value)
{
    return value.address == m_address;
}

void CBaseControl::OnEnter() {}

CParameterRouter* CBaseControl::GetRouter() const
{
    // The router is looked up on each call and not stored, so a control without an owner simply
    // gets null.
    return m_owner ? m_owner->GetParameterRouter() : nullptr;
}

bool CBaseControl::IsParameterHidden() const
{
    CParameterRouter* router = GetRouter();
    return router && router->IsParameterHidden(m_address);
}

bool CBaseControl::IsDisabled() const
{
    CParameterRouter* router = GetRouter();
    return !router || !router->IsParameterEnabled(m_address);
}
