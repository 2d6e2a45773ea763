// What applying an undo or redo entry does to the system; the stacks and
// their rules are the history's.
#include "core/system/Core.h"

#include "core/system/MainWindowMessages.h"
#include "core/system/ThreadChecks.h"

void CCore::PushUndo(std::unique_ptr<CUndoRedoObject> entry)
{
    AssertUiThread();
    if (m_history.Push(std::move(entry)))
        PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
}

void CCore::Undo()
{
    AssertUiThread();
    m_history.Undo(IsOnline(), [this](CUndoRedoObject& entry) { return ApplyUndoEntry(entry); });
    PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
    PostMainMessage(UWM_DEVICE_TILE_CHANGED, 0, 0);
    PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
}

void CCore::Redo()
{
    AssertUiThread();
    m_history.Redo([this](CUndoRedoObject& entry) { return ApplyUndoEntry(entry); });
    PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
    PostMainMessage(UWM_DEVICE_TILE_CHANGED, 0, 0);
    PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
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
