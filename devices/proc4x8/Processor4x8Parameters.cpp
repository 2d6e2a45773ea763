// The channel parameter path of the 4x8 processors: every control, link
// copy, undo step and value the device reported reaches the current settings
// here. User-interface thread; the core holds the device mutex around each
// call, and it is recursive, so the queueing here may take it again.
#include <vector>

#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "devices/proc4x8/ParameterPath4x8.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/shared/DeviceChannelHost.h"

namespace P = ParameterPath4x8;

namespace {

// Turns a parameter address into the settings object behind it and answers reads, writes and state
// queries on that object. Lookups go through the ParameterPath4x8 tables and land in m_current, so
// a write and a later read meet the same data. Channels below kInputs are inputs and the rest up
// to kChannels are outputs. Reads, writes and enable queries pass device-level addresses on before
// they test the channel range. The access rows that refuse a change also disable its control,
// through separate columns for inputs and outputs.
constexpr int32_t kMuteParameter = 1;
constexpr int32_t kPolarityParameter = 2;
constexpr int32_t kDisconnectedLevel = -20000;
constexpr int32_t kLimiterMeterOffset = 2200;

bool IsInput(int channel)
{
    return channel < P::kInputs;
}

} // namespace

CProcObj* CProcessor4x8Device::FindObject(const CParameterAddress& address)
{
    return P::FindObject(*m_current, address);
}

// The arguments are unsigned, so a negative index from a caller becomes a huge number and fails
// the range test. Bands 0 to 17 pass here for inputs and outputs alike; the lookup decides whether
// the channel has that band, and a null result stays null through the cast.
CFilterObj* CProcessor4x8Device::GetFilterObject(unsigned channel, unsigned band)
{
    if (channel >= static_cast<unsigned>(kChannels) || band > 17)
        return nullptr;
    CParameterAddress address(GetId(), static_cast<int32_t>(channel), ObjectNumber::Filter, 0,
                              static_cast<int32_t>(band), 0);
    return static_cast<CFilterObj*>(FindObject(address));
}

// An address without an access row is never refused. With a row, the input or output column is
// chosen by the channel number.
bool CProcessor4x8Device::IsRefused(const CParameterAddress& address)
{
    const P::SAccessRow* row = P::FindAccessRow(address.object, address.parameter);
    if (!row)
        return false;
    return IsAccessRestricted(IsInput(address.channel) ? row->inputRefused : row->outputRefused);
}

// Objects of link kind All share each parameter, None shares nothing. For the remaining kinds mute
// and polarity stay with their own channel: parameter 0 reaches the linked channels, parameters 1
// and 2 do not.
bool CProcessor4x8Device::ReachesLinkedChannels(const CParameterAddress& address)
{
    const P::SObjectRow* row = P::FindObjectRow(address.object);
    if (!row || row->link == P::ELink::None)
        return false;
    return row->link == P::ELink::All ||
           (address.parameter != kMuteParameter && address.parameter != kPolarityParameter);
}

void CProcessor4x8Device::SetParameterValue(const CParameterValue& value, bool fromUser, bool keepQueued)
{
    const CParameterAddress& address = value.address;
    // Device-level values leave before the range test, which would otherwise have to know their
    // channel number.
    if (address.channel == kDeviceLevelChannel) {
        SetDeviceLevelValue(value, fromUser, keepQueued);
        return;
    }
    if (address.channel < 0 || address.channel >= kChannels)
        return;
    CDeviceChannelHost<CProcessor4x8Device> host(*this);
    const P::SObjectRow* row = P::FindObjectRow(address.object);
    // The last argument says whether the object can be linked at all; an object missing from the
    // table counts as not linkable. Which parameters then travel is the finer question
    // ReachesLinkedChannels answers.
    ApplyChannelValue(host, value, fromUser, keepQueued, row && row->link != P::ELink::None);
}

// The result tells whether the parameter was one of the commands, not whether anything changed: a
// GEQ flatten on an output channel returns true although FlattenLinkedGeq ignores it.
bool CProcessor4x8Device::RunChannelCommand(const CParameterValue& value)
{
    switch (value.address.parameter) {
    case P::kEqBypassAll:
        ToggleEqBypassAll(value);
        return true;
    case P::kGeqFlat:
        FlattenLinkedGeq(value.address.channel);
        return true;
    case P::kPeqReset:
        ResetChannelPeq(value.address.channel);
        return true;
    default:
        return false;
    }
}

