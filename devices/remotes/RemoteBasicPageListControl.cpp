/*
 * Supplies the row count of a page list from the remote file page selected in the core, leaving
 * the rest of the list's behaviour to its base class. The count is looked up afresh on each call,
 * so no row number is cached here.
 */
#include "devices/remotes/RemoteBasicPageListControl.h"

#include "controls/BaseControlPanel.h"
#include "core/codec/RemoteFileBasicPage.h"
#include "core/system/Core.h"
#include "devices/remotes/RemoteNameEdits.h"

namespace {

constexpr SPageListParameters kRemoteButtons{0, 54, 45, 55, 0};

} // namespace

CRemoteBasicPageListControl::CRemoteBasicPageListControl(CBaseControlPanel* owner, const CParameterAddress* address,
                                                         uint32_t, int32_t left, int32_t top, int32_t right,
                                                         int32_t bottom)
    : CZepaPageListControl(owner, address, kRemoteButtons, std::make_unique<CWinRemoteBasicPageNameEdit>(), left, top,
                           right, bottom)
{
}

CRemoteBasicPageListControl::~CRemoteBasicPageListControl() = default;

int CRemoteBasicPageListControl::GetItemCount()
{
    CCore* core = m_owner ? m_owner->GetCore() : nullptr;
    if (!core)
        return 0;
    // A missing page and a page of another type both end as null after the cast, so either gives
    // an empty list.
    const auto* page = dynamic_cast<const CRemoteFileBasicPage*>(
        core->GetRemoteFile().GetPage(core->GetSelectedRemotePage()));
    return page ? page->GetItemCount() : 0;
}
