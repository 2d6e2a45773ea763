/*
 * Saves and loads a preset entry as its MAC, preset slot and device id; a failed load changes
 * nothing.
 */
#include "core/RemotePresetEntry.h"

#include "core/XPArchive.h"

bool CRemotePresetEntry::Serialize(CXPArchive& ar)
{
    if (ar.IsStoring()) {
        mac.Serialize(ar);
        ar.WriteInt(presetSlot);
        ar.WriteInt(deviceId);
        return ar.IsGood();
    }
    CRemotePresetEntry read;
    if (!(read.mac.Serialize(ar) && ar.ReadInt(read.presetSlot) && ar.ReadInt(read.deviceId)))
        return false;
    *this = read;
    return true;
}
