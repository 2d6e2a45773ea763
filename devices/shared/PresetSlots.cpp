/*
 * Tells the user interface that a preset slot was deleted. The name value carries just its
 * address, at device level, and the redraw message carries the panel pointer as an integer.
 */
#include "devices/shared/PresetSlots.h"

#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"

void AnnouncePresetDeleted(CDevice& device, int32_t presetNameParameter)
{
    CControlPanelInterface* panel = device.GetBuiltControlPanel();
    CCore* core = device.GetCore();
    if (!panel || !core)
        return;
    CParameterValue name;
    name.address = CParameterAddress(device.GetId(), kDeviceLevelChannel, 0, presetNameParameter, 0, 0);
    core->NotifyParameterChanged(name);
    core->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
}
