/*
 * Saves and loads a parameter address as a version word of 1 and six integers.
 */
#include "core/ParameterAddress.h"

#include "core/XPArchive.h"

bool CParameterAddress::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1u);
            for (int32_t field : {deviceId, channel, object, parameter, index, sub})
                ar.WriteInt(field);
            return ar.IsGood();
        }
        uint32_t version = 0;
        ar.ReadInt(version);
        if (version != 1)
            return false;
        CParameterAddress read;
        // Must read in the order used for writing; all six have the same type, so a swapped pair
        // would load without an error.
        if (!(ar.ReadInt(read.deviceId) && ar.ReadInt(read.channel) && ar.ReadInt(read.object) &&
              ar.ReadInt(read.parameter) && ar.ReadInt(read.index) && ar.ReadInt(read.sub)))
            return false;
        *this = read;
        return true;
    } catch (...) {
        return false;
    }
}
