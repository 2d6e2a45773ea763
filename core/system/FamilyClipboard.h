#pragma once
#include <cstdint>
#include <memory>

#include "core/system/ClipboardContents.h"

// One family's copy-and-paste clipboard, owned by the core for its whole life.
class CFamilyClipboard
{
public:
    static constexpr int32_t kEmpty = 0;
    static constexpr int32_t kDevice = 1;

    // 0 empty, 1 a whole device; 2 and 3 one channel, as the family defines.
    int32_t kind = kEmpty;
    int32_t inputChannel = 0;
    int32_t outputChannel = 0;
    // Built by the family's registered constructor; null when no family
    // registered one.
    std::unique_ptr<CClipboardContents> contents;
};
