// The device-level commands (channel -1) of the parameter path: what the
// channel path itself needs of them until the command table takes over.
#include "devices/proc4x8/Processor4x8Device.h"

void CProcessor4x8Device::SetDeviceLevelValue(const CParameterValue&, bool, bool) {}

CParameterValue CProcessor4x8Device::GetDeviceLevelValue(const CParameterAddress& address)
{
    CParameterValue empty;
    empty.address = address;
    return empty;
}

bool CProcessor4x8Device::IsDeviceLevelEnabled(const CParameterAddress& address)
{
    // The band field carries the channel of the channel commands.
    const bool input = address.index >= 0 && address.index < kInputs;
    switch (address.parameter) {
    case 36:
        return !(input ? IsInputEqEditDisabled() : IsOutputEqEditDisabled());
    case 35:
        return !IsInputGeqEditDisabled();
    default:
        return true;
    }
}
