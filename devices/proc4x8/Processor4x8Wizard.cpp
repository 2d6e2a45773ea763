// The routing wizard applied to a 4x8 processor: the steps both generations
// share, the second generation's own, and the naming after the mode.
#include <algorithm>
#include <memory>

#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/proc4x8/Processor4x8WizardSteps.h"
#include "devices/proc4x8/RoutingWizardTables.h"

namespace {

// Applies the result of the routing wizard to the current settings. ApplyRoutingWizard wraps the
// device in a steps object and gives it to the shared sequence, which works through the step
// methods. The base steps edit the header and the matrix cross-points, and the derived class adds
// reset, channel copy and queueing of the blocks. Channel naming reads the routing mode back from
// the header, so SetRoutingMode has to come before it.
constexpr int32_t kMeterFloor = -6000;
// The header is not in this list, so link masks and routing mode need a separate header message,
// such as the one NameChannelsForRoutingMode queues.
constexpr int kSettingsBlocks[] = {0, 1, 3, 4, 2};
constexpr int32_t kGainParameter = 0;
constexpr int32_t kMuteParameter = 1;
// The second generation's output crossover filters.
constexpr int kHighPassBand = 16;

} // namespace

// Each output has one feeding input per mode, so for a given output at most one input answers
// true.
bool CProcessor4x8Base::CWizardSteps4x8::Feeds(int mode, int output, int input) const
{
    return RoutingWizard4x8::FeedingInput(mode, output) == input;
}

void CProcessor4x8Base::CWizardSteps4x8::SetLinkMasks(const LinkMasks& masks)
{
    CScopedLock lock(m_base);
    // Copies the first kChannels masks into the local header. Nothing is queued here.
    std::copy_n(masks.begin(), kChannels, m_base.EditableCurrentHeader4x8().linkMasks.begin());
}

void CProcessor4x8Base::CWizardSteps4x8::SetMatrixMute(int o, int i, bool muted)
{
    // A cross-point is addressed with the output as the channel and the input as the last index;
    // the band comes from the derived steps class.
    Set(o, ObjectNumber::Matrix, kMuteParameter, m_matrixBand, i, OnOff(muted ? 1 : 0), false);
}

void CProcessor4x8Base::CWizardSteps4x8::SetMatrixGain(int o, int i, int32_t gain)
{
    Set(o, ObjectNumber::Matrix, kGainParameter, m_matrixBand, i, Level(gain), false);
}

void CProcessor4x8Base::CWizardSteps4x8::SetRoutingMode(int mode)
{
    CScopedLock lock(m_base);
    // The header holds the mode in one byte, so it must lie between 0 and 255.
    m_base.EditableCurrentHeader4x8().routingMode = static_cast<uint8_t>(mode);
}

void CProcessor4x8Base::CWizardSteps4x8::RefreshPanel()
{
    CControlPanelInterface* panel = m_base.GetBuiltControlPanel();
    if (!panel)
        return;
    if (CProcessor4x8PanelHooks* hooks = m_base.PanelHooks()) {
        hooks->SetView(hooks->GetView());
        hooks->InvalidateGraphs();
    }
    m_base.PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(panel));
}

// The wizard's steps on this device; its cross-points take band 0.
class CProcessor4x8Device::CWizardSteps : public CWizardSteps4x8
{
public:
    explicit CWizardSteps(CProcessor4x8Device& device) : CWizardSteps4x8(device, kHighPassBand, 0), m_device(device) {}

    void ResetSettings() override
    {
        // ResetForRoutingWizard takes no lock of its own and rewrites many objects, so the whole
        // reset runs under this one.
        CScopedLock lock(m_device);
        m_device.ResetForRoutingWizard();
    }
    void CopyChannel(int from, int to) override
    {
        CScopedLock lock(m_device);
        m_device.CopyChannelSettings(from, to);
    }
    void QueueSettingsBlocks() override
    {
        CScopedLock lock(m_device);
        // Each message is encoded from the current settings at this moment. Steps that change
        // settings must therefore run earlier, or the device would get the old values.
        for (int block : kSettingsBlocks)
            m_device.QueueMessage(m_device.BuildBlockMessage(0, block));
    }

private:
    CProcessor4x8Device& m_device;
};

void CProcessor4x8Device::ApplyRoutingWizard(int mode, const LinkMasks& linkMasks, const CXoverSettings& xover,
                                             bool applyXover, bool reset)
{
    CWizardSteps steps(*this);
    ApplyRoutingWizardSteps(steps, mode, linkMasks, xover, applyXover, reset);
}

void CProcessor4x8Device::ResetForRoutingWizard()
{
    // The defaults of a new device, taken object by object: the matrix, the
    // FIR set, the names and the header stay.
    auto defaults = std::make_unique<CSelvaSettings>();
    CSelvaPresetHeader header;
    // Fills a scratch set to copy single objects from. The scratch header is needed for the call
    // and then dropped, which is how the real header survives.
    InitDefaultSettings(*defaults, header, std::string());
    CSelvaSettings& s = *m_current;
    const int32_t reference = GetFullScaleLevel();
    for (int c = 0; c < kChannels; ++c) {
        s.gains[c] = defaults->gains[c];
        s.delays[c] = defaults->delays[c];
        // Meters are not copied from the defaults but set to the floor of -6000, so no earlier
        // reading remains.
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
            // The assignment above replaces the whole band, its reference level included, so the
            // device's level is set afterwards. The compressors need the same order.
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
        // Limiters refer to the default full scale level, not to the reference used for the bands
        // and compressors above.
        s.limiters[o].SetReferenceLevel(GetDefaultFullScaleLevel());
    }
}

void CProcessor4x8Base::NameChannelsForRoutingMode()
{
    {
        CScopedLock lock(*this);
        CPresetHeader4x8& header = EditableCurrentHeader4x8();
        // A mode the tables do not know keeps the names.
        if (const int mode = header.routingMode; mode < RoutingWizard::kModes) {
            const auto names = RoutingWizard4x8::ChannelNames(mode, IsAmplifierModel());
            for (int c = 0; c < kChannels; ++c)
                header.SetChannelName(c, names[c]);
        }
        // Queued even when the names were kept, so other header changes still go out, and under
        // the same lock, so the message matches the names just written.
        QueueCurrentHeader();
    }
    PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(GetBuiltControlPanel()));
}
