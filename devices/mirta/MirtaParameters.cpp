// Parameter access, read-back and the channel parameter path of the matrix
// processors: every control, link copy and value the device reported reaches
// the current settings here. User-interface thread, except the channel frames
// (I/O thread, mutex held), which only decode and hand over; the core holds
// the device mutex around each other call, and it is recursive.
#include <array>
#include <vector>

#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "devices/mirta/MirtaChannelFrames.h"
#include "devices/mirta/MirtaDefaults.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaPanelHooks.h"
#include "devices/mirta/MirtaParameterPath.h"
#include "devices/shared/GainsReport.h"
#include "devices/shared/DeviceChannelHost.h"

namespace P = MirtaParameterPath;

namespace {

constexpr int32_t kMuteParameter = 1;
constexpr int32_t kPolarityParameter = 2;
constexpr int32_t kBypassParameter = 5;
// Either of these bits in a band's lock makes ToggleEqBypassAll pass over that band.
constexpr uint8_t kBypassLockBits = 0x90;
// Given for Meter and ThirdMeter while disconnected; the other two meter objects give 0 then.
constexpr int32_t kDisconnectedLevel = -20000;
constexpr int kAmplifierReferenceChannels = 12;
constexpr int32_t kNoNetworkModel = 508;
constexpr int kNetworkOutputs = CMirtaDeviceInfo::kNetworkOutputs;
constexpr int kGpioContacts = 4;
constexpr int kCrossPoints = CMirtaSettings::kInputs * CMirtaSettings::kOutputs;

bool IsInput(int channel)
{
    return channel < P::kInputs;
}

CParameterValue OnOff(const CParameterAddress& address, bool on)
{
    return CParameterValue(address, on ? 1 : 0, ValueKind::OnOff);
}

} // namespace

// Searches the current settings with this model's input count, so the same address can name an
// object on one model and nothing on another.
CProcObj* CMirtaDevice::FindObject(const CParameterAddress& address)
{
    return P::FindObject(*m_current, address, GetNumInputs());
}

CFilterObj* CMirtaDevice::GetFilterObject(unsigned channel, unsigned band)
{
    // The unsigned comparison also catches a negative number passed in, which arrives as a very
    // large one, before the casts below could turn it back.
    if (channel >= static_cast<unsigned>(kChannels) || band > 17)
        return nullptr;
    const CParameterAddress address(GetId(), static_cast<int32_t>(channel), ObjectNumber::Filter, 0,
                                    static_cast<int32_t>(band), 0);
    // The cast relies on the Filter row resolving to filter objects alone; a null stays null
    // through it.
    return static_cast<CFilterObj*>(FindObject(address));
}

int32_t CMirtaDevice::GetLimiterReference(unsigned channel) const
{
    // Outputs start at channel 8, so on an amplifier model the limit of 12 covers the first four
    // outputs; the outputs after them take the general reference.
    return IsAmplifierModel() && channel < static_cast<unsigned>(kAmplifierReferenceChannels)
               ? MirtaDefaults::kAmplifierLimiterReference
               : MirtaDefaults::kReferenceLevel;
}

bool CMirtaDevice::IsRefused(const CParameterAddress& address)
{
    const P::SAccessRow* row = P::FindAccessRow(address.object, address.parameter);
    // No access row means no restriction, as for a gain parameter above 2.
    if (!row)
        return false;
    // Comes before the access bits, so on this model the network matrix is refused whatever they
    // allow.
    if (row->networkMatrix && GetModelCode() == kNoNetworkModel)
        return true;
    return IsAccessRestricted(IsInput(address.channel) ? row->inputRefused : row->outputRefused);
}

bool CMirtaDevice::ReachesLinkedChannels(const CParameterAddress& address)
{
    const P::SObjectRow* row = P::FindObjectRow(address.object);
    if (!row || row->link == P::ELink::None)
        return false;
    // On the gain row the level spreads and parameters 1 and 2 do not. SetParameterValue tests the
    // row alone, so a mute still enters ApplyToLinkedChannels, and it is this test that tells it
    // apart from a level.
    return row->link == P::ELink::All ||
           (address.parameter != kMuteParameter && address.parameter != kPolarityParameter);
}

// --- The channel path ------------------------------------------------------------

