// The routing wizard applied to a second-generation device: the current
// settings rebuilt for the chosen mode, and the channels named after it.
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/proc4x8/RoutingWizardTables.h"
#include "devices/shared/LinkMaskRule.h"

namespace {

constexpr int32_t kMeterFloor = -6000;
constexpr int kHighPassBand = 16;
constexpr int kLowPassBand = 17;
constexpr int32_t kLowPassOffset = 100;
constexpr int kSettingsBlocks[] = {0, 1, 3, 4, 2};

namespace Parameter {
constexpr int32_t Gain = 0;
constexpr int32_t Mute = 1;
constexpr int32_t Delay = 0;
constexpr int32_t Frequency = 2;
constexpr int32_t Type = 4;
constexpr int32_t Bypass = 5;
constexpr int32_t Threshold = 0;
} // namespace Parameter

// The bands of one side in a crossover mode: outputs 1 to n.
int CrossoverBands(int mode)
{
    switch (mode) {
    case 3:
        return 4;
    case 5:
    case 6:
        return 3;
    case 4:
    case 7:
        return 2;
    default:
        return 0;
    }
}

} // namespace

void CProcessor4x8Device::ApplyRoutingWizard(int mode, const LinkMasks& linkMasks, const CXoverSettings& xover,
                                             bool applyXover, bool reset)
{
    if (mode < 0 || mode >= RoutingWizard::kModes)
        return;
    CCore* core = GetCore();
    const int outputs = GetNumOutputs();
    // Sent values go out at once and stay queued; local ones only change
    // the model. Both reach the linked channels through the parameter path.
    auto set = [this, core](int channel, int32_t object, int32_t parameter, int32_t band, int32_t sub,
                            CParameterValue value, bool sent) {
        if (!core)
            return;
        value.address = CParameterAddress(GetId(), channel, object, parameter, band, sub);
        std::vector<CRectangle> rects;
        core->SetParameterValue(value, rects, nullptr, sent, sent, true);
    };
    auto level = [](int32_t number) { return CParameterValue(CParameterAddress(), number); };
    auto number = [](int32_t n, int32_t kind) { return CParameterValue(CParameterAddress(), n, kind); };

    if (reset) {
        CScopedLock lock(*this);
        ResetForRoutingWizard();
    }
    for (int o = 0; o < outputs; ++o)
        set(kInputs + o, ObjectNumber::Gain, Parameter::Mute, 0, 0, number(1, ValueKind::OnOff), true);

    // The new links are in force before the crossover, so that it reaches
    // the outputs linked now, not those linked before.
    {
        CScopedLock lock(*this);
        std::copy_n(linkMasks.begin(), kChannels, m_currentHeader.linkMasks.begin());
    }

    if (applyXover && RoutingWizard::HasCrossoverPage(mode)) {
        const int bands = CrossoverBands(mode);
        for (int k = 0; k < bands; ++k) {
            const int c = kInputs + k;
            set(c, ObjectNumber::Filter, Parameter::Frequency, kHighPassBand, 0,
                number(xover.points[k], ValueKind::Frequency), false);
            set(c, ObjectNumber::Filter, Parameter::Frequency, kLowPassBand, 0,
                number(xover.points[k + 1], ValueKind::Frequency), false);
        }
        for (int k = 0; k < bands; ++k) {
            const int c = kInputs + k;
            set(c, ObjectNumber::Filter, Parameter::Type, kHighPassBand, 0,
                number(xover.types[k], ValueKind::Enumeration), false);
            set(c, ObjectNumber::Filter, Parameter::Type, kLowPassBand, 0,
                number(xover.types[k + 1] + kLowPassOffset, ValueKind::Enumeration), false);
        }
        for (int k = 0; k < bands; ++k)
            set(kInputs + k, ObjectNumber::Filter, Parameter::Bypass, kLowPassBand, 0, number(0, ValueKind::OnOff),
                false);
        for (int k = 0; k < bands; ++k)
            set(kInputs + k, ObjectNumber::Delay, Parameter::Delay, 0, 0, number(xover.delays[k], ValueKind::Delay),
                false);
        for (int k = 0; k < bands; ++k)
            set(kInputs + k, ObjectNumber::Gain, Parameter::Gain, 0, 0, level(xover.gains[k]), false);
        for (int k = 0; k < bands; ++k)
            set(kInputs + k, ObjectNumber::Limiter, Parameter::Threshold, 0, 0, level(xover.limiters[k]), false);
    }

    if (mode != 0) {
        for (int o = 0; o < outputs; ++o) {
            const int c = kInputs + o;
            for (int i = 0; i < kInputs; ++i) {
                if (mode >= 2) {
                    const bool feeds = RoutingWizard4x8::FeedingInput(mode, o) == i;
                    set(c, ObjectNumber::Matrix, Parameter::Mute, 0, i, number(feeds ? 0 : 1, ValueKind::OnOff), false);
                }
                set(c, ObjectNumber::Matrix, Parameter::Gain, 0, i, level(0), false);
            }
        }
    }

    {
        CScopedLock lock(*this);
        m_currentHeader.routingMode = static_cast<uint8_t>(mode);
    }
    SendChannelNames();

    {
        CScopedLock lock(*this);
        // Each group's leader onto the members above it, side by side.
        const std::span<const uint8_t> masks(m_currentHeader.linkMasks);
        for (int c = 0; c < kChannels; ++c) {
            const bool input = c < kInputs;
            const int own = input ? c : c - kInputs;
            const std::span<const uint8_t> side = input ? masks.first(kInputs) : masks.last(kOutputs);
            if (!LinkMaskRule::IsLeader(side, own))
                continue;
            for (int j = own + 1; j < static_cast<int>(side.size()); ++j)
                if (side[own] & (1u << j))
                    CopyChannelSettings(c, input ? j : kInputs + j);
        }
        for (int block : kSettingsBlocks)
            QueueMessage(BuildBlockMessage(0, block));
    }

    CControlPanelInterface* panel = GetControlPanel();
    if (!panel)
        return;
    if (CProcessor4x8PanelHooks* hooks = PanelHooks()) {
        hooks->SetView(hooks->GetView());
        hooks->InvalidateGraphs();
    }
    PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(panel));
}

