// The undo and redo stacks.
#include "core/system/Core.h"

#include "core/system/MainWindowMessages.h"

namespace {

// Entries go one by one, the newest first, outside the stack they came from.
void DeleteEntries(std::vector<std::unique_ptr<CUndoRedoObject>>& entries)
{
    std::vector<std::unique_ptr<CUndoRedoObject>> doomed;
    doomed.swap(entries);
    while (!doomed.empty())
        doomed.pop_back();
}

} // namespace

void CCore::PushUndo(std::unique_ptr<CUndoRedoObject> entry)
{
    // Applying an entry must not record the changes it makes.
    if (!entry || m_undoApplying || m_redoApplying)
        return;
    m_undoEntries.push_back(std::move(entry));
    DeleteEntries(m_redoEntries);
    PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
}

bool CCore::CanUndo() const
{
    if (m_undoEntries.empty())
        return false;
    // Undoing an addition would remove a device, which is refused online.
    return !(IsOnline() && m_undoEntries.back()->GetType() == CUndoRedoObject::kDeviceAdded);
}

bool CCore::CanRedo() const
{
    return !m_redoEntries.empty();
}

std::unique_ptr<CUndoRedoObject> CCore::ApplyTopEntry(std::vector<std::unique_ptr<CUndoRedoObject>>& from)
{
    std::unique_ptr<CUndoRedoObject> entry = std::move(from.back());
    from.pop_back();
    return ApplyUndoEntry(*entry);
}

void CCore::Undo()
{
    m_undoApplying = true;
    if (CanUndo()) {
        std::unique_ptr<CUndoRedoObject> inverse = ApplyTopEntry(m_undoEntries);
        m_redoEntries.push_back(std::move(inverse));
    }
    m_undoApplying = false;
    PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
    PostMainMessage(UWM_DEVICE_TILE_CHANGED, 0, 0);
    PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
}

void CCore::Redo()
{
    m_redoApplying = true;
    if (!m_redoEntries.empty()) {
        std::unique_ptr<CUndoRedoObject> inverse = ApplyTopEntry(m_redoEntries);
        m_undoEntries.push_back(std::move(inverse));
    }
    m_redoApplying = false;
    PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
    PostMainMessage(UWM_DEVICE_TILE_CHANGED, 0, 0);
    PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
}

void CCore::ClearUndoRedo()
{
    DeleteEntries(m_undoEntries);
    DeleteEntries(m_redoEntries);
}

std::unique_ptr<CUndoRedoObject> CCore::ApplyUndoEntry(CUndoRedoObject& entry)
{
    std::unique_ptr<CUndoRedoObject> inverse;
    switch (entry.GetType()) {
    case CUndoRedoObject::kDeviceRemoved: {
        // It rejoins in the first rack, not in the one it left.
        CDevice* device = AddDevice(entry.TakeDevice(), GetSyncDirection(), false);
        inverse = device ? std::make_unique<CUndoRedoObject>(device) : std::make_unique<CUndoRedoObject>();
        break;
    }
    case CUndoRedoObject::kDeviceAdded: {
        // Found by identity, never dereferenced before: the entry may name a
        // device that is no longer in the system.
        std::unique_ptr<CDevice> device = TakeOutOfSystem(entry.GetDevice(), false);
        inverse = device ? std::make_unique<CUndoRedoObject>(std::move(device)) : std::make_unique<CUndoRedoObject>();
        break;
    }
    default: {
        inverse = std::make_unique<CUndoRedoObject>();
        std::vector<CRectangle> rects;
        for (const auto& value : entry.GetValues()) {
            inverse->AddValue(GetParameterValue(value->address));
            SetParameterValue(*value, rects, nullptr, true, false, true);
        }
        break;
    }
    }
    entry.Clear();
    PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
    return inverse;
}
