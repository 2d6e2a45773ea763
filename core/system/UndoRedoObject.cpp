/*
 * Holds what one entry needs: parameter values, a removed device it owns, or a plain pointer to an
 * added device that is owned elsewhere. The destructor goes through Clear, which deletes only what
 * the entry owns.
 */
#include "core/system/UndoRedoObject.h"

#include "core/system/Device.h"

CUndoRedoObject::CUndoRedoObject(const CParameterValue& value)
{
    AddValue(value);
}

CUndoRedoObject::CUndoRedoObject(std::unique_ptr<CParameterValue> value)
{
    AddValue(std::move(value));
}

// m_device is declared before m_ownedDevice and so is initialised first: the pointer is read
// before the move empties removedDevice.
CUndoRedoObject::CUndoRedoObject(std::unique_ptr<CDevice> removedDevice)
    : m_type(kDeviceRemoved), m_device(removedDevice.get()), m_ownedDevice(std::move(removedDevice))
{
}

CUndoRedoObject::CUndoRedoObject(CDevice* addedDevice) : m_type(kDeviceAdded), m_device(addedDevice) {}

CUndoRedoObject::~CUndoRedoObject()
{
    Clear();
}

std::unique_ptr<CDevice> CUndoRedoObject::TakeDevice()
{
    m_device = nullptr;
    return std::move(m_ownedDevice);
}

void CUndoRedoObject::AddValue(const CParameterValue& value)
{
    m_values.push_back(std::make_unique<CParameterValue>(value));
}

void CUndoRedoObject::AddValue(std::unique_ptr<CParameterValue> value)
{
    if (value)
        m_values.push_back(std::move(value));
}

void CUndoRedoObject::Clear()
{
    m_values.clear();
    if (m_ownedDevice) {
        // No I/O handler may reach a device once it is gone.
        m_ownedDevice->DisconnectIfNeeded();
        m_ownedDevice.reset();
        m_device = nullptr;
    }
}
