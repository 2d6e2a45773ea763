/*
 * Writes and reads the placement as version 1, flags, show command, two points and a rectangle, in
 * the same order both ways. Exceptions from the archive end here as false.
 */
#include "core/WindowPlacementInfo.h"

#include "core/XPArchive.h"

bool CWindowPlacementInfo::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1u);
            ar.WriteInt(flags);
            ar.WriteInt(showCommand);
            maximisedPosition.Serialize(ar);
            minimisedPosition.Serialize(ar);
            normalRect.Serialize(ar);
            return ar.IsGood();
        }
        uint32_t version = 0;
        ar.ReadInt(version);
        if (version != 1)
            return false;
        // Fields go into a temporary first, so a record that breaks off halfway leaves the current
        // placement untouched.
        CWindowPlacementInfo read;
        if (!(ar.ReadInt(read.flags) && ar.ReadInt(read.showCommand) && read.maximisedPosition.Serialize(ar) &&
              read.minimisedPosition.Serialize(ar) && read.normalRect.Serialize(ar)))
            return false;
        *this = read;
        return true;
    } catch (...) {
        return false;
    }
}
