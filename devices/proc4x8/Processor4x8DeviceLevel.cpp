// The enabled test of the device-level addresses (channel -1); their
// commands and values are the table's (Processor4x8Commands.cpp).
#include "devices/proc4x8/Processor4x8Device.h"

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
