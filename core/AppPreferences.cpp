/*
 * Copies the user's preferences and stores them as a versioned record. Storing writes the newest
 * layout, and loading accepts older ones by reading just the fields their version has. Loading
 * goes through a temporary object that replaces this one only when complete.
 */
#include "core/AppPreferences.h"

#include "core/Core.h"
#include "core/XPArchive.h"

namespace {

// The newest layout written and the highest accepted. A new field goes at the end of the record,
// with a higher number here and its own version test in the reading part.
constexpr uint32_t kRecordVersion = 7;

} // namespace

// The window placement stays this object's own. Fields are copied one by one, so a new one must be
// added here too or loading will lose it.
CAppPreferences& CAppPreferences::operator=(const CAppPreferences& other)
{
    if (this == &other)
        return *this;
    const CWindowPlacementInfo kept = placement;
    autosaveMinutes = other.autosaveMinutes;
    loadLastFile = other.loadLastFile;
    checkForUpdates = other.checkForUpdates;
    qAsBandwidth = other.qAsBandwidth;
    goOnlineMode = other.goOnlineMode;
    delayUnits = other.delayUnits;
    textBoxesAsFaders = other.textBoxesAsFaders;
    showFirControls = other.showFirControls;
    showGlobalMute = other.showGlobalMute;
    placement = kept;
    return *this;
}

bool CAppPreferences::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kRecordVersion);
            ar.WriteInt(autosaveMinutes);
            ar.WriteInt(loadLastFile);
            ar.WriteInt(checkForUpdates);
            placement.Serialize(ar);
            ar.WriteByte(qAsBandwidth);
            ar.WriteInt(goOnlineMode);
            ar.WriteInt(delayUnits);
            ar.WriteByte(textBoxesAsFaders);
            ar.WriteByte(showFirControls);
            ar.WriteByte(showGlobalMute);
            return ar.IsGood();
        }
        uint32_t version = 0;
        ar.ReadInt(version);
        if (version < 1 || version > kRecordVersion) {
            CCore::ShowMessageBox("Cannot open file (probably created in a more recent version)", false);
            return false;
        }
        // The fields this version lacks keep their defaults.
        CAppPreferences read;
        bool whole = ar.ReadInt(read.autosaveMinutes) && ar.ReadInt(read.loadLastFile) &&
                     ar.ReadInt(read.checkForUpdates) && read.placement.Serialize(ar);
        // A version 4 record ends after delayUnits, so the last three fields keep their defaults.
        // Once a read fails, the later ones are skipped.
        if (whole && version >= 2)
            whole = ar.ReadByte(read.qAsBandwidth);
        if (whole && version >= 3)
            whole = ar.ReadInt(read.goOnlineMode);
        if (whole && version >= 4)
            whole = ar.ReadInt(read.delayUnits);
        if (whole && version >= 5)
            whole = ar.ReadByte(read.textBoxesAsFaders);
        if (whole && version >= 6)
            whole = ar.ReadByte(read.showFirControls);
        if (whole && version >= 7)
            whole = ar.ReadByte(read.showGlobalMute);
        if (!whole)
            return false;
        *this = read;
        // The assignment above leaves the placement out, so the loaded one is copied separately.
        placement = read.placement;
        return true;
    } catch (...) {
        return false;
    }
}