void CMirtaDevice::SetParameterValue(const CParameterValue& value, bool send, bool keep)
{
    const CParameterAddress& address = value.address;
    // Has to come before the range check, which lets through channels 0 to 15 only.
    if (address.channel == kDeviceLevelChannel) {
        SetDeviceLevelValue(value);
        return;
    }
    if (address.channel < 0 || address.channel >= kChannels)
        return;
    CDeviceChannelHost<CMirtaDevice> host(*this);
    // The channel commands have no object row, so the lookup further down would drop them.
    if (address.object == P::kChannelCommands) {
        switch (address.parameter) {
        case P::kEqBypassAll:
            ToggleEqBypassAll(address.channel);
            break;
        case P::kPeqReset:
            ResetChannelPeq(address.channel);
            break;
        default:
            return;
        }
        // No message is passed on: ToggleEqBypassAll, for one, has already queued one for each
        // band it changed on the addressed channel.
        FinishChannelChange(host, address, nullptr, send, keep);
        return;
    }
    const P::SObjectRow* row = P::FindObjectRow(address.object);
    CProcObj* addressed = FindObject(address);
    if (!row || !addressed)
        return; // a band, side or sub that names nothing
    // Only cross-points and meters get past this branch; every other row has a link rule.
    if (row->link != P::ELink::None) {
        ApplyToLinkedChannels(host, value, send, keep);
        return;
    }
    // Access bits hold back only a change that is to be sent. With send false the value is applied
    // whatever they say.
    if (send && IsRefused(address))
        return;
    // Only the local matrix ends a crossover; a network cross-point leaves the mode alone. Once
    // the grid mode is set, IsCrossoverMode is false and later edits skip this block.
    if (address.object == ObjectNumber::Matrix && IsCrossoverMode() && !IsBusy()) {
        // A hand-made cross-point: the crossover no longer holds.
        m_currentHeader.SetRoutingMode(kRoutingGridMode);
        SendChannelNames();
        ShowViewAgain();
    }
    std::unique_ptr<CMessage> message = addressed->ApplyChange(value, true);
    const bool crossPoint = address.object == ObjectNumber::Matrix || address.object == MirtaObject::kNetworkMatrix;
    // The report reads parameter 0 of each cross-point, so a change to another parameter would not
    // alter it. It has to follow ApplyChange, or it would carry the old level.
    if (crossPoint && send && address.parameter == 0)
        SendGainsToRemotePanels();
    FinishChannelChange(host, address, std::move(message), send, keep);
}

bool CMirtaDevice::IsCrossoverMode() const
{
    const uint8_t mode = m_currentHeader.RoutingMode();
    // Mode 0 and the grid mode both count as no crossover.
    return mode != 0 && mode != kRoutingGridMode;
}

void CMirtaDevice::ToggleEqBypassAll(int addressed)
{
    // The addressed channel alone sets the direction. If its flag is off and a linked channel's is
    // on, both end up on.
    const bool on = m_eqBypassAll[addressed] == 0;
    CCore* core = GetCore();
    for (int c = 0; c < kChannels; ++c) {
        if (!IsChannelLinked(addressed, c))
            continue;
        m_eqBypassAll[c] = on ? 1 : 0;
        // Bit b records that this command bypassed band b, so switching off releases just those
        // bands. With band 2 already bypassed and bands 0, 1 and 3 not, switching on stores 0x0B;
        // switching off then frees 0, 1 and 3 and leaves band 2 bypassed.
        uint32_t& memory = m_bypassMemory[c];
        // The crossover filters are numbered from the band count upwards, so the loop never
        // reaches them.
        const int bands = IsInput(c) ? CMirtaSettings::kInputBands : CMirtaSettings::kOutputBands;
        for (int b = 0; b < bands; ++b) {
            CFilterObj* band = GetFilterObject(static_cast<unsigned>(c), static_cast<unsigned>(b));
            // Checked in both directions: a band locked after being bypassed here keeps its bypass
            // and its memory bit when the command is switched off.
            if (!band || (band->GetSettings().lock & kBypassLockBits))
                continue;
            const CParameterAddress bypass(GetId(), c, ObjectNumber::Filter, kBypassParameter, b, 0);
            const uint32_t bit = 1u << b;
            int32_t state = 0;
            if (on) {
                if (GetParameterValue(bypass).value != 0)
                    continue; // already bypassed: left so afterwards
                memory |= bit;
                state = 1;
            } else {
                if ((memory & bit) == 0)
                    continue;
                memory &= ~bit;
            }
            const CParameterValue change(bypass, state, ValueKind::OnOff);
            if (c != addressed) {
                // A linked channel changes in the settings only; messages are queued for the
                // addressed channel alone.
                band->ApplyChange(change, false);
            } else if (std::unique_ptr<CMessage> message = band->ApplyChange(change, true)) {
                // One header for every band: kept apart so none replaces another.
                message->SetKeepQueued(true);
                CScopedLock lock(*this);
                QueueMessage(std::move(message));
            }
            if (core)
                core->NotifyParameterChanged(change);
        }
    }
}

