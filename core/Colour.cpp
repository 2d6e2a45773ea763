/*
 * Saves and loads a colour as a version word of 1 followed by the bytes A, R, G and B.
 */
#include "core/Colour.h"

#include "core/XPArchive.h"

bool CColour::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1u);
            for (uint8_t b : {A, R, G, B})
                ar.WriteByte(b);
            return ar.IsGood();
        }
        uint32_t version = 0;
        ar.ReadInt(version);
        if (version != 1)
            return false;
        // Read into a temporary, so a record that ends early leaves the old colour untouched.
        CColour read;
        if (!(ar.ReadByte(read.A) && ar.ReadByte(read.R) && ar.ReadByte(read.G) && ar.ReadByte(read.B)))
            return false;
        *this = read;
        return true;
    } catch (...) {
        return false;
    }
}