CRoutingWizardTarget::LinkMasks CProcessor4x8Device::GetWizardLinkMasks() const
{
    LinkMasks masks{};
    std::copy_n(m_currentHeader.linkMasks.begin(), kChannels, masks.begin());
    return masks;
}

void CProcessor4x8Device::ResetForRoutingWizard()
{
    // The defaults of a new device, taken object by object: the matrix, the
    // FIR set, the names and the header stay.
    auto defaults = std::make_unique<CSelvaSettings>();
    CSelvaPresetHeader header;
    InitDefaultSettings(*defaults, header, std::string());
    CSelvaSettings& s = *m_current;
    const int32_t reference = GetFullScaleLevel();
    for (int c = 0; c < kChannels; ++c) {
        s.gains[c] = defaults->gains[c];
        s.delays[c] = defaults->delays[c];
        s.levelMeters[c].SetSettings({.level = kMeterFloor});
    }
    for (int i = 0; i < kInputs; ++i) {
        s.inputReductionMeters[i].SetSettings({.level = kMeterFloor});
        for (int b = 0; b < CSelvaSettings::kInputBands; ++b)
            s.inputBands[CSelvaSettings::InputBand(i, b)] = defaults->inputBands[CSelvaSettings::InputBand(i, b)];
        s.inputHighPass[i] = defaults->inputHighPass[i];
        for (int b = 0; b < CSelvaSettings::kDeqBands; ++b) {
            CDEQObj& band = s.deqBands[CSelvaSettings::DeqBand(i, b)];
            band = defaults->deqBands[CSelvaSettings::DeqBand(i, b)];
            band.SetReferenceLevel(reference);
        }
        s.compressors[i] = defaults->compressors[i];
        s.compressors[i].SetReferenceLevel(reference);
        s.geqs[i] = defaults->geqs[i];
    }
    for (int o = 0; o < kOutputs; ++o) {
        for (int b = 0; b < CSelvaSettings::kOutputBands; ++b)
            s.outputBands[CSelvaSettings::OutputBand(o, b)] = defaults->outputBands[CSelvaSettings::OutputBand(o, b)];
        s.outputHighPass[o] = defaults->outputHighPass[o];
        s.outputLowPass[o] = defaults->outputLowPass[o];
        s.limiters[o] = defaults->limiters[o];
        s.limiters[o].SetReferenceLevel(GetDefaultFullScaleLevel());
    }
}

void CProcessor4x8Device::NameChannelsForRoutingMode()
{
    const int mode = m_currentHeader.routingMode;
    {
        CScopedLock lock(*this);
        // A mode the tables do not know keeps the names.
        if (mode < RoutingWizard::kModes) {
            const auto names = RoutingWizard4x8::ChannelNames(mode, IsAmplifierModel());
            for (int c = 0; c < kChannels; ++c)
                m_currentHeader.SetChannelName(c, names[c]);
        }
        QueueMessage(BuildBlockMessage(0, kHeaderBlock));
    }
    if (CControlPanelInterface* panel = GetControlPanel())
        PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(panel));
}
