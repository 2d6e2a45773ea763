#include "shell/ControlDialog.h"

#include <algorithm>

#include "controls/BaseControlPanel.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/MessageWindowInterface.h"
#include "platform/HostWindow.h"
#include "platform/InputCodes.h"

namespace {

// The value edit box and the lists' name edit boxes.
constexpr int kValueEditId = 1066;
constexpr int kNameEditId = 1067;

bool IsEditKey(int virtualKey)
{
    switch (virtualKey) {
    case VK_TAB:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_RETURN:
    case VK_ESCAPE:
        return true;
    default:
        return false;
    }
}

CWindowRect ToWindow(const CRectangle& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

} // namespace

CControlDialog::CControlDialog(CBaseControlPanel* panel, CMessageWindowInterface* mainWindow)
    : m_panel(panel), m_mainWindow(mainWindow), m_window(std::make_unique<CHostWindow>(this))
{
    if (m_panel) {
        m_panel->SetHostWindow(this);
        m_panel->SetShownInWindow(true);
    }
    m_window->SetCloseHandler([this] { OnCancel(); });
}

CControlDialog::~CControlDialog()
{
    if (m_panel) {
        m_panel->SetShownInWindow(false);
        if (m_panel->GetHostWindow() == this)
            m_panel->SetHostWindow(nullptr);
    }
    if (m_destroyed)
        m_destroyed(this);
}

void CControlDialog::Create()
{
    if (m_panel) {
        const CSizeValue& preferred = m_panel->GetPreferredSize();
        m_window->SetMinimumWindowSize(preferred.width, preferred.height);
        m_window->SetWindowSize(preferred.width, preferred.height);
        // The window may have had that size already, and then heard nothing.
        OnSize(m_window->GetClientWidth(), m_window->GetClientHeight());
        UpdateTitle();
    }
    m_window->Show();
}

void CControlDialog::DestroyWindow()
{
    m_window.reset();
    delete this;
}

void CControlDialog::DetachPanel(CBaseControlPanel* panel)
{
    if (panel == m_panel)
        m_panel = nullptr;
}

void CControlDialog::UpdateTitle()
{
    if (m_panel)
        m_window->SetWindowTitle(Utf8ToCString(m_panel->GetPanelName()));
}

void CControlDialog::InvalidateRects(const std::vector<CRectangle>& rects)
{
    if (!m_panel)
        return;
    std::vector<CRectangle> once;
    once.reserve(rects.size());
    for (const CRectangle& rect : rects)
        if (std::find(once.begin(), once.end(), rect) == once.end())
            once.push_back(rect);
    const CCore* core = m_panel->GetCore();
    const bool meters = core && core->IsApplyingDeviceBatch();
    for (const CRectangle& rect : once) {
        if (rect.Width() == 0 || rect.Height() == 0)
            continue;
        const CRectangle drawn = meters ? m_panel->RedrawMeterRect(rect, true, true) : m_panel->RedrawRect(rect, true, true);
        m_window->InvalidateRect(ToWindow(drawn));
    }
    m_window->UpdateNow();
}

void CControlDialog::RedrawDeferredRects()
{
    if (!m_panel)
        return;
    std::vector<CRectangle> deferred;
    deferred.swap(m_panel->GetDeferredRects());
    InvalidateRects(deferred);
}

void CControlDialog::RedrawAll()
{
    if (!m_panel)
        return;
    const CWindowRect client = m_window->GetClientRect();
    m_panel->PrepareFullRedraw();
    const CRectangle drawn =
        m_panel->RedrawRect(CRectangle(client.left, client.top, client.right, client.bottom), true, true);
    m_window->InvalidateRect(ToWindow(drawn));
}

void CControlDialog::OnOK()
{
    PostClose();
}

void CControlDialog::OnCancel()
{
    PostClose();
}

void CControlDialog::PostClose()
{
    if (m_mainWindow)
        m_mainWindow->PostMessage(UWM_CLOSE_CONTROL_DIALOG, reinterpret_cast<uintptr_t>(this), 0);
}

void CControlDialog::OnPaint(CPaintTarget& target, const CWindowRect& clip)
{
    if (!m_panel)
        return;
    CRectangle box(clip.left, clip.top, clip.right, clip.bottom); // normalised
    m_panel->Paint(target, box);
}

void CControlDialog::OnSize(int width, int height)
{
    if (!m_panel || (width == m_builtWidth && height == m_builtHeight))
        return;
    m_builtWidth = width;
    m_builtHeight = height;
    m_panel->RebuildSurface(width, height);
    m_window->InvalidateAll();
}

void CControlDialog::OnMouseEvent(int code, CWindowPoint point, unsigned keyFlags, int notches)
{
    switch (code) {
    case MouseLeftDown:
    case MouseLeftUp:
    case MouseRightDown:
    case MouseMove:
    case MouseLeftDoubleClick:
        notches = 0;
        break;
    case MouseWheel:
        break;
    default:
        return; // the window hands on no other mouse message
    }
    if (!m_panel)
        return;
    std::vector<CRectangle> rects;
    m_panel->OnMouseEvent(code, CPointValue(point.x, point.y), keyFlags, rects, notches);
    InvalidateRects(rects);
}

// Tab, the arrows, Enter and Escape belong to an open edit box, so that they
// commit, cancel or move within it and never close the window.
void CControlDialog::OnKeyDown(int virtualKey, unsigned keyFlags)
{
    // Alt would take the keyboard to the window's menu: an open edit box is
    // committed first, and the panel never sees the key.
    if (virtualKey == VK_MENU) {
        if (!m_window->SendKeyToEditBox(kValueEditId, VK_RETURN))
            m_window->SendKeyToEditBox(kNameEditId, VK_RETURN);
        return;
    }
    if (IsEditKey(virtualKey) &&
        (m_window->SendKeyToEditBox(kValueEditId, virtualKey) || m_window->SendKeyToEditBox(kNameEditId, virtualKey)))
        return;
    if (!m_panel)
        return;
    std::vector<CRectangle> rects;
    m_panel->OnKeyDown(virtualKey, keyFlags, rects);
    InvalidateRects(rects);
}

intptr_t CControlDialog::OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t)
{
    if (message == UWM_END_INPLACE_EDIT && m_panel)
        m_panel->EndInPlaceEdit(static_cast<int>(wParam));
    return 0;
}