void CMirtaDevice::SendGainsToRemotePanels()
{
    // The order is fixed: the channel gains, the local matrix, then the network matrix, each
    // matrix output by output with its inputs inside. The size must match the loops exactly, since
    // n advances without a bounds check.
    std::array<int32_t, kChannels + 2 * kCrossPoints> levels{};
    std::size_t n = 0;
    const int32_t id = GetId();
    for (int c = 0; c < kChannels; ++c)
        levels[n++] = GetParameterValue({id, c, ObjectNumber::Gain, 0, 0, 0}).level;
    for (int32_t object : {ObjectNumber::Matrix, MirtaObject::kNetworkMatrix})
        for (int o = 0; o < CMirtaSettings::kOutputs; ++o)
            for (int i = 0; i < CMirtaSettings::kInputs; ++i)
                levels[n++] = GetParameterValue({id, P::kInputs + o, object, 0, id, i}).level;
    const std::vector<uint8_t> report = BuildGainsReport(GetModelCode(), GetMac(), levels);
    CCore::SendToRemotePanels(static_cast<uint32_t>(report.size()), report.data());
}

void CMirtaDevice::SetPresetModified(bool modified)
{
    // Bit 7 of currentPreset is the modified mark and the lower bits hold the preset number:
    // preset 3 is 0x03 unmodified and 0x83 modified.
    if (!modified) {
        m_info.currentPreset &= 0x7F;
        return;
    }
    // Values arriving from the device are not edits, and without a current preset there is nothing
    // to mark. A mark already set returns here too, so a run of edits gives a single caption
    // notice.
    if (IsReceiving() || m_info.CurrentPreset() == 0 || (m_info.currentPreset & 0x80))
        return;
    m_info.currentPreset |= 0x80;
    if (GetBuiltControlPanel())
        NotifyPresetCaption();
}

// --- Read-back -------------------------------------------------------------------

CParameterValue CMirtaDevice::GetParameterValue(const CParameterAddress& address)
{
    if (address.channel == kDeviceLevelChannel)
        return GetDeviceLevelValue(address);
    if (address.channel < 0 || address.channel >= kChannels)
        return {};
    const int c = address.channel;
    if (address.object == P::kChannelCommands) {
        if (address.parameter == P::kEqBypassAll)
            return OnOff(address, m_eqBypassAll[c] != 0);
        // A reset holds no state, so it reads as off.
        if (address.parameter == P::kPeqReset)
            return OnOff(address, false);
        return {};
    }
    CProcObj* object = FindObject(address);
    if (!object)
        return {};
    const bool connected = IsConnected();
    // The cast holds only for meter objects, so this may be called only in the meter cases below.
    auto meter = [object] { return static_cast<CMeterObj*>(object)->GetSettings().level; };
    switch (address.object) {
    case ObjectNumber::Meter:
        // Parameter 1 is the limiter threshold relative to the channel's reference: a threshold
        // equal to it gives 0, one 300 lower gives -300. Inputs have no limiter to ask, hence the
        // plain 0.
        if (address.parameter == 1) {
            if (IsInput(c))
                return CParameterValue(address, 0);
            const CParameterValue threshold = GetParameterValue({address.deviceId, c, ObjectNumber::Limiter, 0, 0, 0});
            return CParameterValue(address, threshold.level - GetLimiterReference(static_cast<unsigned>(c)));
        }
        // A fire-alarm mute blanks the level just as a lost connection does; the stored meter
        // value is not touched.
        return CParameterValue(address, connected && GetFireAlarmMute() == 0 ? meter() : kDisconnectedLevel);
    case ObjectNumber::SecondMeter:
        return CParameterValue(address, connected ? meter() : 0);
    case ObjectNumber::ThirdMeter:
        return CParameterValue(address, connected ? meter() : kDisconnectedLevel);
    case ObjectNumber::DynamicEqMeter:
        return CParameterValue(address, connected ? meter() : 0);
    default:
        break;
    }
    CParameterValue value = object->GetValue(address);
    // The caller gets back exactly the address it asked for, whatever the object filled in.
    value.address = address;
    return value;
}

