#pragma once
#include <cstdint>
#include <vector>

// One device's settings inside a snapshot, opaque to the core.
class CSnapshotBlob
{
public:
    CSnapshotBlob() = default;
    CSnapshotBlob(int32_t device, std::vector<uint8_t> bytes) : deviceId(device), data(std::move(bytes)) {}

    int32_t deviceId = 0;
    uint8_t flag = 1;
    std::vector<uint8_t> data;
};
