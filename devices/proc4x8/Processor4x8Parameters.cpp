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
#include "devices/shared/LinkedChannelStep.h"

namespace P = ParameterPath4x8;

namespace {

constexpr int32_t kMuteParameter = 1;
constexpr int32_t kPolarityParameter = 2;
constexpr int32_t kFrequencyParameter = 2;
constexpr int32_t kBypassParameter = 5;
constexpr int32_t kLimiterModeParameter = 5;
constexpr int32_t kLimiterAttackFrequency = 6;
constexpr int32_t kAutomaticLimiter = 1;
constexpr int kOutputHighPassBand = 16;
constexpr uint8_t kBandBypassLocked = 0x10;
constexpr int32_t kDisconnectedLevel = -20000;
constexpr int32_t kLimiterMeterOffset = 2200;

bool IsMeter(int32_t object)
{
    return object >= ObjectNumber::Meter && object <= ObjectNumber::ThirdMeter;
}

bool IsInput(int channel)
{
    return channel < P::kInputs;
}

} // namespace

CProcObj* CProcessor4x8Device::FindObject(const CParameterAddress& address)
{
    return P::FindObject(*m_current, address);
}

CFilterObj* CProcessor4x8Device::GetFilterObject(unsigned channel, unsigned band)
{
    if (channel >= static_cast<unsigned>(kChannels) || band > 17)
        return nullptr;
    CParameterAddress address(GetId(), static_cast<int32_t>(channel), ObjectNumber::Filter, 0,
                              static_cast<int32_t>(band), 0);
    return static_cast<CFilterObj*>(FindObject(address));
}

bool CProcessor4x8Device::IsRefused(const CParameterAddress& address)
{
    const P::SAccessRow* row = P::FindAccessRow(address.object, address.parameter);
    if (!row)
        return false;
    return IsAccessRestricted(IsInput(address.channel) ? row->inputRefused : row->outputRefused);
}

// The device as the linked-channel step asks it.
class CProcessor4x8ChannelHost final : public CCoreLinkedChannelHost
{
public:
    explicit CProcessor4x8ChannelHost(CProcessor4x8Device& device) : CCoreLinkedChannelHost(device), m_device(device)
    {
    }

    int GetChannelCount() override { return CProcessor4x8Device::kChannels; }
    CProcObj* FindChannelObject(const CParameterAddress& address) override { return m_device.FindObject(address); }
    bool IsChannelLinked(int a, int b) override { return m_device.IsChannelLinked(a, b); }
    bool IsChangeRefused(const CParameterAddress& address) override { return m_device.IsRefused(address); }
    bool ReachesLinkedChannels(const CParameterAddress& address) override
    {
        const P::SObjectRow* row = P::FindObjectRow(address.object);
        if (!row || row->link == P::ELink::None)
            return false;
        return row->link == P::ELink::All ||
               (address.parameter != kMuteParameter && address.parameter != kPolarityParameter);
    }
    const SLimiterCoupling& GetLimiterCoupling() override { return kCoupling; }
    CParameterValue GetChannelValue(const CParameterAddress& address) override
    {
        return m_device.GetParameterValue(address);
    }
    void OnUserGainChange() override { m_device.SendGainsToRemotePanels(); }
    bool IsApplyingValues() override { return m_device.m_applyingValues; }
    void SetPresetModified() override { m_device.SetPresetModified(true); }

private:
    static constexpr SLimiterCoupling kCoupling{kOutputHighPassBand,   kFrequencyParameter, kBypassParameter,
                                                kLimiterModeParameter, kAutomaticLimiter,   kLimiterAttackFrequency};
    CProcessor4x8Device& m_device;
};

