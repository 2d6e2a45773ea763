/*
 * Tells whether SHIFT is held, asking a replaceable hook if one is set and the current key flags
 * otherwise.
 */
#include "devices/shared/DeviceCommandTable.h"

#include "platform/InputCodes.h"

namespace {

ShiftStateHook g_shiftHook;

} // namespace

bool IsShiftHeld()
{
    if (g_shiftHook)
        return g_shiftHook();
    return (CurrentKeyFlags() & MK_SHIFT) != 0;
}

ShiftStateHook SetShiftStateHook(ShiftStateHook hook)
{
    ShiftStateHook previous = std::move(g_shiftHook);
    g_shiftHook = std::move(hook);
    return previous;
}
