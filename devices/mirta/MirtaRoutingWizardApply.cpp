// The routing wizard applied to a matrix device: the current settings
// rebuilt for the chosen mode, channel copies along the links, and the
// channels named after the mode.
#include <algorithm>

#include "core/system/MainWindowMessages.h"
#include "devices/mirta/MirtaDefaults.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaPanelHooks.h"
#include "devices/mirta/MirtaRoutingWizard.h"
#include "devices/shared/RoutingWizardCoreSteps.h"

namespace {

// The anonymous constant has the value of the settings' own input count, so it doubles as the
// number of the first output channel: channel 10 is output 10 - 8 = 2.
constexpr int kInputs = CMirtaSettings::kInputs;
constexpr int kSettingsBlocks = 7;
constexpr int32_t kGainParameter = 0;
constexpr int32_t kMuteParameter = 1;

} // namespace

// The wizard's steps on this device. The masks hold eight inputs whatever
// the model; inputs it lacks are neither routed nor copied onto.
class CMirtaDevice::CWizardSteps : public CCoreRoutingWizardSteps
{
public:
    explicit CWizardSteps(CMirtaDevice& device) : CCoreRoutingWizardSteps(device, kInputs), m_device(device) {}

    int GetInputCount() const override { return kInputs; }
    // Unlike the input count, this one follows the model, so the matrix setters below test the
    // input and not the output.
    int GetOutputCount() const override { return m_device.GetNumOutputs(); }
    bool Feeds(int mode, int output, int input) const override
    {
        return MirtaRoutingWizard::Feeds(mode, output, input);
    }

    void ResetSettings() override
    {
        // The lock is taken step by step, not around the whole wizard run, so the state can be
        // seen by others between two steps.
        CScopedLock lock(m_device);
        MirtaDefaults::ResetChannels(m_device.GetModelCode(), *m_device.m_current);
    }
    void SetLinkMasks(const LinkMasks& masks) override
    {
        CScopedLock lock(m_device);
        std::copy_n(masks.begin(), kChannels, m_device.m_currentHeader.linkMasks.begin());
    }
    // A cross-point's band is the device's own id.
    void SetMatrixMute(int o, int i, bool muted) override
    {
        // On a model with four inputs, cross-points of inputs 4 to 7 are skipped here although the
        // masks and the mode tables still count eight.
        if (i < m_device.GetNumInputs())
            Set(o, ObjectNumber::Matrix, kMuteParameter, m_device.GetId(), i, OnOff(muted ? 1 : 0), false);
    }
    void SetMatrixGain(int o, int i, int32_t gain) override
    {
        if (i < m_device.GetNumInputs())
            Set(o, ObjectNumber::Matrix, kGainParameter, m_device.GetId(), i, Level(gain), false);
    }
    void SetRoutingMode(int mode) override
    {
        // Changes just the header held here. The mode reaches the device with the next header
        // block, such as the one NameChannelsForRoutingMode queues.
        CScopedLock lock(m_device);
        m_device.m_currentHeader.SetRoutingMode(static_cast<uint8_t>(mode));
    }
    void SendChannelNames() override { m_device.SendChannelNames(); }
    void CopyChannel(int from, int to) override
    {
        // The target is tested against the model's own counts, by side. With four outputs, channel
        // 10 is output 2 and is copied onto, while channel 12 is output 4 and is left alone.
        const bool present = to < kInputs ? to < m_device.GetNumInputs() : to - kInputs < m_device.GetNumOutputs();
        if (!present)
            return;
        CScopedLock lock(m_device);
        m_device.CopyChannelSettings(from, to);
    }
    void QueueSettingsBlocks() override
    {
        // The lock spans the loop so that the blocks describe one state. Preset 0 stands for the
        // current settings, so this must come after the steps that change them.
        CScopedLock lock(m_device);
        for (int block = 0; block < kSettingsBlocks; ++block)
            m_device.QueueMessage(m_device.BuildBlockMessage(0, block));
    }
    void RefreshPanel() override
    {
        // Without a built panel there is nothing to refresh. A panel without hooks still gets its
        // redraw message below.
        CControlPanelInterface* panel = m_device.GetBuiltControlPanel();
        if (!panel)
            return;
        if (CMirtaPanelHooks* hooks = m_device.PanelHooks()) {
            // The view is set to the one already shown, so the user stays on the same page.
            hooks->SetView(hooks->GetView());
            hooks->InvalidateEqGraphs();
            hooks->InvalidateDeqGraph();
            hooks->InvalidateCompressorGraphs();
        }
        m_device.PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(panel));
    }

