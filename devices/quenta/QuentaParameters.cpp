// The read side of the model: values, the editability, hidden and locked
// tests, the EQ graphs' filters and the current preset's modified mark.
#include "devices/quenta/QuentaDevice.h"

#include "core/system/Core.h"
#include "devices/quenta/QuentaObjectMap.h"
#include "devices/quenta/QuentaPanelHooks.h"

namespace {

namespace Map = QuentaObjectMap;

constexpr int32_t kLimiterMarker = 1;
constexpr int32_t kMeterOffline = -20000;
constexpr int32_t kPresetList = 16;
constexpr int32_t kPresetSelection = 30;
constexpr int32_t kPresetNameParameter = 29;
constexpr int32_t kLastView = 6;

bool IsOutput(int32_t value)
{
    return value >= 0 && value < CQuentaDevice::kOutputs;
}

CParameterValue OnOff(const CParameterAddress& a, bool on)
{
    return CParameterValue(a, on ? 1 : 0, ValueKind::OnOff);
}

// Bit i of the recall word for options 0-3 reads on while clear; option 4
// reads on while set.
bool RecallOptionOn(uint32_t flags, int32_t option)
{
    if (option < 0 || option > 4)
        return false;
    // A recall word of 0 reads as options 0 to 3 on and 4 off; 0x12 turns option 1 off and option
    // 4 on.
    const bool set = (flags >> option & 1) != 0;
    return option == 4 ? set : !set;
}

} // namespace

// Tries device-level parameters first, then the EQ actions, then the processing object at the
// address. A default-constructed result means the address has no value here.
CParameterValue CQuentaDevice::GetParameterValue(const CParameterAddress& a)
{
    if (a.channel == kDeviceLevelChannel)
        return GetDeviceLevelValue(a);
    if (a.object == Map::kEqActions) {
        if (!IsOutput(a.channel))
            return {};
        if (a.parameter == Map::kBypassAllEq)
            return OnOff(a, m_eqBypassed[a.channel] != 0);
        return a.parameter == Map::kForceFlat ? OnOff(a, false) : CParameterValue();
    }
    CProcObj* object = Map::Find(*m_current, a);
    if (!object)
        return {};
    if (a.object == ObjectNumber::Meter) {
        if (a.parameter == kLimiterMarker) {
            // Derived from the limiter's threshold relative to full scale: level 100 against 300
            // gives -200. It is returned ahead of the offline test below, so the marker stays
            // readable with no device connected.
            const CParameterAddress threshold(a.deviceId, a.channel, ObjectNumber::Limiter, 0, 0, 0);
            return CParameterValue(a, m_current->limiters[a.channel].GetValue(threshold).level -
                                          GetDefaultFullScaleLevel());
        }
        if (!IsConnected() || m_fireAlarmMute.load() != 0)
            return CParameterValue(a, kMeterOffline);
    }
    if (a.object == ObjectNumber::SecondMeter && !IsConnected())
        return CParameterValue(a, 0);
    return object->GetValue(a);
}