CParameterValue CMirtaDevice::GetDeviceLevelValue(const CParameterAddress& address)
{
    const int32_t p = address.parameter;
    const int32_t band = address.index;
    const int32_t sub = address.sub;
    CMirtaPanelHooks* hooks = PanelHooks();
    // An index outside the slots reads as unused. The stored byte is passed on as it is: case 18
    // takes any non-zero value as used, while case 19 wants exactly 1.
    auto slotUsed = [this](int32_t slot) { return slot >= 0 && slot < kPresetSlots ? m_used[slot] : uint8_t{0}; };
    switch (p) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case kMixerView: case 39:
        // The parameter number doubles as the view number, so a view's button reads on when the
        // panel shows that view.
        return hooks ? OnOff(address, hooks->GetView() == p) : CParameterValue();
    case 9:
        // The object field carries a channel number here, as it does in cases 21 and 30.
        return hooks ? OnOff(address, IsChannelLinked(address.object, hooks->GetSelectedChannel())) : CParameterValue();
    case 10:
        return CParameterValue(address, GetName());
    case 11:
    case 35:
        return OnOff(address, false);
    case 18:
        // With sub 0 a slot gives its name, or dashes when unused; any other sub gives whether it
        // is used. The index just past the last slot, with sub 0, stands for the selection.
        if (band >= 0 && band < kPresetSlots) {
            if (sub != 0)
                return OnOff(address, slotUsed(band) != 0);
            return CParameterValue(address, slotUsed(band) ? m_presetHeaders[band].GetName() : std::string("--"));
        }
        if (band == kPresetSlots && sub == 0)
            return CParameterValue(address, m_selectedPreset, ValueKind::Enumeration);
        // Whatever gets here has a band outside the slots, so the next case answers off.
        [[fallthrough]];
    case 19: {
        if (slotUsed(band) != 1 || sub < 0 || sub > 4)
            return OnOff(address, false);
        const uint32_t flags = m_presetHeaders[band].recallFlags;
        const bool set = (flags >> sub & 1) != 0;
        // Bits 0 to 3 read inverted and bit 4 reads straight. With flags 0x11, sub 0 is off, sub 1
        // is on and sub 4 is on.
        return OnOff(address, sub == 4 ? set : !set);
    }
    case 21:
        return CParameterValue(address, m_currentHeader.GetChannelName(address.object));
    case 23:
        return CParameterValue(address, std::string());
    case 30: {
        std::string names;
        for (int i = 0; i < kChannels; ++i) {
            if (!IsChannelLinked(address.object, i))
                continue;
            // Tests the text gathered so far, so an empty first name leaves no leading separator.
            if (!names.empty())
                names += " \\ ";
            names += m_currentHeader.GetChannelName(i);
        }
        return CParameterValue(address, names);
    }
    case kCurrentPresetParameter: {
        const int current = m_info.CurrentPreset();
        // Preset numbers count from 1 and headers from 0: preset 3 takes its name from header 2,
        // with an asterisk when modified.
        if (current < 1 || current > kPresetSlots)
            return CParameterValue(address, std::string());
        const bool modified = (m_info.currentPreset & 0x80) != 0;
        return CParameterValue(address, m_presetHeaders[current - 1].GetName() + (modified ? "*" : ""));
    }
    case 33:
        return OnOff(address, m_showGlobalEq != 0);
    case 34:
        // At device level the channel of the bypass comes in the band field; IsParameterEnabled
        // reads it from there too.
        return band >= 0 && band < kChannels ? OnOff(address, m_eqBypassAll[band] != 0) : CParameterValue();
    case 36:
    case 42:
        if (band < 0 || band >= kGpioContacts)
            return {};
        // One byte holds two settings: 0x2B gives 3 from its low three bits for parameter 36, and
        // 5 from the bits above them for parameter 42.
        return CParameterValue(address, p == 36 ? m_info.gpio[band] & 7 : m_info.gpio[band] >> 3,
                               ValueKind::Enumeration);
    case 38:
        return OnOff(address, m_info.failover != 0);
    case 40:
        if (band < 0 || band >= kNetworkOutputs)
            return {};
        // Each routing word packs two values. For 0x00050003 parameter 40 gives the low byte, 3,
        // and parameter 41 is on for band 5, the upper half. The output index is band in the first
        // case and sub in the second.
        return CParameterValue(address, static_cast<int32_t>(m_info.networkRouting[band] & 0xFF),
                               ValueKind::Enumeration);
    case 41:
        if (sub < 0 || sub >= kNetworkOutputs)
            return {};
        return OnOff(address, static_cast<int32_t>(m_info.networkRouting[sub] >> 16) == band);
    default:
        return {};
    }
}

