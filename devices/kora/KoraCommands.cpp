#include "devices/kora/KoraCommands.h"

#include <array>
#include <string>

#include "devices/kora/KoraDevice.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"

namespace {

using Row = SDeviceCommandRow<CKoraDevice>;
using LinkBehaviour::Linked;
using LinkBehaviour::Local;
using LinkBehaviour::LocalWithWarning;

constexpr int32_t kLastCommand = 34;
constexpr int32_t kPresetsShown = CKoraDevice::kStoredPresets;
constexpr uint8_t kModifiedBit = 0x80;

constexpr const char* kRoutingModeTexts[] = {
    "Routing Mode : Mix Matrix",          "Routing Mode : Free Routing",
    "Routing Mode : 1x8 Crossover",       "Routing Mode : 2x4 Crossover",
    "Routing Mode : 4x2 Crossover",       "Routing Mode : 2x3 Crossover + 2 Aux",
    "Routing Mode : 2x3 Crossover",       "Routing Mode : 2x2 Crossover + 2 Aux",
};

using V = CParameterValue;
using A = CParameterAddress;

V Empty(const A& a)
{
    V value;
    value.address = a;
    return value;
}

V OnOff(const A& a, bool on)
{
    return V(a, on ? 1 : 0, ValueKind::OnOff);
}

V Off(CKoraDevice&, const A& a)
{
    return OnOff(a, false);
}

V IsView(CKoraDevice& d, const A& a)
{
    CProcessor4x8PanelHooks* panel = d.Panel();
    return panel ? OnOff(a, panel->GetView() == a.parameter) : Empty(a);
}

V IsLinkedWithSelected(CKoraDevice& d, const A& a)
{
    CProcessor4x8PanelHooks* panel = d.Panel();
    return panel ? OnOff(a, d.IsChannelLinked(a.object, panel->GetSelectedChannel())) : Empty(a);
}

V DeviceName(CKoraDevice& d, const A& a)
{
    return V(a, d.GetName());
}

V IsStripMode(CKoraDevice& d, const A& a)
{
    CProcessor4x8PanelHooks* panel = d.Panel();
    return panel ? OnOff(a, panel->GetView() == 0 && panel->GetSubMode() == a.parameter) : Empty(a);
}

// Extra 0: a slot's name ("--" while free), or the selection at band 30;
// otherwise whether the slot is used.
V PresetList(CKoraDevice& d, const A& a)
{
    const int slot = a.index;
    if (a.sub == 0 && slot == kPresetsShown)
        return V(a, d.GetSelectedPreset(), ValueKind::Enumeration);
    if (slot < 0 || slot >= kPresetsShown)
        return Empty(a);
    if (a.sub != 0)
        return OnOff(a, d.IsPresetUsed(slot));
    return V(a, d.IsPresetUsed(slot) ? d.GetPresetHeader(slot).GetName() : std::string("--"));
}

// Options 0-3 show the recall features the flags leave on; 4 the stored bit.
V RecallOption(CKoraDevice& d, const A& a)
{
    const int slot = a.index;
    if (slot < 0 || slot >= kPresetsShown || !d.IsPresetUsed(slot) || a.sub < 0 || a.sub > 4)
        return OnOff(a, false);
    const uint32_t flags = d.GetPresetHeader(slot).recallFlags;
    const uint32_t bit = 1u << a.sub;
    return OnOff(a, a.sub == 4 ? (flags & bit) != 0 : (flags & bit) == 0);
}

V ChannelName(CKoraDevice& d, const A& a)
{
    if (a.object < 0 || a.object >= CKoraDevice::kChannels)
        return Empty(a);
    return V(a, d.GetCurrentHeader().GetChannelName(a.object));
}

V RoutingModeText(CKoraDevice& d, const A& a)
{
    const uint8_t mode = d.GetCurrentHeader().routingMode;
    return V(a, mode < std::size(kRoutingModeTexts) ? std::string(kRoutingModeTexts[mode]) : std::string());
}

V PairModeBit(CKoraDevice& d, const A& a)
{
    if (a.index < 0 || a.index > 7)
        return Empty(a);
    return V(a, (d.GetInfo().aesPairs >> a.index) & 1, ValueKind::Enumeration);
}

// The channel's link group of its own side, in channel order.
V LinkedNames(CKoraDevice& d, const A& a)
{
    if (a.object < 0 || a.object >= CKoraDevice::kChannels)
        return Empty(a);
    std::string text;
    for (int c = 0; c < CKoraDevice::kChannels; ++c) {
        if (!d.IsChannelLinked(a.object, c))
            continue;
        if (!text.empty())
            text += " \\ ";
        text += d.GetCurrentHeader().GetChannelName(c);
    }
    return V(a, text);
}

V CurrentPresetName(CKoraDevice& d, const A& a)
{
    const uint8_t current = d.GetInfo().currentPreset;
    const int n = current & ~kModifiedBit;
    if (n == 0 || n > CKoraDevice::kPresetCount)
        return V(a, std::string());
    const std::string name = d.GetPresetHeader(n - 1).GetName();
    return V(a, (current & kModifiedBit) != 0 ? "*" + name : name);
}

V GlobalEq(CKoraDevice& d, const A& a)
{
    return OnOff(a, d.ShowsGlobalEq());
}

constexpr Row::Get GetOf(int32_t command)
{
    switch (command) {
    case 0: case 1: case 2: case 3: case 4: case 5:
        return IsView;
    case 6:
        return IsLinkedWithSelected;
    case 7:
        return DeviceName;
    case 8: case 9:
        return IsStripMode;
    case 10: case 34:
        return Off;
    case 17:
        return PresetList;
    case 18:
        return RecallOption;
    case 20:
        return ChannelName;
    case 22:
        return RoutingModeText;
    case 26:
        return PairModeBit;
    case 29:
        return LinkedNames;
    case 30:
        return CurrentPresetName;
    case 32:
        return GlobalEq;
    default:
        return nullptr;
    }
}

// The link column: what reaches linked devices, what stays here with a
// warning, and what stays here quietly. The bodies join the rows with the
// family's commands.
constexpr int LinkOf(int32_t command)
{
    if ((command >= 12 && command <= 14) || (command >= 19 && command <= 28) || command == 30 || command == 31)
        return LocalWithWarning;
    if (command == 33 || command == 34)
        return Linked;
    return Local;
}

constexpr std::array<Row, kLastCommand + 1> MakeRows()
{
    std::array<Row, kLastCommand + 1> rows{};
    for (int32_t command = 0; command <= kLastCommand; ++command)
        rows[command] = Row{command, false, LinkOf(command), false, nullptr, GetOf(command)};
    return rows;
}

constexpr std::array<Row, kLastCommand + 1> kRows = MakeRows();

const SDeviceCommandTable<CKoraDevice> kTable{kRows, [](CKoraDevice&) { return false; }};

} // namespace

const SDeviceCommandRow<CKoraDevice>* FindKoraCommand(int32_t command)
{
    return FindDeviceCommand(kTable, command);
}
