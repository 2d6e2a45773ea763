/*
 * Turns a processor's used flags into wall-panel list content: the text of one slot, or one entry
 * per used slot. Both go by the flags, indexed by slot, and take any nonzero value as used.
 */
#include "devices/shared/RemotePresetItems.h"

namespace {

bool IsUsed(std::span<const uint8_t> used, int slot)
{
    // The sign is tested before the cast, since -1 as size_t would be a huge index.
    return slot >= 0 && static_cast<std::size_t>(slot) < used.size() && used[static_cast<std::size_t>(slot)] != 0;
}

} // namespace

std::string PresetItemText(const std::string& deviceName, std::span<const uint8_t> used, int slot,
                           const std::function<std::string(int slot)>& nameOf)
{
    const std::string prefix = deviceName + " - ";
    if (!IsUsed(used, slot))
        return prefix + "Invalid Preset";
    return prefix + nameOf(slot);
}

void AppendPresetItems(std::vector<CRemotePresetEntry>& items, std::span<const uint8_t> used, const CMacAddress& mac,
                       int32_t deviceId)
{
    for (std::size_t slot = 0; slot < used.size(); ++slot) {
        if (!used[slot])
            continue;
        CRemotePresetEntry entry;
        entry.mac = mac;
        entry.presetSlot = static_cast<int32_t>(slot);
        entry.deviceId = deviceId;
        items.push_back(entry);
    }
}
