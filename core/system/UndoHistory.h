#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/system/UndoRedoObject.h"

// The undo and redo stacks, one entry per gesture, and their rules. Applying
// an entry needs the whole system, so the caller hands that in.
class CUndoHistory
{
public:
    using Entries = std::vector<std::unique_ptr<CUndoRedoObject>>; // top at the back
    // Applies an entry and answers its inverse.
    using Apply = std::function<std::unique_ptr<CUndoRedoObject>(CUndoRedoObject& entry)>;

    CUndoHistory() = default;
    ~CUndoHistory() { Clear(); }
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;

    // The changes an entry makes while it is applied are no gesture of their
    // own: the entry is dropped (false). Otherwise redo empties.
    bool Push(std::unique_ptr<CUndoRedoObject> entry);
    // Undoing an addition would remove a device, which is refused online.
    bool CanUndo(bool online) const;
    bool CanRedo() const { return !m_redo.empty(); }
    // The top entry leaves its stack, is applied, and its inverse goes onto
    // the other one; false when there was nothing to apply.
    bool Undo(bool online, const Apply& apply);
    bool Redo(const Apply& apply);
    // The newest first, each outside the stacks, with the devices the
    // removal entries own.
    void Clear();

    bool IsApplying() const { return m_undoApplying || m_redoApplying; }
    const Entries& GetUndoEntries() const { return m_undo; }
    const Entries& GetRedoEntries() const { return m_redo; }

private:
    static void ApplyTop(Entries& from, Entries& to, bool& applying, const Apply& apply);

    Entries m_undo;
    Entries m_redo;
    bool m_undoApplying = false;
    bool m_redoApplying = false;
};
