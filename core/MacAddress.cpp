/*
 * Saves and loads a MAC address as a version word of 1 and its six bytes.
 */
#include "core/MacAddress.h"

#include "core/XPArchive.h"

bool CMacAddress::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1u);
            for (uint8_t b : bytes)
                ar.WriteByte(b);
            return ar.IsGood();
        }
        uint32_t version = 0;
        ar.ReadInt(version);
        if (version != 1)
            return false;
        // Gathered in a local array: a record that ends after four bytes must not leave a
        // half-changed address.
        std::array<uint8_t, 6> read{};
        for (uint8_t& b : read)
            if (!ar.ReadByte(b))
                return false;
        bytes = read;
        return true;
    } catch (...) {
        return false;
    }
}
