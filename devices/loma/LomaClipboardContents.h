#pragma once
#include <memory>

#include "core/system/ClipboardContents.h"
#include "devices/loma/LomaPresetHeader.h"
#include "devices/loma/LomaSettings.h"

// The core's clipboard slot of this family.
constexpr int kLomaClipboardSlot = 7;

// A copied device or channel: what was copied (0 nothing, 1 a device, 2 an
// input, 3 an output), the channels' slots and a whole preset, the settings
// on the heap for their size.
class CLomaClipboardContents : public CClipboardContents
{
public:
    int32_t kind = 0;
    int32_t outputSlot = 0;
    int32_t inputSlot = 0;
    std::unique_ptr<CLomaSettings> settings = std::make_unique<CLomaSettings>();
    CLomaPresetHeader header;
};
