// New link groups of a Loma device: the masks sent, then every member of a
// group made equal to its lowest member and the whole settings sent after.
#include <cstring>

#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/loma/LomaBlockCodec.h"
#include "devices/loma/LomaChannelCopies.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaPanelHooks.h"

namespace {

constexpr int32_t kLinksCommand = 127;
constexpr uint32_t kLinksTimeout = 50;

// The members above the lowest one of the group it leads; none when the
// member is not the lowest or alone.
uint8_t FollowersOf(uint8_t mask, int member)
{
    // The bits under the member's own. With mask 0b0110, member 1 finds no lower bit set and leads
    // member 2; member 2 finds bit 1 set and gets 0, so a group is copied from its lowest member
    // alone.
    const uint8_t below = static_cast<uint8_t>((1u << member) - 1);
    if (mask & below)
        return 0;
    return static_cast<uint8_t>(mask & ~below & ~(1u << member));
}

} // namespace

void CLomaDevice::ApplyChannelLinks(const std::array<uint8_t, kLinkBytes>& links)
{
    CLomaPresetHeader& header = m_store.currentHeader;
    // The array holds the input masks first and the output masks after them. The header must have
    // both before the loops below, which read the groups from it.
    std::memcpy(header.inputLinkMasks.data(), links.data(), CLomaPresetHeader::kSideSlots);
    std::memcpy(header.outputLinkMasks.data(), links.data() + CLomaPresetHeader::kSideSlots,
                CLomaPresetHeader::kSideSlots);
    auto message = std::make_unique<CMessage>(-1, 0, kLinksCommand, static_cast<uint32_t>(links.size()), links.data());
    message->SetTimeout(kLinksTimeout);

    const int inputs = m_model.inputs;
    const int outputs = m_model.outputs;
    // These copies only change the settings in memory; the two side blocks queued below carry the
    // results to the device.
    for (int i = 0; i < inputs; ++i) {
        const uint8_t followers = FollowersOf(header.inputLinkMasks[i], i);
        for (int j = i + 1; j < inputs; ++j)
            if (followers >> j & 1)
                CopyChannelSettings(i, j);
    }
    // The masks number outputs from 0, while CopyChannelSettings takes compact channels: behind 4
    // inputs, outputs 0 and 2 are channels 4 and 6.
    for (int i = 0; i < outputs; ++i) {
        const uint8_t followers = FollowersOf(header.outputLinkMasks[i], i);
        for (int j = i + 1; j < outputs; ++j)
            if (followers >> j & 1)
                CopyChannelSettings(inputs + i, inputs + j);
    }
    {
        CScopedLock lock(*this);
        // The masks go ahead of the settings they led to, and one lock spans all three messages.
        QueueMessage(std::move(message));
        QueueMessage(BuildSettingsBlock(0, LomaBlockCodec::kInputsBlock));
        QueueMessage(BuildSettingsBlock(0, LomaBlockCodec::kOutputsBlock));
    }
    if (CLomaPanelHooks* panel = PanelHooks()) {
        panel->SetView(panel->GetView());
        panel->InvalidateGraphs();
        if (GetCore())
            GetCore()->PostMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(GetBuiltControlPanel()), 0);
    }
}

// Takes compact numbers, inputs first. A channel onto itself, a number outside the model or an
// input paired with an output changes nothing.
void CLomaDevice::CopyChannelSettings(int source, int target)
{
    const int inputs = m_model.inputs;
    const int channels = inputs + m_model.outputs;
    if (source == target || source < 0 || target < 0 || source >= channels || target >= channels ||
        (source < inputs) != (target < inputs))
        return;
    CLomaSettings& s = *m_store.current;
    s.gains[target] = s.gains[source];
    s.delays[target] = s.delays[source];
    s.levelMeters[target] = s.levelMeters[source];
    if (source < inputs) {
        LomaChannelCopies::InputEq(s, target, s, source);
        LomaChannelCopies::InputDeq(s, target, s, source);
        s.compressors[target] = s.compressors[source];
        return;
    }
    // Filters and limiters are indexed by output number, unlike the gains above: channel 5 behind
    // 4 inputs is output 1. The cross-points are not copied, so linked outputs keep their own mix.
    const int from = source - inputs;
    const int to = target - inputs;
    LomaChannelCopies::OutputEq(s, to, s, from);
    LomaChannelCopies::OutputDeq(s, to, s, from);
    s.limiters[to] = s.limiters[from];
}
