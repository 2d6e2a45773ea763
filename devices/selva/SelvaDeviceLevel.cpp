/*
 * Splits parameter access by channel: kDeviceLevelChannel goes to the device-level methods, every
 * other channel to the shared base. Reading and writing must use the same test.
 */
#include "devices/selva/SelvaDevice.h"

void CSelvaDevice::SetParameterValue(const CParameterValue& value, bool send, bool messageFlag)
{
    if (value.address.channel == kDeviceLevelChannel)
        SetDeviceLevelValue(value, send, messageFlag);
    else
        CProcessor4x8Device::SetParameterValue(value, send, messageFlag);
}

CParameterValue CSelvaDevice::GetParameterValue(const CParameterAddress& address)
{
    if (address.channel == kDeviceLevelChannel)
        return GetDeviceLevelValue(address);
    return CProcessor4x8Device::GetParameterValue(address);
}
