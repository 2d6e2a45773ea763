/*
 * Saves and loads an entry as its MAC and six integers, with no version word for the entry itself.
 */
#include "core/RemoteItemEntry.h"

#include "core/XPArchive.h"

bool CRemoteItemEntry::Serialize(CXPArchive& ar)
{
    if (ar.IsStoring()) {
        mac.Serialize(ar);
        for (int32_t word : {modelCode, kind, channel, source, value, deviceId})
            ar.WriteInt(word);
        return ar.IsGood();
    }
    CRemoteItemEntry read;
    // The order must match the list of words written above.
    if (!(read.mac.Serialize(ar) && ar.ReadInt(read.modelCode) && ar.ReadInt(read.kind) && ar.ReadInt(read.channel) &&
          ar.ReadInt(read.source) && ar.ReadInt(read.value) && ar.ReadInt(read.deviceId)))
        return false;
    *this = read;
    return true;
}
