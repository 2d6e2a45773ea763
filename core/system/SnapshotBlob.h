#pragma once
#include <cstdint>
#include <vector>

class CXPArchive;

// One device's settings inside a snapshot, opaque to the core.
class CSnapshotBlob
{
public:
    CSnapshotBlob() = default;
    explicit CSnapshotBlob(int32_t device) : deviceId(device) {}
    CSnapshotBlob(int32_t device, std::vector<uint8_t> bytes) : deviceId(device), data(std::move(bytes)) {}

    uint32_t GetLength() const { return static_cast<uint32_t>(data.size()); }

    // Version 1, the device id, the flag byte, the length and the bytes. A
    // record of another version leaves the blob as it was; so does a short
    // one. True when written or read whole.
    bool Serialize(CXPArchive& ar);

    int32_t deviceId = 0;
    uint8_t flag = 1;
    std::vector<uint8_t> data;
};
