/*
 * Base of the undo and redo entries, which carries a type number set at construction.
 */
#pragma once
#include <cstdint>

// One undo or redo entry.
class CUndoRedoObject
{
public:
    static constexpr int32_t kDeviceRemoved = 0;
    static constexpr int32_t kDeviceAdded = 1;
    static constexpr int32_t kValues = 2;

    explicit CUndoRedoObject(int32_t type = kValues) : m_type(type) {}
    // Virtual, so derived entries can be deleted through this base.
    virtual ~CUndoRedoObject() = default;

    int32_t GetType() const { return m_type; }

private:
    int32_t m_type;
};
