#pragma once
#include <array>
#include <memory>

#include "core/system/ClipboardContents.h"
#include "devices/ivra/IvraDeviceInfo.h"
#include "devices/ivra/IvraItemData.h"
#include "devices/ivra/IvraPaneRecords.h"
#include "devices/ivra/IvraTableFrames.h"
#include "devices/ivra/IvraTimedPresetFrames.h"
#include "devices/ivra/IvraUserFrames.h"

// The core's clipboard slot of this family.
constexpr int kIvraClipboardSlot = 6;

// A copied panel: its information, table, panes, users and timed presets,
// which a new system frees.
class CIvraClipboardContents : public CClipboardContents
{
public:
    void ReleaseCopiedObjects() override
    {
        for (auto& pane : panes)
            pane.reset();
        for (auto& user : users)
            user.reset();
        valid = false;
    }

    bool valid = false;
    CIvraDeviceInfo info;
    IvraPageTable pageTable{};
    std::array<std::unique_ptr<CIvraItemData>, kIvraPaneSlots> panes;
    IvraUsers users;
    std::array<CIvraTimedPresetRecallItemData, kIvraTimedPresets> timedPresets;
};
