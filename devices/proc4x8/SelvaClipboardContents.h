#pragma once
#include <memory>

#include "core/system/ClipboardContents.h"
#include "devices/proc4x8/KoraSettings.h"
#include "devices/proc4x8/SelvaSettings.h"

// The copy-and-paste clipboards of the two 4x8 generations: a settings
// record each, on the heap for its size.
class CSelvaClipboardContents : public CClipboardContents
{
public:
    std::unique_ptr<CSelvaSettings> settings = std::make_unique<CSelvaSettings>();
};

class CKoraClipboardContents : public CClipboardContents
{
public:
    std::unique_ptr<CKoraSettings> settings = std::make_unique<CKoraSettings>();
};
