#pragma once
// A processor's presets as the wall-panel item lists show them: one entry
// per used slot, and the text of a slot.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/codec/RemotePresetEntry.h"

// "<device name> - <preset name>" for a used slot, else the device name and
// " - Invalid Preset"; nameOf is asked only for a used slot.
std::string PresetItemText(const std::string& deviceName, std::span<const uint8_t> used, int slot,
                           const std::function<std::string(int slot)>& nameOf);

// One {MAC, slot, device id} per used slot, in slot order.
void AppendPresetItems(std::vector<CRemotePresetEntry>& items, std::span<const uint8_t> used, const CMacAddress& mac,
                       int32_t deviceId);
