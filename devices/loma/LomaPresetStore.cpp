/*
 * Sets up a blank store and passes its archive work to shared code, offering only the first 25 of
 * the 50 slots.
 */
#include "devices/loma/LomaPresetStore.h"

#include <span>

#include "devices/shared/PresetStoreArchive.h"

CLomaPresetStore::CLomaPresetStore()
{
    info.sampleRate = 96000;
    info.SetTrailingBytes({0, kNoPreset, 0, 0});
}

void CLomaPresetStore::SetCurrentPreset(uint8_t value)
{
    // The four bytes are written back as a group, so the other three keep their values.
    auto bytes = info.GetTrailingBytes();
    bytes[1] = value;
    info.SetTrailingBytes(bytes);
}

bool CLomaPresetStore::Serialize(CXPArchive& ar)
{
    const SPresetStore<CDeviceInfo, CLomaPresetHeader, CLomaSettings> store{
        info,
        *current,
        currentHeader,
        std::span(headers).first(kUsedSlots),
        std::span(settings).first(kUsedSlots),
        std::span(used).first(kUsedSlots),
    };
    return SerializePresetStore(ar, store);
}
