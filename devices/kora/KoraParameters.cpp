// Every value of a first-generation device as its controls, its tile and the
// core read it. User-interface thread.
#include "core/system/Core.h"
#include "devices/kora/KoraCommands.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraParameterPath.h"
#include "devices/shared/DeviceChannelHost.h"

namespace P = ParameterPath4x8;

namespace {

// These two numbers serve both as device-level commands, with the channel in the address index,
// and as channel commands.
constexpr int32_t kEqBypassState = 33;
constexpr int32_t kEqReset = 34;
// Reported in place of a stored level while the device is not connected.
constexpr int32_t kDisconnectedLevel = -20000;
constexpr int32_t kLimiterThresholdMeter = 1;
constexpr int32_t kMuteParameter = 1;
constexpr int32_t kPolarityParameter = 2;
// The outputs' high-pass filter is band 8 here.
constexpr SLimiterCoupling kKoraLimiterCoupling{CKoraSettings::kOutputBands, 2, 5, 5, 1, 6};
constexpr uint32_t kOutputDeqEdit = 0x10000;
constexpr uint32_t kOutputDeqView = 0x20000;

CParameterValue Empty(const CParameterAddress& address)
{
    CParameterValue value;
    value.address = address;
    return value;
}

bool IsInput(int channel)
{
    return channel < CKoraSettings::kInputs;
}

// The cast is unchecked, so pass only objects found under a meter's object number.
int32_t MeterLevel(CProcObj* meter)
{
    return static_cast<CMeterObj*>(meter)->GetSettings().level;
}

} // namespace

// The path getters index their arrays by channel without a test, so this range check has to come
// first.
CProcObj* CKoraDevice::FindObject(const CParameterAddress& address)
{
    if (address.channel < 0 || address.channel >= GetNumChannels())
        return nullptr;
    return KoraParameterPath::FindObject(*m_current, address);
}

// Two limits apply: the fixed one here, then the device's own channel count in FindObject. Band 9
// exists only on outputs, as their low-pass; on an input, bands 7 to 9 give null, which the cast
// passes through.
CFilterObj* CKoraDevice::GetFilterObject(unsigned channel, unsigned band)
{
    if (channel >= static_cast<unsigned>(kChannels) || band > 9)
        return nullptr;
    const CParameterAddress address(GetId(), static_cast<int32_t>(channel), ObjectNumber::Filter, 0,
                                    static_cast<int32_t>(band), 0);
    return static_cast<CFilterObj*>(FindObject(address));
}

// Device-level values run as commands and do not use send or keepQueued. Channel values go through
// the shared ApplyChannelValue, whose last argument says whether the object takes part in linking
// at all; an object number without a row counts as not linked.
void CKoraDevice::SetParameterValue(const CParameterValue& value, bool send, bool keepQueued)
{
    const CParameterAddress& address = value.address;
    if (address.channel == kDeviceLevelChannel) {
        // 33 has no device-level meaning.
        if (address.parameter != kEqBypassState)
            RunKoraCommand(*this, value);
        return;
    }
    if (address.channel < 0 || address.channel >= GetNumChannels())
        return;
    CDeviceChannelHost<CKoraDevice> host(*this, kKoraLimiterCoupling);
    const KoraParameterPath::SObjectRow* row = KoraParameterPath::FindObjectRow(address.object);
    ApplyChannelValue(host, value, send, keepQueued, row && row->link != P::ELink::None);
}

// False tells the caller that the parameter is not one of the two channel commands. The bypass
// needs the whole value, the reset only the channel.
bool CKoraDevice::RunChannelCommand(const CParameterValue& value)
{
    switch (value.address.parameter) {
    case kEqBypassState:
        ToggleEqBypassAll(value);
        return true;
    case kEqReset:
        ResetChannelPeq(value.address.channel);
        return true;
    default:
        return false;
    }
}

// Counts the parametric bands alone. The high-pass and low-pass filters take the band numbers
// after them, so this is not the limit for filter addresses.
int CKoraDevice::PeqBandCount(bool input) const
{
    return input ? CKoraSettings::kInputBands : CKoraSettings::kOutputBands;
}

// The access bits that make a write to this address refused, or 0 when no row covers it. The
// outputs' dynamic EQ must be settled before the row search, which would answer for the other
// generation.
uint32_t CKoraDevice::RefusingBits(const CParameterAddress& address)
{
    const bool input = IsInput(address.channel);
    // The outputs' dynamic EQ, which the second generation lacks, takes the
    // bits that generation gives its graphic EQ.
    if (address.object == ObjectNumber::DynamicEq && !input)
        return kOutputDeqEdit | kOutputDeqView;
    const P::SAccessRow* row = P::FindAccessRow(address.object, address.parameter);
    return row ? (input ? row->inputRefused : row->outputRefused) : 0;
}

bool CKoraDevice::IsRefused(const CParameterAddress& address)
{
    const uint32_t bits = RefusingBits(address);
    // Zero means that no right guards the address, so it is not refused.
    return bits != 0 && IsAccessRestricted(bits);
}

