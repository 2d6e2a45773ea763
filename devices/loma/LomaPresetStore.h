#pragma once
// What a Loma device keeps of its presets: the device info, the current
// preset, and 50 slots of which the device uses the first 25. Its archive is
// the device's part of the system file.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "devices/loma/LomaPresetHeader.h"
#include "devices/loma/LomaSettings.h"
#include "devices/shared/DeviceInfo.h"

class CXPArchive;

class CLomaPresetStore
{
public:
    static constexpr int kSlots = 50;
    static constexpr int kUsedSlots = 25;
    static constexpr uint8_t kNoPreset = 255;

    // Info at 96000 Hz with no current preset; every slot unused.
    CLomaPresetStore();

    // {u32 1, info, current settings, current header, u32 n, n x {u32 slot,
    // header, settings}} over slots 0-24. Loading takes nothing unless the
    // whole part reads and lists at most 25 distinct slots within 0-24.
    bool Serialize(CXPArchive& ar);

    // The info's byte 81: the slot the current settings came from, 255 for
    // none, with 0x80 while they differ from it.
    uint8_t GetCurrentPreset() const { return info.GetTrailingBytes()[1]; }
    void SetCurrentPreset(uint8_t value);

    CDeviceInfo info;
    CLomaPresetHeader currentHeader;
    std::unique_ptr<CLomaSettings> current = std::make_unique<CLomaSettings>();
    std::vector<CLomaPresetHeader> headers = std::vector<CLomaPresetHeader>(kSlots);
    std::vector<CLomaSettings> settings = std::vector<CLomaSettings>(kSlots);
    std::array<uint8_t, kSlots> used{};
};
