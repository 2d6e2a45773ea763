#pragma once
#include <memory>

#include "core/system/ClipboardContents.h"
#include "devices/quenta/QuentaPresetHeader.h"
#include "devices/quenta/QuentaSettings.h"

// The core's clipboard slot of this family.
constexpr int kQuentaClipboardSlot = 4;

// A copied device or output: what was copied, the output, and a whole
// preset, the settings on the heap for their size.
class CQuentaClipboardContents : public CClipboardContents
{
public:
    int32_t kind = 0;
    int32_t output = 0;
    std::unique_ptr<CQuentaSettings> settings = std::make_unique<CQuentaSettings>();
    CQuentaPresetHeader header;
};
