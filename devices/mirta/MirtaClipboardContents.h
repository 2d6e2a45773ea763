#pragma once
#include <memory>

#include "core/system/ClipboardContents.h"
#include "devices/mirta/MirtaPresetHeader.h"
#include "devices/mirta/MirtaSettings.h"

// The core's clipboard slot of this family.
constexpr int kMirtaClipboardSlot = 2;

// A copied device or channel: what was copied, the output and input it
// came from, and a whole preset, the settings on the heap for their size.
class CMirtaClipboardContents : public CClipboardContents
{
public:
    int32_t kind = 0;
    int32_t output = 0;
    int32_t input = 0;
    std::unique_ptr<CMirtaSettings> settings = std::make_unique<CMirtaSettings>();
    CMirtaPresetHeader header;
};