private:
    // Refers to the device without owning it. The steps object lives on the stack of
    // ApplyRoutingWizard and ends with that call.
    CMirtaDevice& m_device;
};

CRoutingWizardTarget::LinkMasks CMirtaDevice::GetWizardLinkMasks() const
{
    // Starts from zeroed masks, so an entry beyond this family's sixteen channels would read as
    // unlinked.
    LinkMasks masks{};
    std::copy_n(m_currentHeader.linkMasks.begin(), kChannels, masks.begin());
    return masks;
}

void CMirtaDevice::ApplyRoutingWizard(int mode, const LinkMasks& linkMasks, const CXoverSettings& xover,
                                      bool applyXover, bool reset)
{
    // The steps object only says how each step is done on this device; which steps run, and in
    // which order, is decided by the shared ApplyRoutingWizardSteps.
    CWizardSteps steps(*this);
    ApplyRoutingWizardSteps(steps, mode, linkMasks, xover, applyXover, reset);
}

// Copies one channel's processing onto another of the same side; the caller holds the lock, as
// CopyChannel does. Names, link masks, cross-points and reduction meters are not copied. Nothing
// is sent from here: the settings blocks have to be queued afterwards.
void CMirtaDevice::CopyChannelSettings(int from, int to)
{
    const bool inputs = from >= 0 && from < kInputs && to >= 0 && to < kInputs;
    const bool outputs = from >= kInputs && from < kChannels && to >= kInputs && to < kChannels;
    // A copy across the sides, such as 2 to 9, is ignored, as is a channel outside 0 to 15: inputs
    // and outputs have different objects.
    if (from == to || (!inputs && !outputs))
        return;
    // Assignment keeps the target's reference levels.
    CMirtaSettings& s = *m_current;
    s.gains[to] = s.gains[from];
    s.delays[to] = s.delays[from];
    s.levelMeters[to] = s.levelMeters[from];
    if (inputs) {
        for (int b = 0; b < CMirtaSettings::kInputBands; ++b)
            s.inputBands[CMirtaSettings::InputBand(to, b)] = s.inputBands[CMirtaSettings::InputBand(from, b)];
        s.inputHighPass[to] = s.inputHighPass[from];
        for (int b = 0; b < CMirtaSettings::kDeqBands; ++b)
            s.deqBands[CMirtaSettings::DeqBand(to, b)] = s.deqBands[CMirtaSettings::DeqBand(from, b)];
        s.compressors[to] = s.compressors[from];
        // Assignment left the target's reference level in place, so the compressor's is carried
        // over by hand to make the two inputs match.
        s.compressors[to].SetReferenceLevel(s.compressors[from].GetReferenceLevel());
    } else {
        const int f = from - kInputs;
        const int t = to - kInputs;
        for (int b = 0; b < CMirtaSettings::kOutputBands; ++b)
            s.outputBands[CMirtaSettings::OutputBand(t, b)] = s.outputBands[CMirtaSettings::OutputBand(f, b)];
        s.outputHighPass[t] = s.outputHighPass[f];
        s.outputLowPass[t] = s.outputLowPass[f];
        // No reference level is carried over here, unlike for the compressors. An output keeps its
        // own, which can differ between an amplifier output and a line output.
        s.limiters[t] = s.limiters[f];
        s.offsetGains[t] = s.offsetGains[f];
    }
}

void CMirtaDevice::NameChannelsForRoutingMode()
{
    {
        CScopedLock lock(*this);
        // A mode the tables do not know keeps the names.
        if (const int mode = m_currentHeader.RoutingMode(); mode < RoutingWizard::kModes) {
            // All sixteen names are replaced, custom ones included, and also those of channels the
            // model lacks.
            const auto names = MirtaRoutingWizard::ChannelNames(mode, IsAmplifierModel());
            for (int c = 0; c < kChannels; ++c)
                m_currentHeader.SetChannelName(c, names[c]);
        }
        // The header is queued for an unknown mode too, inside the lock so that it matches the
        // names just set. The panel message follows once the lock is released.
        QueueMessage(BuildBlockMessage(0, kHeaderBlock));
    }
    if (CControlPanelInterface* panel = GetBuiltControlPanel())
        PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(panel));
}
