/*
 * Saves and loads what the remote control buttons have in common, a name and a colour, and makes
 * an empty button for a type number. The routing and source-select buttons call this Serialize
 * before they store fields of their own.
 */
#include "core/RemoteControlItemData.h"

#include "core/RemoteGainChangeItemData.h"
#include "core/RemoteIPCommandItemData.h"
#include "core/RemotePresetRecallItemData.h"
#include "core/RemoteRoutingChangeItemData.h"
#include "core/RemoteSourceSelectItemData.h"
#include "core/VersionedRecord.h"

bool CRemoteControlItemData::Serialize(CXPArchive& ar)
{
    if (!SerializeRecordVersion(ar))
        return false;
    if (ar.IsStoring()) {
        ar.WriteString(m_name);
        m_colour.Serialize(ar);
        return ar.IsGood();
    }
    std::string name;
    CColour colour = m_colour;
    if (!(ar.ReadString(name) && colour.Serialize(ar)))
        return false;
    // Assigned only after both reads succeeded, so a bad colour cannot leave a new name beside the
    // old colour.
    m_name = std::move(name);
    m_colour = colour;
    return true;
}

std::unique_ptr<CRemoteControlItemData> CRemoteControlItemData::Create(int32_t type)
{
    switch (type) {
    case kPresetRecall:
        return std::make_unique<CRemotePresetRecallItemData>();
    case kGainChange:
        return std::make_unique<CRemoteGainChangeItemData>();
    case kRoutingChange:
        return std::make_unique<CRemoteRoutingChangeItemData>();
    case kSourceSelect:
        return std::make_unique<CRemoteSourceSelectItemData>();
    case kIPCommand:
        return std::make_unique<CRemoteIPCommandItemData>();
    default:
        // A number outside the five kinds gives null, so the caller must test the result.
        return nullptr;
    }
}
