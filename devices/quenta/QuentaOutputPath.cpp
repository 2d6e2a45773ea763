// The channel half of the parameter path: every control, link copy, undo
// step and value the device reported reaches an output's records here.
// User-interface thread; the core holds the device mutex around each call,
// and it is recursive, so the queueing here may take it again.

#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaObjectMap.h"
#include "devices/quenta/QuentaSettings.h"
#include "devices/shared/LinkedChannelStep.h"

namespace Map = QuentaObjectMap;

using QuentaObjectMap::IsOutput;

namespace {

constexpr int32_t kGainParameter = 0;
constexpr int32_t kMuteParameter = 1;
constexpr int32_t kPhaseParameter = 2;
constexpr int32_t kBypassParameter = 5;
// A band whose lock has this bit is passed over by ToggleEqBypassAll, as is one with kLockAll.
constexpr uint8_t kBandBypassLocked = 0x10;
constexpr int32_t kVolumeModel = 507;

// The objects whose change reaches the outputs linked with the addressed one.
bool IsLinkedObject(int32_t object)
{
    return object == ObjectNumber::Gain || object == ObjectNumber::Delay || object == ObjectNumber::Filter ||
           object == ObjectNumber::Limiter || object == Map::kOffsetGain;
}

} // namespace

// The device as the linked-channel step asks it.
class CQuentaChannelHost final : public CCoreLinkedChannelHost
{
public:
    // allLinked: the volume of the reduced model, which every output takes.
    CQuentaChannelHost(CQuentaDevice& device, bool allLinked)
        : CCoreLinkedChannelHost(device), m_device(device), m_allLinked(allLinked)
    {
    }

    int GetChannelCount() override { return CQuentaDevice::kOutputs; }
    CProcObj* FindChannelObject(const CParameterAddress& address) override
    {
        return Map::Find(m_device.CurrentSettings(), address);
    }
    bool IsChannelLinked(int a, int b) override
    {
        // With m_allLinked any two valid outputs count as linked and the stored masks are not
        // read, so a volume change also reaches outputs whose link bits are clear.
        return m_allLinked ? IsOutput(a) && IsOutput(b) : m_device.IsOutputLinked(a, b);
    }
    bool IsChangeRefused(const CParameterAddress& address) override { return m_device.IsChangeRefused(address); }
    bool ReachesLinkedChannels(const CParameterAddress& address) override
    {
        // Gain is a linked object, but its mute and phase stay with the addressed output. Without
        // this test, muting one output would mute its whole link group.
        return address.object != ObjectNumber::Gain ||
               (address.parameter != kMuteParameter && address.parameter != kPhaseParameter);
    }
    const SLimiterCoupling& GetLimiterCoupling() override { return kCoupling; }
    CParameterValue GetChannelValue(const CParameterAddress& address) override
    {
        return m_device.GetParameterValue(address);
    }
    void OnUserGainChange() override { m_device.SendWallPanelGains(); }
    bool IsApplyingValues() override { return m_device.IsSuppressingModified(); }
    void SetPresetModified() override { m_device.SetPresetModified(true); }

private:
    static constexpr SLimiterCoupling kCoupling{16, 2, kBypassParameter, 5, 1, 6};
    CQuentaDevice& m_device;
    bool m_allLinked;
};

bool CQuentaDevice::IsOutputLinked(int output, int other)
{
    // The range checks come first because output indexes the masks and other is a shift count.
    // Only the first argument's mask is read: with linkMasks[2] = 0x0C, output 2 is linked with
    // outputs 2 and 3, whatever mask 3 holds.
    return IsOutput(output) && IsOutput(other) && (m_currentHeader.linkMasks[output] >> other & 1) != 0;
}

bool CQuentaDevice::IsChangeRefused(const CParameterAddress& address)
{
    // Zero bits means that no access right guards this address, so the change is not refused.
    const uint32_t bits = Map::RefusingAccessBits(address);
    return bits != 0 && IsAccessRestricted(bits);
}

