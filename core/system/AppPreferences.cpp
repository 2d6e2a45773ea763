/*
 * Stores and loads the application settings as one versioned record with its fields in a fixed
 * order. Serialize runs a single field list in both directions, and the version decides how far
 * down the list a load goes, so a new field belongs at the end behind its own version test. Save
 * builds the record in a memory archive first and passes on the bytes only when that succeeded.
 */
#include "core/system/AppPreferences.h"

#include "core/system/Core.h"
#include "core/system/ExceptionLog.h"
#include "core/codec/RecordFields.h"
#include "core/codec/WholeFile.h"
#include "core/codec/XPArchive.h"

namespace {

constexpr uint32_t kRecordVersion = 7;

} // namespace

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
        uint32_t version = kRecordVersion;
        if (ar.IsStoring()) {
            ar.WriteInt(version);
        } else {
            // ReadInt leaves its target alone on failure, so a file too short for a version word
            // arrives at the test below as 0 and is refused with the same message.
            version = 0;
            ar.ReadInt(version);
            if (version < 1 || version > kRecordVersion) {
                CCore::ShowMessageBox("Cannot open file (probably created in a more recent version)", false);
                return false;
            }
        }
        // Loading reads into a scratch record, whose fields that this
        // version lacks keep their defaults.
        CAppPreferences read;
        CAppPreferences& record = ar.IsStoring() ? *this : read;
        CRecordFields io(ar);
        io.Int(record.autosaveMinutes);
        io.Int(record.loadLastFile);
        io.Int(record.checkForUpdates);
        io.Record(record.placement);
        // A version 3 record, for example, ends after goOnlineMode: delayUnits stays 0 and
        // textBoxesAsFaders stays 1 in the scratch record.
        if (version >= 2)
            io.Byte(record.qAsBandwidth);
        if (version >= 3)
            io.Int(record.goOnlineMode);
        if (version >= 4)
            io.Int(record.delayUnits);
        if (version >= 5)
            io.Byte(record.textBoxesAsFaders);
        if (version >= 6)
            io.Byte(record.showFirControls);
        if (version >= 7)
            io.Byte(record.showGlobalMute);
        if (ar.IsStoring())
            return ar.IsGood();
        if (!io.IsWhole())
            return false;
        *this = read;
        placement = read.placement; // assignment leaves it out
        return true;
    } catch (...) {
        LogCaughtException("CAppPreferences::Serialize");
        return false;
    }
}

bool CAppPreferences::Save(const CString& path)
{
    if (path.empty())
        return false;
    CXPArchive ar;
    if (!Serialize(ar))
        return false;
    // Serialize has just confirmed a good stream. The position counts from the archive version
    // word, so copying from offset 0 keeps that word, which a load archive reads first.
    const auto length = static_cast<uint32_t>(ar.GetPosition());
    const auto bytes = ar.GetBytes(length, 0);
    return bytes && ReplaceFileContents(path, bytes.get(), length);
}