CParameterValue CQuentaDevice::GetDeviceLevelValue(const CParameterAddress& a)
{
    CQuentaPanelHooks* hooks = PanelHooks();
    const int32_t p = a.parameter;
    const int32_t b = a.index;
    // Parameters 0 to 6 double as view numbers, and the one matching the panel's view reads on.
    // Without a panel there is no value.
    if (p >= 0 && p <= kLastView)
        return hooks ? OnOff(a, hooks->GetView() == p) : CParameterValue();
    switch (p) {
    case 7: {
        if (!hooks)
            return {};
        const int selected = hooks->GetSelectedOutput();
        // a.object is an output here, not an object number. Its link mask has one bit per output:
        // 0x5 reads on while output 0 or 2 is selected.
        return OnOff(a, IsOutput(a.object) && IsOutput(selected) &&
                            (m_currentHeader.linkMasks[a.object] >> selected & 1) != 0);
    }
    case 8:
        return CParameterValue(a, GetName());
    case 9:
    case 33:
    case 36:
        return OnOff(a, false);
    case kPresetList:
        // With sub 0, indexes below kUsedPresets give names and index 30 the selection, which
        // works only while kUsedPresets is at most 30. Other subs tell whether the slot is used.
        if (a.sub == 0 && b >= 0 && b < kUsedPresets)
            return CParameterValue(a, m_used[b] ? m_presetHeaders[b].GetName() : std::string("--"));
        if (a.sub == 0 && b == kPresetSelection)
            return CParameterValue(a, m_selectedPreset, ValueKind::Enumeration);
        return OnOff(a, a.sub != 0 && b >= 0 && b < kUsedPresets && m_used[b] != 0);
    case 17:
        return OnOff(a, b >= 0 && b < kUsedPresets && m_used[b] == 1 &&
                            RecallOptionOn(m_presetHeaders[b].recallFlags, a.sub));
    case 19:
        return CParameterValue(a, m_currentHeader.GetOutputName(a.object));
    case 21:
        return CParameterValue(a, std::string());
    case 25:
        return CParameterValue(a, b >= 0 && b < 8 ? (m_info.modeBits >> b & 1) : 0, ValueKind::Enumeration);
    case 28: {
        std::string names;
        // Lists the linked outputs in ascending order: mask 0x5 gives the names of outputs 0 and 2
        // with a backslash between them.
        if (IsOutput(a.object))
            for (int o = 0; o < kOutputs; ++o)
                if (m_currentHeader.linkMasks[a.object] >> o & 1)
                    names += (names.empty() ? "" : " \\ ") + m_currentHeader.GetOutputName(o);
        return CParameterValue(a, names);
    }
    case kPresetNameParameter: {
        // The number counts from 1 and shares its byte with the modified flag, so it is masked
        // first. Number 3 with the flag set gives an asterisk and the name from slot 2; 0 gives an
        // empty string.
        const int number = m_info.currentPreset & CQuentaDeviceInfo::kPresetNumberMask;
        if (number < 1 || number > kUsedPresets)
            return CParameterValue(a, std::string());
        const bool modified = (m_info.currentPreset & CQuentaDeviceInfo::kPresetModified) != 0;
        return CParameterValue(a, (modified ? "*" : "") + m_presetHeaders[number - 1].GetName());
    }
    case 31:
        return OnOff(a, m_showGlobalEq != 0);
    case 32:
        return OnOff(a, IsOutput(b) && m_eqBypassed[b] != 0);
    case 34:
        // The low three bits are the function; the bits above them are read separately as
        // parameter 38. A value of 0x2C gives 4 here and 5 there.
        return CParameterValue(a, b >= 0 && b < 4 ? m_info.gpio[b] & 0x7 : 0, ValueKind::Enumeration);
    case 37:
        return OnOff(a, m_info.currentPreset == b + 1);
    case 38:
        return CParameterValue(a, b >= 0 && b < 4 ? m_info.gpio[b] >> 3 : 0, ValueKind::Enumeration);
    default:
        return {};
    }
}

bool CQuentaDevice::IsParameterEnabled(const CParameterAddress& a)
{
    const bool eqActions = a.parameter == Map::kBypassAllEq || a.parameter == Map::kForceFlat;
    if (a.channel == kDeviceLevelChannel)
        return !eqActions || !IsAccessRestricted(AccessBit::InputEqEdit);
    if (a.object == Map::kEqActions)
        return IsOutput(a.channel) && eqActions && !IsAccessRestricted(AccessBit::InputEqEdit);
    CProcObj* object = Map::Find(*m_current, a);
    if (!object)
        return false;
    // A zero bit means no access rule covers the address, leaving the decision to the object
    // alone.
    const uint32_t bit = Map::EditAccessBit(a);
    if (bit != 0 && IsAccessRestricted(bit))
        return false;
    return object->IsEditable(a);
}

bool CQuentaDevice::IsParameterHidden(const CParameterAddress& a)
{
    if (a.channel == kDeviceLevelChannel)
        return false;
    // An address with no object counts as neither hidden nor locked, although IsParameterEnabled
    // refuses it.
    CProcObj* object = Map::Find(*m_current, a);
    return object && object->IsHidden(a);
}

bool CQuentaDevice::IsParameterLocked(const CParameterAddress& a)
{
    if (a.channel == kDeviceLevelChannel)
        return false;
    CProcObj* object = Map::Find(*m_current, a);
    return object && object->IsLocked(a);
}

CFilterObj* CQuentaDevice::GetFilterObject(int output, int band)
{
    return Map::Filter(*m_current, output, band);
}

void CQuentaDevice::SetPresetModified(bool modified)
{
    uint8_t& current = m_info.currentPreset;
    // Clearing drops the flag, keeps the number and sends no notification from here.
    if (!modified) {
        current &= CQuentaDeviceInfo::kPresetNumberMask;
        return;
    }
    // Marking needs a nonzero preset number and stops if the flag is already set, so a run of
    // edits notifies at most once.
    if (m_suppressModified || (current & CQuentaDeviceInfo::kPresetNumberMask) == 0 ||
        (current & CQuentaDeviceInfo::kPresetModified) != 0)
        return;
    current |= CQuentaDeviceInfo::kPresetModified;
    // The flag is set beforehand so that the name read here already carries the asterisk.
    if (GetBuiltControlPanel() && GetCore())
        GetCore()->NotifyParameterChanged(
            GetParameterValue(CParameterAddress(GetId(), kDeviceLevelChannel, 0, kPresetNameParameter, 0, 0)));
}
