/*
 * Finds the device behind a list entry and carries an in-place row rename from opening the editor
 * to writing the text. Begin stores the list and the commit address, and CommitRename, called
 * later with the text, uses both. The list is held by a plain pointer, so it must still exist when
 * the edit commits.
 */
#include "devices/remotes/RemoteListRename.h"

#include <vector>

#include "controls/BaseControlPanel.h"
#include "controls/PanelHost.h"
#include "controls/ScrollableListControl.h"
#include "core/codec/ParameterValue.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/ParameterRouter.h"

namespace {

constexpr int kEditorId = 1067;

} // namespace

CDevice* FindEntryDevice(const CCore* core, const CMacAddress& mac, int32_t deviceId)
{
    if (!core)
        return nullptr;
    if (!mac.IsZero())
        if (CDevice* device = core->FindDeviceByMac(mac))
            return device;
    // Id 0 counts as no device, so an entry with neither a known MAC nor an id gives null.
    return deviceId != 0 ? core->FindDeviceById(deviceId) : nullptr;
}

CRectangle GrownByPixel(const CRectangle& r)
{
    return CRectangle(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
}

CRemoteListRename::CRemoteListRename(std::unique_ptr<CPresetNameEdit> editor) : m_editor(std::move(editor)) {}

CRemoteListRename::~CRemoteListRename() = default;

bool CRemoteListRename::Begin(CScrollableListControl& list, const CFontInfo& font, const CRectangle& rect,
                              const CParameterAddress& commit, const std::string& text, const SNameEditMode& mode)
{
    CBaseControlPanel* panel = list.GetOwner();
    CPanelHost* host = panel ? panel->GetHostWindow() : nullptr;
    CHostWindow* window = host ? host->GetHostWindow() : nullptr;
    // Refusing before the fields below are set keeps the list and address of an edit already
    // running.
    if (!window || m_editor->IsOpen())
        return false;
    m_list = &list;
    m_commit = commit;
    // The editor sits on the host window, which does not scroll with the content: a left edge of
    // 120 with a scroll of 30 opens at 90.
    const int x = panel->GetScrollX();
    const int y = panel->GetScrollY();
    const CRectangle at(rect.left - x, rect.top - y, rect.right - x, rect.bottom - y);
    return m_editor->CreateEditor(*window, at, kEditorId, this, font, text, mode);
}

void CRemoteListRename::CommitRename(const std::string& text)
{
    CBaseControlPanel* panel = m_list ? m_list->GetOwner() : nullptr;
    CParameterRouter* router = panel ? panel->GetParameterRouter() : nullptr;
    if (!router)
        return;
    std::vector<CRectangle> rects;
    router->SetParameterValue(CParameterValue(m_commit, text), rects, panel, true, false, true);
    // Added after the write, so the list is repainted even when the router returned no rectangles.
    rects.push_back(m_list->GetBoundingRect());
    CCore* core = panel->GetCore();
    if (!core)
        return;
    // Empty rectangles are dropped. The pointer is converted to the interface type before becoming
    // an integer, so the receiver must turn it back into that same type; the rectangle's ownership
    // goes with the record.
    for (const CRectangle& r : rects)
        if (r.Width() > 0 && r.Height() > 0)
            core->PostMainRecord(UWM_INVALIDATE_PANEL_RECT,
                                 reinterpret_cast<uintptr_t>(static_cast<CControlPanelInterface*>(panel)),
                                 std::make_unique<CRectangle>(r));
}
