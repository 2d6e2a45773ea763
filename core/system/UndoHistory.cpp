/*
 * Keeps two stacks of entries whose tops are at the back. Undo and Redo both run ApplyTop, which
 * takes the top entry off one stack, has the caller apply it and puts the returned inverse on the
 * other. While that runs, a flag makes Push refuse entries, so the changes made by applying are
 * not recorded as new gestures.
 */
#include "core/system/UndoHistory.h"

namespace {

void DeleteNewestFirst(CUndoHistory::Entries& entries)
{
    CUndoHistory::Entries doomed;
    // Swapped out first, so that code run by an entry's destructor finds the stack already empty.
    doomed.swap(entries);
    while (!doomed.empty())
        doomed.pop_back();
}

// Down again however the entry ends, or nothing would ever be recorded.
class CApplyingFlag
{
public:
    explicit CApplyingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CApplyingFlag() { m_flag = false; }
    CApplyingFlag(const CApplyingFlag&) = delete;
    CApplyingFlag& operator=(const CApplyingFlag&) = delete;

private:
    bool& m_flag;
};

} // namespace

bool CUndoHistory::Push(std::unique_ptr<CUndoRedoObject> entry)
{
    if (!entry || IsApplying())
        return false;
    m_undo.push_back(std::move(entry));
    DeleteNewestFirst(m_redo);
    return true;
}

bool CUndoHistory::CanUndo(bool online) const
{
    if (m_undo.empty())
        return false;
    return !(online && m_undo.back()->GetType() == CUndoRedoObject::kDeviceAdded);
}

bool CUndoHistory::Undo(bool online, const Apply& apply)
{
    if (!CanUndo(online))
        return false;
    ApplyTop(m_undo, m_redo, m_undoApplying, apply);
    return true;
}

bool CUndoHistory::Redo(const Apply& apply)
{
    if (!CanRedo())
        return false;
    ApplyTop(m_redo, m_undo, m_redoApplying, apply);
    return true;
}

void CUndoHistory::ApplyTop(Entries& from, Entries& to, bool& applying, const Apply& apply)
{
    CApplyingFlag flag(applying);
    std::unique_ptr<CUndoRedoObject> entry = std::move(from.back());
    from.pop_back();
    // A null inverse leaves the other stack as it was, though Undo and Redo still return true.
    if (std::unique_ptr<CUndoRedoObject> inverse = apply(*entry))
        to.push_back(std::move(inverse));
}

void CUndoHistory::Clear()
{
    DeleteNewestFirst(m_undo);
    DeleteNewestFirst(m_redo);
}
