#pragma once
// What a test family hands over from its frame handlers: each record counts
// itself freed, and its apply notes the device it reached and the command.
// Shared with the records in flight, which may outlive the device.
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CDevice;

struct SHandOverProbe {
    std::atomic<int> posted{0};
    std::atomic<int> freed{0};
    // {device id, command}, in the order applied; user-interface thread only.
    std::vector<std::pair<int32_t, int32_t>> applied;
};

// Posts a hand-over of the command through the device; false when nothing
// could be posted (the record is freed then too).
bool HandOverCommand(CDevice& device, int32_t command, const std::shared_ptr<SHandOverProbe>& probe);