// --- Access ----------------------------------------------------------------------

bool CMirtaDevice::IsEqCommandEnabled(int channel)
{
    return !(channel < P::kInputs ? IsInputEqEditDisabled() : IsOutputEqEditDisabled());
}

bool CMirtaDevice::IsParameterEnabled(const CParameterAddress& address)
{
    if (address.channel == kDeviceLevelChannel) {
        switch (address.parameter) {
        case P::kEqBypassAll:
        case P::kPeqReset:
            return IsEqCommandEnabled(address.index);
        case 40:
        case 41:
            return !IsNetworkOutputRoutingEditDisabled();
        default:
            return true;
        }
    }
    if (address.channel < 0 || address.channel >= kChannels)
        return false;
    if (address.object == P::kChannelCommands)
        return (address.parameter == P::kEqBypassAll || address.parameter == P::kPeqReset) &&
               IsEqCommandEnabled(address.channel);
    CProcObj* object = FindObject(address);
    if (!object)
        return false;
    // These are the narrower masks. With only a view bit restricted on an EQ, IsRefused turns the
    // change down while this test still passes the control on to IsEditable.
    if (const P::SAccessRow* row = P::FindAccessRow(address.object, address.parameter)) {
        if (row->networkMatrix && GetModelCode() == kNoNetworkModel)
            return false;
        if (IsAccessRestricted(IsInput(address.channel) ? row->inputDisabled : row->outputDisabled))
            return false;
    }
    return object->IsEditable(address);
}

bool CMirtaDevice::IsParameterHidden(const CParameterAddress& address)
{
    if (address.channel < 0 || address.channel >= kChannels)
        return false;
    CProcObj* object = FindObject(address);
    // An address that names nothing counts as not hidden, and likewise as not locked, whereas
    // IsParameterEnabled answers false for it.
    return object && object->IsHidden(address);
}

bool CMirtaDevice::IsParameterLocked(const CParameterAddress& address)
{
    if (address.channel < 0 || address.channel >= kChannels)
        return false;
    CProcObj* object = FindObject(address);
    return object && object->IsLocked(address);
}

// --- Received channel frames (I/O thread, mutex held) --------------------------------

bool CMirtaDevice::OnParameterMessage(const CMessage& frame)
{
    const int32_t channel = frame.GetTarget();
    // The target is not range-checked yet. A target of -1 becomes a very large unsigned channel
    // and simply takes the general reference.
    std::optional<SMirtaChannelFrame> decoded =
        MirtaChannelFrames::Decode(GetId(), channel, frame.GetIndex(), frame.GetCommand(), frame.GetPayload(),
                                   frame.GetPayloadLength(), GetLimiterReference(static_cast<unsigned>(channel)));
    if (!decoded) {
        // Only an undecoded frame with a valid channel and index -1 is noted; others are passed
        // over silently.
        if (channel >= 0 && channel < kChannels && frame.GetIndex() == -1)
            NoteDroppedFrame(frame.GetCommand(), frame.GetPayloadLength());
        return false;
    }
    // Copied out first, because the frame is moved into the closure and the return value is still
    // needed afterwards.
    const bool block = decoded->block;
    // The closure owns the decoded values, since they have to outlive this call; the settings are
    // not touched on this thread.
    PostHandOver([frameValues = std::move(*decoded)](CDevice& device) {
        auto& self = static_cast<CMirtaDevice&>(device);
        if (frameValues.block)
            self.ApplyReported(frameValues.values, frameValues.matrixBegin, frameValues.matrixEnd);
        else
            self.ApplyThroughCore(frameValues.values);
    });
    // True only for a block. A frame of single values returns false, as an undecoded one does,
    // even though its values were handed over.
    return block;
}
