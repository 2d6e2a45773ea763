#pragma once
#include <memory>

#include "core/system/ClipboardContents.h"
#include "devices/proc4x8/KoraPresetHeader.h"
#include "devices/proc4x8/KoraSettings.h"
#include "devices/proc4x8/SelvaPresetHeader.h"
#include "devices/proc4x8/SelvaSettings.h"

// The core's clipboard slots of the two generations.
constexpr int kKoraClipboardSlot = 0;
constexpr int kSelvaClipboardSlot = 1;

// The copy-and-paste clipboards of the two 4x8 generations: a whole preset
// each, the settings on the heap for their size.
class CSelvaClipboardContents : public CClipboardContents
{
public:
    std::unique_ptr<CSelvaSettings> settings = std::make_unique<CSelvaSettings>();
    CSelvaPresetHeader header;
};

class CKoraClipboardContents : public CClipboardContents
{
public:
    std::unique_ptr<CKoraSettings> settings = std::make_unique<CKoraSettings>();
    CKoraPresetHeader header;
};
