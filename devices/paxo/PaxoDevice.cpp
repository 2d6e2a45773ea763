/*
 * Hands the device's identity unchanged to the 4x8 base and reports the family's device type.
 */
#include "devices/paxo/PaxoDevice.h"

#include "core/codec/FamilyIds.h"

CPaxoDevice::CPaxoDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name,
                         const CMacAddress& mac, UsbHandle usbHandle)
    : CProcessor4x8Device(core, modelCode, deviceId, name, mac, usbHandle)
{
    // Virtual calls reach this class's overrides from here on, which they would not inside the
    // base constructor.
    FinishConstruction();
}

int CPaxoDevice::GetDeviceType()
{
    return DeviceType::Paxo;
}