bool CProcessor4x8Device::IsCrossoverRouting(uint8_t routingMode) const
{
    // Both ends count, so modes 2 and 7 give true while 1 and 8 give false.
    return routingMode >= 2 && routingMode <= 7;
}

int CProcessor4x8Device::PeqBandCount(bool input) const
{
    return input ? CSelvaSettings::kInputBands : CSelvaSettings::kOutputBands;
}

CParameterValue CProcessor4x8Device::GetParameterValue(const CParameterAddress& address)
{
    if (address.channel == kDeviceLevelChannel)
        return GetDeviceLevelValue(address);
    CParameterValue empty;
    empty.address = address;
    if (address.channel < 0 || address.channel >= kChannels)
        return empty;
    const int c = address.channel;
    // Commands are answered before the object lookup because no settings object holds them. Bypass
    // reads back its stored 0 or 1; the two resets keep no state and read 0.
    if (address.object == P::kChannelCommands) {
        if (address.parameter == P::kEqBypassAll)
            return CParameterValue(address, m_eqDefeat[c], ValueKind::OnOff);
        if (address.parameter == P::kGeqFlat || address.parameter == P::kPeqReset)
            return CParameterValue(address, 0, ValueKind::OnOff);
        return empty;
    }
    CProcObj* object = FindObject(address);
    if (!object)
        return empty;
    const bool connected = IsConnected();
    switch (address.object) {
    case ObjectNumber::Meter:
        if (address.parameter == 1) {
            // Parameter 1 of this meter is not a level. Outputs get the limiter threshold less
            // 2200, so a threshold of 3000 reads as 800; inputs read 0. Returning early for inputs
            // also keeps c - kInputs from going negative.
            if (IsInput(c))
                return CParameterValue(address, 0);
            return CParameterValue(address, m_current->limiters[c - kInputs].GetSettings().threshold -
                                                kLimiterMeterOffset);
        }
        // While disconnected the stored level would be a leftover reading, so a fixed value
        // replaces it: -20000 here and for the third meter, 0 for the second and the dynamic EQ
        // meter.
        return CParameterValue(address, connected ? static_cast<CMeterObj*>(object)->GetSettings().level
                                                  : kDisconnectedLevel);
    case ObjectNumber::SecondMeter:
        return CParameterValue(address, connected ? static_cast<CMeterObj*>(object)->GetSettings().level : 0);
    case ObjectNumber::ThirdMeter:
        return CParameterValue(address, connected ? static_cast<CMeterObj*>(object)->GetSettings().level
                                                  : kDisconnectedLevel);
    case ObjectNumber::DynamicEqMeter:
        return CParameterValue(address, connected ? static_cast<CMeterObj*>(object)->GetSettings().level : 0);
    default:
        break;
    }
    CParameterValue value = object->GetValue(address);
    // The caller gets back exactly the address it asked for, whatever address the object filled
    // in.
    value.address = address;
    return value;
}

bool CProcessor4x8Device::IsParameterEnabled(const CParameterAddress& address)
{
    if (address.channel == kDeviceLevelChannel)
        return IsDeviceLevelEnabled(address);
    if (address.channel < 0 || address.channel >= kChannels)
        return false;
    const bool input = IsInput(address.channel);
    if (address.object == P::kChannelCommands) {
        switch (address.parameter) {
        case P::kEqBypassAll:
        case P::kPeqReset:
            return !(input ? IsInputEqEditDisabled() : IsOutputEqEditDisabled());
        case P::kGeqFlat:
            return !IsInputGeqEditDisabled();
        default:
            return false;
        }
    }
    CProcObj* object = FindObject(address);
    if (!object)
        return false;
    // The access row can only take permission away. When it does not, the object's own IsEditable
    // still decides.
    if (const P::SAccessRow* row = P::FindAccessRow(address.object, address.parameter))
        if (IsAccessRestricted(input ? row->inputDisabled : row->outputDisabled))
            return false;
    return object->IsEditable(address);
}

bool CProcessor4x8Device::IsParameterHidden(const CParameterAddress& address)
{
    if (address.channel < 0 || address.channel >= kChannels)
        return false;
    CProcObj* object = FindObject(address);
    // An address with no object counts as not hidden, and in IsParameterLocked as not locked,
    // whereas IsParameterEnabled answers false for it.
    return object && object->IsHidden(address);
}

bool CProcessor4x8Device::IsParameterLocked(const CParameterAddress& address)
{
    if (address.channel < 0 || address.channel >= kChannels)
        return false;
    CProcObj* object = FindObject(address);
    return object && object->IsLocked(address);
}
