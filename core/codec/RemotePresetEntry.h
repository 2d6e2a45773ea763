#pragma once
#include <cstdint>

#include "core/codec/MacAddress.h"

class CXPArchive;

// A wall-panel button's preset to recall: which device and which slot. A zero
// MAC means the device was never online and is found by its id.
class CRemotePresetEntry
{
public:
    // MAC record, slot, device id.
    static constexpr uint32_t kRecordSize = 10 + 4 + 4;

    // Reading assigns only a record read whole.
    bool Serialize(CXPArchive& ar);

    bool operator==(const CRemotePresetEntry&) const = default;

    CMacAddress mac;
    int32_t presetSlot = 0;
    int32_t deviceId = 0;
};
