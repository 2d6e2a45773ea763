#pragma once
#include <cstdint>

#include "core/codec/MacAddress.h"

class CXPArchive;

// A wall-panel button's gain, mute or source target. The three target fields
// mean what the family that made the entry says; the value travels as its
// four raw bytes.
class CRemoteItemEntry
{
public:
    // MAC record, then six 32-bit words.
    static constexpr uint32_t kRecordSize = 10 + 6 * 4;

    bool IsSameMac(const CMacAddress& other) const { return mac == other; }

    // MAC record, model code, kind, channel, source, value, device id.
    // Reading assigns only a record read whole.
    bool Serialize(CXPArchive& ar);

    bool operator==(const CRemoteItemEntry&) const = default;

    CMacAddress mac;
    int32_t modelCode = 0;
    int32_t kind = 0;
    int32_t channel = 0;
    int32_t source = 0;
    int32_t value = 0;
    int32_t deviceId = 0;
};
