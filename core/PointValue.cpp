/*
 * Saves and loads a point as a version word of 1, then x, then y.
 */
#include "core/PointValue.h"

#include "core/XPArchive.h"

bool CPointValue::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1u);
            ar.WriteInt(x);
            ar.WriteInt(y);
            return ar.IsGood();
        }
        uint32_t version = 0;
        ar.ReadInt(version);
        if (version != 1)
            return false;
        // Filled first, so that a missing y does not leave a new x beside the old y.
        CPointValue read;
        if (!(ar.ReadInt(read.x) && ar.ReadInt(read.y)))
            return false;
        *this = read;
        return true;
    } catch (...) {
        return false;
    }
}
