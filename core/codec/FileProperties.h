#pragma once
#include <array>
#include <cstdint>

class CXPArchive;

// The header record of a system file. Only the next device id has behaviour;
// the other fields are kept so that a file reads back as it was written.
class CFileProperties
{
public:
    virtual ~CFileProperties() = default;

    // The id for the next new device; the counter moves on. The counter may
    // come from a file, so it wraps round rather than overflows, and the ids
    // that address nothing (0) or the core itself (-2) are passed over.
    int32_t TakeNextId();
    int32_t GetNextId() const { return m_nextDeviceId; }

    // Version 1, the two flag bytes, C, the four raw bytes D, E and the next
    // device id. Reading takes the fields only from a whole record of version
    // 1 and then answers true; otherwise every field stays as it was.
    bool Serialize(CXPArchive& ar);

    uint8_t flagA = 0;
    uint8_t flagB = 1;
    int32_t valueC = 0;
    std::array<uint8_t, 4> rawD{0xFF, 0xFF, 0xFF, 0xFF};
    int32_t valueE = 0;

protected:
    int32_t m_nextDeviceId = 1;
};