void CQuentaDevice::SetParameterValue(const CParameterValue& value, bool send, bool keep)
{
    const CParameterAddress& a = value.address;
    if (a.channel == kDeviceLevelChannel) {
        SetDeviceLevelValue(value, send);
        return;
    }
    if (!IsOutput(a.channel))
        return;
    const bool volume = GetModelCode() == kVolumeModel && a.object == ObjectNumber::Gain && a.parameter == kGainParameter;
    // Output 0's gain is the reduced model's volume: every output takes it
    // and its one message carries it; any other output's gain is its own.
    CQuentaChannelHost host(*this, volume && a.channel == 0);

    // The EQ actions run through their own methods and return before the object lookup below;
    // other parameters of this object are dropped.
    if (a.object == Map::kEqActions) {
        if (a.parameter != Map::kBypassAllEq && a.parameter != Map::kForceFlat)
            return;
        // Access rights hold back only changes made with send; with send false a restricted
        // address is still applied.
        if (send && IsChangeRefused(a))
            return;
        if (a.parameter == Map::kBypassAllEq)
            ToggleEqBypassAll(a.channel, send);
        else
            ResetChannelPeq(a.channel);
        // No message is handed over for the bypass toggle, because it has already queued one for
        // each band it changed.
        FinishChannelChange(host, a, nullptr, send, keep);
        return;
    }
    CProcObj* addressed = Map::Find(*m_current, a);
    if (!addressed)
        return; // a band or a network input that names nothing
    // There is no access test on this branch: the linked step can ask the host, whose
    // IsChangeRefused applies the same rule.
    if (IsLinkedObject(a.object)) {
        ApplyToLinkedChannels(host, value, send, keep);
        return;
    }
    if (send && IsChangeRefused(a))
        return;
    std::unique_ptr<CMessage> message = addressed->ApplyChange(value, true);
    if (a.object == Map::kCrossPoint && a.parameter == kGainParameter && send)
        SendWallPanelGains();
    FinishChannelChange(host, a, std::move(message), send, keep);
}

void CQuentaDevice::ToggleEqBypassAll(int output, bool send)
{
    // The addressed output's flag alone picks the direction, and the outputs linked with it are
    // set to the same state.
    const bool on = m_eqBypassed[output] == 0;
    CCore* core = GetCore();
    const bool online = send && core && core->IsOnline();
    for (int l = 0; l < kOutputs; ++l) {
        if (!IsOutputLinked(output, l))
            continue;
        m_eqBypassed[l] = on ? 1 : 0;
        // The mask remembers which bands this toggle bypassed, so that switching off restores just
        // those. With bands 0 and 1 active and band 2 bypassed by hand, switching on sets the mask
        // to 0b011; switching off clears both bits and leaves band 2 bypassed.
        uint32_t& mask = m_eqBandMasks[l];
        for (int b = 0; b < CQuentaSettings::kBands; ++b) {
            CFilterObj& band = m_current->bands[CQuentaSettings::Band(l, b)];
            const uint8_t lock = band.GetSettings().lock;
            if ((lock & CProcObj::kLockAll) || (lock & kBandBypassLocked))
                continue;
            const uint32_t bit = 1u << b;
            const CParameterAddress address(GetId(), l, ObjectNumber::Filter, kBypassParameter, b, 0);
            int32_t bypass = 0;
            if (on && GetParameterValue(address).value == 0) {
                mask |= bit;
                bypass = 1;
            } else if ((mask & bit) != 0) {
                mask &= ~bit;
            } else {
                continue;
            }
            const CParameterValue change(address, bypass, ValueKind::OnOff);
            std::unique_ptr<CMessage> message = band.ApplyChange(change, l == output);
            if (message && online) {
                message->SetKeepQueued(true);
                CScopedLock lock(*this);
                QueueMessage(std::move(message));
            }
            // Listeners are told of each changed band even when nothing was queued, since the
            // settings change offline too.
            if (core)
                core->NotifyParameterChanged(change);
        }
    }
}

void CQuentaDevice::Disconnect()
{
    CDSPDevice::Disconnect();
    m_fireAlarmMute = 0;
    // The redraw is posted to the main window rather than done here, and only for a panel that is
    // built and open.
    if (GetBuiltControlPanel() && m_panelOpen.load())
        PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(GetBuiltControlPanel()));
}
