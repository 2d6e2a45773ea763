#include "controls/BaseControl.h"

#include "controls/BaseControlPanel.h"
#include "core/system/Core.h"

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

bool CBaseControl::IsParameterHidden() const
{
    if (m_address.deviceId == kNoDeviceId || m_address.deviceId == kCoreDeviceId)
        return false;
    CCore* core = m_owner ? m_owner->GetCore() : nullptr;
    CDevice* device = core ? core->FindDeviceById(m_address.deviceId) : nullptr;
    return device && device->IsParameterHidden(m_address);
}

bool CBaseControl::IsDisabled() const
{
    return !CCore::IsParameterEnabled(m_address);
}
