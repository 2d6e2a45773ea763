#pragma once
#include <array>
#include <memory>

#include "core/system/ClipboardContents.h"
#include "core/system/Core.h"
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

// The core's copy of a panel; null when the family registered none.
inline CZepaClipboardContents* FindZepaClipboard(CCore& core)
{
    CFamilyClipboard* clipboard = core.GetClipboard(kZepaClipboardSlot);
    return clipboard ? dynamic_cast<CZepaClipboardContents*>(clipboard->contents.get()) : nullptr;
}
