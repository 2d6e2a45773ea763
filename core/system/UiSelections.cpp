/*
 * Brings the selections back into range after a new system or a deleted snapshot.
 */
#include "core/system/UiSelections.h"

void CUiSelections::ResetForNewSystem()
{
    m_linkGroup = 0;
    m_snapshot = 0;
    m_remoteUser = 0;
    m_remotePage = 0;
    m_pageItem = 0;
    m_remoteFileTarget = 0;
}

void CUiSelections::FollowDeletedSnapshot(std::size_t remaining)
{
    // With 3 left, selection 3 becomes 2 and selection 1 stays.
    if (m_snapshot > 0 && static_cast<std::size_t>(m_snapshot) >= remaining)
        --m_snapshot;
}
