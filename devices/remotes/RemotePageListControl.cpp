/*
 * Gives the page list its two counts, read from the core's remote file at each call, and hands the
 * base class the parameter table and the name editor. Without an owner or a core both counts are
 * 0.
 */
#include "devices/remotes/RemotePageListControl.h"

#include <algorithm>

#include "controls/BaseControlPanel.h"
#include "core/system/Core.h"
#include "devices/remotes/RemoteNameEdits.h"

namespace {

// Counts come from the file itself; the limit holds only what is read.
constexpr SPageListParameters kRemotePages{0, 46, 45, 47, 0, 0, 44};
constexpr int kMostUsers = 16;

} // namespace

CRemotePageListControl::CRemotePageListControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t,
                                               int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CIvraPageListControl(owner, address, kRemotePages, std::make_unique<CWinRemotePageNameEdit>(), left, top, right,
                           bottom)
{
}

CRemotePageListControl::~CRemotePageListControl() = default;

int CRemotePageListControl::GetItemCount()
{
    CCore* core = m_owner ? m_owner->GetCore() : nullptr;
    return core ? core->GetRemoteFile().GetPageCount() : 0;
}

int CRemotePageListControl::GetUserCount()
{
    CCore* core = m_owner ? m_owner->GetCore() : nullptr;
    // A file with 20 users answers 16 here, while the page count above has no such cap.
    return core ? std::min(core->GetRemoteFile().GetUserCount(), kMostUsers) : 0;
}
