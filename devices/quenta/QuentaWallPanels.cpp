// What a Quenta device offers the wall panels: its gain and mute targets,
// their texts, and the gains record they show.
#include <array>

#include "core/system/Core.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaObjectMap.h"
#include "devices/shared/GainsReport.h"

using QuentaObjectMap::IsOutput;

namespace {

// Filter values of GetGainItems: 1 leaves only the outputs, 2 only the cross points, and 0 takes
// both.
constexpr int kOutputTargets = 1;
constexpr int kCrossPointTargets = 2;
// The record has room for 256 slots more than this family fills.
constexpr int kUnusedSlots = 256;

} // namespace

// Appends to the list without clearing it and returns only the number added. With 4 outputs and 4
// network inputs, filter 0 would add 4 + 16 = 20 entries, filter 1 the first 4 and filter 2 the
// last 16. An unknown filter adds nothing.
int CQuentaDevice::GetGainItems(std::vector<CRemoteItemEntry>& items, int filter)
{
    if (filter < 0 || filter > kCrossPointTargets)
        return 0;
    const std::size_t before = items.size();
    // One entry is reused for all the targets: the device fields are set once, while kind, channel
    // and source must be set anew before each push.
    CRemoteItemEntry entry;
    entry.mac = GetMac();
    entry.modelCode = GetModelCode();
    entry.deviceId = GetId();
    const int outputs = GetNumOutputs();
    if (filter != kCrossPointTargets)
        for (int o = 0; o < outputs; ++o) {
            entry.kind = ObjectNumber::Gain;
            entry.channel = o;
            entry.source = 0;
            items.push_back(entry);
        }
    if (filter != kOutputTargets)
        for (int o = 0; o < outputs; ++o)
            for (int n = 0; n < kNetworkInputs; ++n) {
                entry.kind = QuentaObjectMap::kCrossPoint;
                entry.channel = o;
                entry.source = n;
                items.push_back(entry);
            }
    return static_cast<int>(items.size() - before);
}

void CQuentaDevice::GetMuteItems(std::vector<CRemoteItemEntry>& items)
{
    // Each gain target can also be muted, so both lists hold the same entries in the same order.
    GetGainItems(items, 0);
}

// The channel is checked before it is used to look up an output name. The source matters only for
// a cross point; for an output gain it is ignored. Whatever fails these checks still gets the
// device name, followed by the caller's words for an invalid target.
std::string CQuentaDevice::TargetText(int32_t channel, int32_t source, int32_t kind, const char* invalid)
{
    const std::string prefix = GetName() + " - ";
    if (!IsOutput(channel))
        return prefix + invalid;
    if (kind == ObjectNumber::Gain)
        return prefix + m_currentHeader.GetOutputName(channel);
    if (kind == QuentaObjectMap::kCrossPoint && source >= 0 && source < kNetworkInputs)
        return prefix + m_currentHeader.GetOutputName(channel) + " - Network In " + GetNetworkInputName(source);
    return prefix + invalid;
}

std::string CQuentaDevice::GetGainItemText(int32_t channel, int32_t source, int32_t kind)
{
    return TargetText(channel, source, kind, "Invalid Gain");
}

std::string CQuentaDevice::GetMuteItemText(int32_t channel, int32_t source, int32_t kind)
{
    return TargetText(channel, source, kind, "Invalid Mute");
}

void CQuentaDevice::SendWallPanelGains()
{
    // Output gains come first, then the cross points grouped by output. With 4 outputs and 4
    // inputs, output 1 and input 2 would land at 4 + 4 * 1 + 2 = 10. The loops run over the fixed
    // kOutputs, not GetNumOutputs, so a slot's position does not depend on the device. The unused
    // slots at the end stay zero.
    std::array<int32_t, kOutputs + kOutputs * kNetworkInputs + kUnusedSlots> levels{};
    for (int o = 0; o < kOutputs; ++o)
        levels[o] = GetParameterValue({GetId(), o, ObjectNumber::Gain, 0, 0, 0}).level;
    for (int o = 0; o < kOutputs; ++o)
        for (int n = 0; n < kNetworkInputs; ++n)
            levels[kOutputs + kNetworkInputs * o + n] =
                GetParameterValue({GetId(), o, QuentaObjectMap::kCrossPoint, 0, 0, n}).level;
    const std::vector<uint8_t> report = BuildGainsReport(GetModelCode(), GetMac(), levels);
    CCore::SendToRemotePanels(static_cast<uint32_t>(report.size()), report.data());
}
