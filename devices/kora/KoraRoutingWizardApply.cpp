// The routing wizard applied to a first-generation device: the current
// settings rebuilt for the chosen mode and the link groups' leaders copied
// onto their members. The naming is the 4x8 base's.
#include "devices/kora/KoraDevice.h"
#include "devices/proc4x8/Processor4x8WizardSteps.h"

namespace {

using S = CKoraSettings;

// An output's crossover filters are bands 8 and 9 on this generation.
constexpr int kHighPassBand = S::kOutputBands;
constexpr int kSettingsBlocks = 4;

// The field sets a link copy takes, by side. Assignment keeps the target's
// reference levels; the input compressor takes the source's.
template <std::size_t N>
void CopyDeqBands(std::array<CDEQObj, N>& bands, int to, int from)
{
    for (int b = 0; b < S::kDeqBands; ++b)
        bands[S::DeqBand(to, b)] = bands[S::DeqBand(from, b)];
}

void CopyInput(S& s, int to, int from)
{
    for (int b = 0; b < S::kInputBands; ++b)
        s.inputBands[S::InputBand(to, b)] = s.inputBands[S::InputBand(from, b)];
    s.inputHighPass[to] = s.inputHighPass[from];
    CopyDeqBands(s.inputDeqBands, to, from);
    s.compressors[to] = s.compressors[from];
    s.compressors[to].SetReferenceLevel(s.compressors[from].GetReferenceLevel());
}

void CopyOutput(S& s, int to, int from)
{
    for (int b = 0; b < S::kOutputBands; ++b)
        s.outputBands[S::OutputBand(to, b)] = s.outputBands[S::OutputBand(from, b)];
    s.outputHighPass[to] = s.outputHighPass[from];
    s.outputLowPass[to] = s.outputLowPass[from];
    CopyDeqBands(s.outputDeqBands, to, from);
    s.limiters[to] = s.limiters[from];
}

} // namespace

// The wizard's steps on this device; its cross-points take the device's
// own id as their band.
class CKoraDevice::CWizardSteps : public CWizardSteps4x8
{
public:
    explicit CWizardSteps(CKoraDevice& device)
        : CWizardSteps4x8(device, kHighPassBand, device.GetId()), m_device(device)
    {
    }

    void ResetSettings() override
    {
        CScopedLock lock(m_device);
        m_device.ResetForRoutingWizard();
    }
    // The masks hold eight outputs whatever the model; outputs it lacks are
    // not copied onto.
    void CopyChannel(int from, int to) override
    {
        if (to - kInputs >= m_device.GetNumOutputs())
            return;
        CScopedLock lock(m_device);
        m_device.CopyChannelSettings(from, to);
    }
    void QueueSettingsBlocks() override
    {
        CScopedLock lock(m_device);
        for (int block = 0; block < kSettingsBlocks; ++block)
            m_device.QueueMessage(m_device.BuildSettingsMessage(0, block));
    }

private:
    CKoraDevice& m_device;
};

void CKoraDevice::ApplyRoutingWizard(int mode, const LinkMasks& linkMasks, const CXoverSettings& xover,
                                     bool applyXover, bool reset)
{
    CWizardSteps steps(*this);
    ApplyRoutingWizardSteps(steps, mode, linkMasks, xover, applyXover, reset);
}

void CKoraDevice::ResetForRoutingWizard()
{
    // The factory defaults of every channel object; the matrix, the header
    // and the names stay.
    const auto crossPoints = m_current->crossPoints;
    CKoraPresetHeader scratch;
    InitDefaultSettings(*m_current, scratch, std::string());
    m_current->crossPoints = crossPoints;
}

void CKoraDevice::CopyChannelSettings(int from, int to)
{
    const bool inputs = from >= 0 && from < kInputs && to >= 0 && to < kInputs;
    const bool outputs = from >= kInputs && from < kChannels && to >= kInputs && to < kChannels;
    if (from == to || (!inputs && !outputs))
        return;
    S& s = *m_current;
    s.gains[to] = s.gains[from];
    s.delays[to] = s.delays[from];
    s.levelMeters[to] = s.levelMeters[from];
    if (inputs)
        CopyInput(s, to, from);
    else
        CopyOutput(s, to - kInputs, from - kInputs);
}

void CKoraDevice::QueueCurrentHeader()
{
    QueueMessage(BuildSettingsMessage(0, kHeaderPart));
}
