#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/codec/ParameterValue.h"

class CDevice;

// One undo or redo entry: a device that left the system, a device that joined
// it, or the values of one gesture as they were before it.
class CUndoRedoObject
{
public:
    static constexpr int32_t kDeviceRemoved = 0;
    static constexpr int32_t kDeviceAdded = 1;
    static constexpr int32_t kValues = 2;

    // An empty values entry; the caller appends (a graph drag that moves
    // gain and frequency together pushes one entry with both).
    CUndoRedoObject() = default;
    // A values entry holding that one value.
    explicit CUndoRedoObject(const CParameterValue& value);
    explicit CUndoRedoObject(std::unique_ptr<CParameterValue> value);
    // A device that left the system: the entry owns it while it exists.
    explicit CUndoRedoObject(std::unique_ptr<CDevice> removedDevice);
    // A device that joined the system: the entry only names it.
    explicit CUndoRedoObject(CDevice* addedDevice);
    // A device the entry still owns is disconnected (when it has a
    // transport) and deleted with it.
    virtual ~CUndoRedoObject();
    CUndoRedoObject(const CUndoRedoObject&) = delete;
    CUndoRedoObject& operator=(const CUndoRedoObject&) = delete;

    int32_t GetType() const { return m_type; }
    // The entry's device, owned or not; null for a values entry.
    CDevice* GetDevice() const { return m_device; }
    // A removal entry hands its device back (to rejoin the system).
    std::unique_ptr<CDevice> TakeDevice();

    void AddValue(const CParameterValue& value);
    void AddValue(std::unique_ptr<CParameterValue> value);
    const std::vector<std::unique_ptr<CParameterValue>>& GetValues() const { return m_values; }

    // Deletes the values and a device the entry owns.
    void Clear();

private:
    int32_t m_type = kValues;
    CDevice* m_device = nullptr;
    std::unique_ptr<CDevice> m_ownedDevice; // a removal's device
    std::vector<std::unique_ptr<CParameterValue>> m_values;
};
