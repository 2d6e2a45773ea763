#pragma once
// The model's side of storing and deleting a processor's preset slot, over
// any family's header and settings records (a header with name, SetName and
// recallFlags). The family builds and queues its own messages around them.
#include <cstdint>
#include <span>
#include <string>

#include "core/codec/FilterObj.h"
#include "core/codec/ParameterValue.h"

class CDevice;

template <class Header, class Settings>
struct SPresetSlots {
    Settings& current;
    Header& currentHeader;
    std::span<Header> headers;
    std::span<Settings> settings;
    std::span<uint8_t> used;
    uint8_t& currentPreset;
};

// Mutex held, slot within the spans. The current header takes the slot's
// recall word when the slot is used, else 0; the slot then holds the current
// settings and header under its own name and becomes the current preset.
template <class Header, class Settings>
void StoreIntoSlot(const SPresetSlots<Header, Settings>& presets, int slot)
{
    const auto s = static_cast<std::size_t>(slot);
    Header& stored = presets.headers[s];
    const auto oldName = stored.name;
    presets.currentHeader.recallFlags = presets.used[s] ? stored.recallFlags : 0;
    presets.used[s] = 1;
    presets.settings[s] = presets.current;
    stored = presets.currentHeader;
    stored.name = oldName;
    presets.currentPreset = static_cast<uint8_t>(slot + 1);
}

// Mutex held: the slot is emptied, named "Preset n" with its word 0, and no
// longer current when it was. Its settings stay.
template <class Header, class Settings>
void DeleteFromSlot(const SPresetSlots<Header, Settings>& presets, int slot, uint8_t presetNumberMask)
{
    const auto s = static_cast<std::size_t>(slot);
    presets.used[s] = 0;
    presets.headers[s].SetName("Preset " + std::to_string(slot + 1));
    presets.headers[s].recallFlags = 0;
    if ((presets.currentPreset & presetNumberMask) == slot + 1)
        presets.currentPreset = 0;
}

// Bypass All EQ hides bands: a stored slot holds those it found active as
// active, every other band with its own bypass. bandAt(channel, band) gives
// the slot's band, or null past the channel's bands.
template <class Mask, class BandAt>
void StoreBypassedBandsActive(std::span<const uint8_t> bypassed, std::span<const Mask> activeMasks,
                              int32_t deviceId, BandAt bandAt)
{
    constexpr int32_t kFilterObject = 3;
    constexpr int32_t kFilterBypass = 5;
    for (std::size_t c = 0; c < bypassed.size() && c < activeMasks.size(); ++c) {
        if (!bypassed[c])
            continue;
        for (int b = 0; b < 32; ++b) {
            CFilterObj* band = bandAt(static_cast<int>(c), b);
            if (!band)
                break;
            if ((static_cast<uint32_t>(activeMasks[c]) >> b & 1) == 0)
                continue;
            const CParameterValue active(
                CParameterAddress(deviceId, static_cast<int32_t>(c), kFilterObject, kFilterBypass, b, 0), 0,
                ValueKind::OnOff);
            band->ApplyChange(active, false);
        }
    }
}

// After a delete, on the user-interface thread: with a panel, the current
// preset's name value is announced and the panel redrawn.
void AnnouncePresetDeleted(CDevice& device, int32_t presetNameParameter);