void CProcessor4x8Device::SetParameterValue(const CParameterValue& value, bool fromUser, bool keepQueued)
{
    const CParameterAddress& address = value.address;
    if (address.channel == kDeviceLevelChannel) {
        SetDeviceLevelValue(value, fromUser, keepQueued);
        return;
    }
    if (address.channel < 0 || address.channel >= kChannels)
        return;
    CProcessor4x8ChannelHost host(*this);

    if (address.object == P::kChannelCommands) {
        switch (address.parameter) {
        case P::kEqBypassAll:
            ToggleEqBypassAll(value);
            break;
        case P::kGeqFlat:
            FlattenLinkedGeq(address.channel);
            break;
        case P::kPeqReset:
            ResetChannelPeq(address.channel);
            break;
        default:
            return;
        }
        FinishChannelChange(host, address, nullptr, fromUser, keepQueued);
        return;
    }
    const P::SObjectRow* row = P::FindObjectRow(address.object);
    CProcObj* addressed = FindObject(address);
    if (!row || !addressed)
        return; // a band, side or sub that names nothing
    if (row->link != P::ELink::None) {
        ApplyToLinkedChannels(host, value, fromUser, keepQueued);
        return;
    }
    if (fromUser && IsRefused(address))
        return;
    std::unique_ptr<CMessage> message;
    if (address.object == ObjectNumber::Matrix) {
        ApplyMatrix(value, fromUser, message);
    } else {
        message = addressed->ApplyChange(value, true);
        if (!fromUser && IsMeter(address.object))
            RefreshPanelState();
    }
    FinishChannelChange(host, address, std::move(message), fromUser, keepQueued);
}

void CProcessor4x8Device::ApplyMatrix(const CParameterValue& value, bool fromUser, std::unique_ptr<CMessage>& message)
{
    if (m_currentHeader.routingMode >= 2 && m_currentHeader.routingMode <= 7 && !m_busy) {
        m_currentHeader.routingMode = 1; // free routing: the crossover no longer holds
        SendChannelNames();
        PanelTail();
    }
    CProcObj* cross = FindObject(value.address);
    if (!cross)
        return;
    message = cross->ApplyChange(value, true);
    if (value.address.parameter == 0 && fromUser)
        SendGainsToRemotePanels();
}

void CProcessor4x8Device::ToggleEqBypassAll(const CParameterValue& value)
{
    const int addressed = value.address.channel;
    const bool on = m_eqDefeat[addressed] == 0;
    CCore* core = GetCore();
    for (int c = 0; c < kChannels; ++c) {
        if (!IsChannelLinked(addressed, c))
            continue;
        m_eqDefeat[c] = on ? 1 : 0;
        const int bands = IsInput(c) ? CSelvaSettings::kInputBands : CSelvaSettings::kOutputBands;
        auto& word = reinterpret_cast<uint32_t&>(m_eqDefeatWords[c]);
        for (int b = 0; b < bands; ++b) {
            CFilterObj* band = GetFilterObject(static_cast<unsigned>(c), static_cast<unsigned>(b));
            const uint8_t lock = band->GetSettings().lock;
            if ((lock & CProcObj::kLockAll) || (lock & kBandBypassLocked))
                continue;
            const uint32_t bit = 1u << b;
            int32_t bypass = 0;
            if (on) {
                if (band->GetSettings().bypass != 0)
                    continue;
                word |= bit;
                bypass = 1;
            } else {
                if ((word & bit) == 0)
                    continue;
                word &= ~bit;
            }
            const CParameterValue change({GetId(), c, ObjectNumber::Filter, kBypassParameter, b, 0}, bypass,
                                         ValueKind::OnOff);
            if (c != addressed) {
                band->ApplyChange(change, false);
                if (core)
                    core->NotifyParameterChanged(change);
                continue;
            }
            // One header for every band: kept apart so none replaces another.
            if (std::unique_ptr<CMessage> message = band->ApplyChange(change, true)) {
                message->SetKeepQueued(true);
                CScopedLock lock(*this);
                QueueMessage(std::move(message));
            }
            if (core)
                core->NotifyParameterChanged(change);
        }
    }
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
            if (IsInput(c))
                return CParameterValue(address, 0);
            return CParameterValue(address, m_current->limiters[c - kInputs].GetSettings().threshold -
                                                kLimiterMeterOffset);
        }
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
    return object && object->IsHidden(address);
}

bool CProcessor4x8Device::IsParameterLocked(const CParameterAddress& address)
{
    if (address.channel < 0 || address.channel >= kChannels)
        return false;
    CProcObj* object = FindObject(address);
    return object && object->IsLocked(address);
}
