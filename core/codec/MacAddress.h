#pragma once
#include <algorithm>
#include <array>
#include <cstdint>

class CXPArchive;

// A device's MAC in wire order. All zero marks a device of the system that was
// never matched to hardware.
class CMacAddress
{
public:
    CMacAddress() = default;
    explicit CMacAddress(const uint8_t* raw) { std::copy(raw, raw + 6, bytes.begin()); }

    void Set(const CMacAddress& other) { bytes = other.bytes; }
    bool IsZero() const
    {
        for (uint8_t b : bytes)
            if (b != 0)
                return false;
        return true;
    }

    // Version 1 and the six bytes; another version or a truncated record leaves
    // the MAC as it was. True when the record was written or read whole.
    bool Serialize(CXPArchive& ar);

    bool operator==(const CMacAddress&) const = default;

    std::array<uint8_t, 6> bytes{};
};
