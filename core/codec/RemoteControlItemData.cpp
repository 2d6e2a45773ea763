/*
 * Handles what all remote control buttons share: the name and colour record, and the choice of
 * concrete class for a kind number. The five kinds are known only here, so a new one needs its
 * case in Create.
 */
#include "core/codec/RemoteControlItemData.h"

#include "core/codec/RemoteGainChangeItemData.h"
#include "core/codec/RemoteIPCommandItemData.h"
#include "core/codec/RemotePresetRecallItemData.h"
#include "core/codec/RemoteRoutingChangeItemData.h"
#include "core/codec/RemoteSourceSelectItemData.h"
#include "core/codec/VersionedRecord.h"

bool CRemoteControlItemData::Serialize(CXPArchive& ar)
{
    if (!SerializeRecordVersion(ar))
        return false;
    if (ar.IsStoring()) {
        ar.WriteString(m_name);
        m_colour.Serialize(ar);
        return ar.IsGood();
    }
    // Name and colour are read into locals and assigned together, so a record that breaks off in
    // the colour leaves the old name too.
    std::string name;
    CColour colour = m_colour;
    if (!(ar.ReadString(name) && colour.Serialize(ar)))
        return false;
    m_name = std::move(name);
    m_colour = colour;
    return true;
}

// The caller owns the item and must test for null, which any number outside 1 to 5 gives.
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
        return nullptr;
    }
}