// Decides for each parameter, which is finer than the flag SetParameterValue passes on. For the
// gain object, parameters 1 and 2 (mute and polarity) stay on their own channel while the others
// reach the linked ones; the matrix and the meters reach none.
bool CKoraDevice::ReachesLinkedChannels(const CParameterAddress& address)
{
    const KoraParameterPath::SObjectRow* row = KoraParameterPath::FindObjectRow(address.object);
    if (!row || row->link == P::ELink::None)
        return false;
    return row->link == P::ELink::All ||
           (address.parameter != kMuteParameter && address.parameter != kPolarityParameter);
}

// Resolves an address in stages: device command, channel command, meter, then the processing
// object itself. Where a stage finds nothing to read, the caller gets a value with only the
// address filled in, not an error.
CParameterValue CKoraDevice::GetParameterValue(const CParameterAddress& address)
{
    if (address.channel == kDeviceLevelChannel) {
        const SDeviceCommandRow<CKoraDevice>* row = FindKoraCommand(address.parameter);
        return row && row->get ? row->get(*this, address) : Empty(address);
    }
    if (address.channel < 0 || address.channel >= GetNumChannels())
        return Empty(address);
    const int c = address.channel;
    // Channel commands have no row in the object table, so they must be answered before
    // FindObject, which would find nothing for them.
    if (address.object == P::kChannelCommands) {
        if (address.parameter == kEqBypassState)
            return CParameterValue(address, m_eqDefeat[c], ValueKind::OnOff);
        // A reset is an action with no state to keep, so it reads as 0.
        if (address.parameter == kEqReset)
            return CParameterValue(address, 0, ValueKind::OnOff);
        return Empty(address);
    }
    CProcObj* object = FindObject(address);
    if (!object)
        return Empty(address);
    const bool connected = IsConnected();
    switch (address.object) {
    case ObjectNumber::Meter:
        // Parameter 1 of the level meter is the limiter threshold relative to full scale: a
        // threshold 300 below full scale reads -300. It comes from the settings, so it is given
        // without a connection too. Inputs have no limiter and must leave before the index c -
        // kInputs goes negative.
        if (address.parameter == kLimiterThresholdMeter) {
            if (IsInput(c))
                return CParameterValue(address, 0);
            return CParameterValue(address, m_current->limiters[c - kInputs].GetSettings().threshold -
                                                GetFullScaleLevel());
        }
        [[fallthrough]];
    case ObjectNumber::ThirdMeter:
        return CParameterValue(address, connected ? MeterLevel(object) : kDisconnectedLevel);
    // Without a connection these reductions read 0, meaning no reduction, where the levels above
    // read -20000.
    case ObjectNumber::SecondMeter:
    case ObjectNumber::DynamicEqMeter:
        return CParameterValue(address, connected ? MeterLevel(object) : 0);
    default:
        break;
    }
    CParameterValue value = object->GetValue(address);
    // The reply must carry the address that was asked for, whatever the object put there.
    value.address = address;
    return value;
}

// Access rights are tested first and the object's own IsEditable last, so a control is enabled
// only when both allow it. Addresses that name no object or channel are disabled.
bool CKoraDevice::IsParameterEnabled(const CParameterAddress& address)
{
    auto eqEditable = [this](int channel) {
        return !IsAccessRestricted(IsInput(channel) ? AccessBit::InputEqEdit : AccessBit::OutputEqEdit);
    };
    if (address.channel == kDeviceLevelChannel) {
        if (address.parameter != kEqBypassState && address.parameter != kEqReset)
            return true;
        // At device level the channel comes from the address index: index 3 is tested against the
        // input EQ right, index 4 against the output one.
        return address.index >= 0 && address.index < GetNumChannels() && eqEditable(address.index);
    }
    if (address.channel < 0 || address.channel >= GetNumChannels())
        return false;
    const bool input = IsInput(address.channel);
    if (address.object == P::kChannelCommands)
        return (address.parameter == kEqBypassState || address.parameter == kEqReset) && eqEditable(address.channel);
    CProcObj* object = FindObject(address);
    if (!object)
        return false;
    // The second generation's rows but for the outputs' dynamic EQ, which
    // only this generation has.
    uint32_t bits = 0;
    if (address.object == ObjectNumber::DynamicEq && !input)
        bits = kOutputDeqEdit;
    else if (const P::SAccessRow* row = P::FindAccessRow(address.object, address.parameter))
        bits = input ? row->inputDisabled : row->outputDisabled;
    // Without an access row the bits stay 0 and the object alone decides.
    if (bits != 0 && IsAccessRestricted(bits))
        return false;
    return object->IsEditable(address);
}

// An address that names no object, such as a channel command, counts as not hidden.
bool CKoraDevice::IsParameterHidden(const CParameterAddress& address)
{
    CProcObj* object = FindObject(address);
    return object && object->IsHidden(address);
}

// As with hiding, no object means not locked; IsParameterEnabled is what turns such addresses
// down.
bool CKoraDevice::IsParameterLocked(const CParameterAddress& address)
{
    CProcObj* object = FindObject(address);
    return object && object->IsLocked(address);
}
