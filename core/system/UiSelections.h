#pragma once
#include <cstddef>
#include <cstdint>

// What the user has selected in the system panels, which the core's commands
// work on, and the user interface's passing states.
class CUiSelections
{
public:
    int32_t GetSelectedLinkGroup() const { return m_linkGroup; }
    void SetSelectedLinkGroup(int32_t index) { m_linkGroup = index; }
    int32_t GetSelectedSnapshot() const { return m_snapshot; }
    void SetSelectedSnapshot(int32_t index) { m_snapshot = index; }
    int32_t GetSelectedRemoteUser() const { return m_remoteUser; }
    void SetSelectedRemoteUser(int32_t index) { m_remoteUser = index; }
    int32_t GetSelectedRemotePage() const { return m_remotePage; }
    void SetSelectedRemotePage(int32_t index) { m_remotePage = index; }
    int32_t GetSelectedPageItem() const { return m_pageItem; }
    void SetSelectedPageItem(int32_t index) { m_pageItem = index; }
    // A device id.
    int32_t GetRemoteFileTarget() const { return m_remoteFileTarget; }
    void SetRemoteFileTarget(int32_t id) { m_remoteFileTarget = id; }

    // While the main window applies a batch of values the panels keep the
    // rectangles to redraw themselves.
    bool IsDeferringRedraws() const { return m_deferRedraws; }
    void SetDeferringRedraws(bool defer) { m_deferRedraws = defer; }
    bool IsApplyingDeviceBatch() const { return m_applyingDeviceBatch; }
    void SetApplyingDeviceBatch(bool applying) { m_applyingDeviceBatch = applying; }
    bool IsStartupComplete() const { return m_startupComplete; }
    void SetStartupComplete(bool complete) { m_startupComplete = complete; }

    // A new or opened system starts at the first of everything, with no
    // target; the passing states are the user interface's, not the system's.
    void ResetForNewSystem();
    // The selected snapshot is gone: a selection past the end follows the
    // last snapshot back, and rests on 0 (none) once none is left.
    void FollowDeletedSnapshot(std::size_t remaining);

private:
    int32_t m_linkGroup = 0;
    int32_t m_snapshot = 0;
    int32_t m_remoteUser = 0;
    int32_t m_remotePage = 0;
    int32_t m_pageItem = 0;
    int32_t m_remoteFileTarget = 0;
    bool m_deferRedraws = false;
    bool m_applyingDeviceBatch = false;
    bool m_startupComplete = false;
};
