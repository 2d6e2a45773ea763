#pragma once
#include <array>
#include <memory>

#include "core/system/ClipboardContents.h"
#include "devices/zepa/ZepaDeviceInfo.h"
#include "devices/zepa/ZepaItemData.h"
#include "devices/zepa/ZepaPageRecords.h"

// The core's clipboard slot of this family.
constexpr int kZepaClipboardSlot = 5;

// A copied panel: its information and its pages, which a new system frees.
class CZepaClipboardContents : public CClipboardContents
{
public:
    void ReleaseCopiedObjects() override
    {
        for (auto& page : pages)
            page.reset();
        valid = false;
    }

    bool valid = false;
    CZepaDeviceInfo info;
    std::array<std::unique_ptr<CZepaItemData>, kZepaPageSlots> pages;
};
