/*
 * Holds an editable copy of the device's FIR set and answers, by control id, what a dialog should
 * show. The constructor fills the copy, the handlers change mode, masks, options, names and
 * coefficients in it, and OnOK computes the delays and uploads everything under the device lock.
 * Links between outputs are read from the device on each use, so enabling or loading one output
 * acts on its whole group.
 */
#include "devices/proc4x8/FirConfigModel.h"

#include <algorithm>
#include <bit>
#include <filesystem>

#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "platform/FileDialog.h"

namespace {

// Ties a radio to its mode and output limit. Fewer outputs get longer filters: limit times tap
// count is 2048 in each used mode, 2 * 1024, 4 * 512 or 8 * 256.
struct SModeRadio {
    int id;
    uint8_t mode;
    uint32_t allowedOutputs;
};

constexpr SModeRadio kModeRadios[] = {
    {CFirConfigModel::kNotUsedRadio, 0, 0},
    {CFirConfigModel::kTwoChannelRadio, 3, 2},
    {CFirConfigModel::kFourChannelRadio, 2, 4},
    {CFirConfigModel::kEightChannelRadio, 1, 8},
};

const SModeRadio* RadioOfId(int id)
{
    for (const SModeRadio& radio : kModeRadios)
        if (radio.id == id)
            return &radio;
    return nullptr;
}

// Null for a mode outside 0 to 3, which a device header could bring in; OnEnableChanged then
// enables nothing.
const SModeRadio* RadioOfMode(uint8_t mode)
{
    for (const SModeRadio& radio : kModeRadios)
        if (radio.mode == mode)
            return &radio;
    return nullptr;
}

// Output k of a row of eight ids from `first`, or -1.
int RowOf(int id, int first)
{
    // Id 1706 in the row from 1704 gives output 2; the id just past the row, 1712, gives -1.
    return id >= first && id < first + CFirConfigModel::kOutputs ? id - first : -1;
}

} // namespace

// The device is kept by reference and must outlive the model. Its stored delays are not copied,
// since OnOK computes them anew.
CFirConfigModel::CFirConfigModel(CProcessor4x8Device& device)
    : m_device(device), m_coefficients(kOutputs * kMaxTaps, 0)
{
    const CSelvaPresetHeader& header = device.GetCurrentHeader();
    const CSelvaSettings& settings = device.GetCurrentSettings();
    m_mode = header.firMode;
    // Every output that runs a filter has its coefficients.
    m_enabled = header.firMask;
    m_loaded = header.firMask;
    m_options = header.firOptions;
    std::copy(settings.firCoefficients.begin(), settings.firCoefficients.end(), m_coefficients.begin());
    std::copy(settings.firNames.begin(), settings.firNames.end(), m_names.begin());
}

bool CFirConfigModel::IsChecked(int id) const
{
    if (const SModeRadio* radio = RadioOfId(id))
        return radio->mode == m_mode;
    if (const int k = RowOf(id, kFirstEnableBox); k >= 0)
        return (m_enabled >> k & 1) != 0;
    if (const int k = RowOf(id, kFirstLoadedBox); k >= 0)
        return (m_loaded >> k & 1) != 0;
    if (id == kAutoDelayBox)
        return (m_options & kAutoDelayOption) != 0;
    return false;
}

bool CFirConfigModel::IsEnabled(int id) const
{
    if (RowOf(id, kFirstEnableBox) >= 0)
        return m_mode != 0;
    // A file can be loaded only for an output that is already enabled; OnLoadClicked itself does
    // not check this.
    if (const int k = RowOf(id, kFirstLoadButton); k >= 0)
        return m_mode != 0 && (m_enabled >> k & 1) != 0;
    // The loaded boxes only show.
    return RowOf(id, kFirstLoadedBox) < 0;
}

std::string CFirConfigModel::GetText(int id) const
{
    // Unticking an output keeps its name in the copy, so the loaded bit decides whether the name
    // shows.
    if (const int k = RowOf(id, kFirstFileName); k >= 0)
        return (m_loaded >> k & 1) ? m_names[k] : std::string();
    // Channel numbers count the inputs first, so output k comes after all of them.
    if (const int k = RowOf(id, kFirstChannelName); k >= 0)
        return m_device.GetChannelName(CProcessor4x8Device::kInputs + k);
    return {};
}

uint8_t CFirConfigModel::GroupOf(int output) const
{
    // The output's own bit is added, so an unlinked output is a group of one. Output 2 with link
    // mask 0x08 gives 0x0C.
    return static_cast<uint8_t>(m_device.GetCurrentHeader().linkMasks[CProcessor4x8Device::kInputs + output] |
                                (1u << output));
}

int CFirConfigModel::CountEnabledOutputs() const
{
    return std::popcount(m_enabled);
}

// Switches mode and starts again with no output enabled, since tap count and output limit change
// with it. Leaving a used mode erases the filters, so it asks first; a refusal returns before
// anything changes. Entering a used mode turns automatic delay on.
void CFirConfigModel::OnFirModeChanged(int id)
{
    const SModeRadio* radio = RadioOfId(id);
    if (!radio || radio->mode == m_mode)
        return;
    if (m_mode != 0) {
        if (!CCore::ShowMessageBox("This will erase any loaded FIR coefficients", true))
            return;
        std::fill(m_coefficients.begin(), m_coefficients.end(), 0);
        m_delays.fill(0);
        for (std::string& name : m_names)
            name.clear();
    }
    m_mode = radio->mode;
    m_enabled = 0;
    m_loaded = 0;
    if (m_mode != 0)
        m_options |= kAutoDelayOption;
}

void CFirConfigModel::OnEnableChanged(int id, bool ticked)
{
    const int k = RowOf(id, kFirstEnableBox);
    if (k < 0)
        return;
    const uint8_t group = GroupOf(k);
    if (!ticked) {
        // The coefficients and names stay in the copy for a later tick.
        m_enabled &= static_cast<uint8_t>(~group);
        m_loaded &= static_cast<uint8_t>(~group);
        return;
    }
    const SModeRadio* radio = RadioOfMode(m_mode);
    if (m_mode == 0 || !radio)
        return;
    // The ticked box counts among the enabled ones and again in its group.
    const int tickedCount = CountEnabledOutputs() + ((m_enabled >> k & 1) ? 0 : 1);
    // The 1 taken off is the ticked box, which its group counts again. In mode 3, with limit 2,
    // ticking the first of a linked pair gives 1 - 1 + 2 = 2 and passes; ticking a single output
    // with two others enabled gives 3 and is refused.
    if (static_cast<uint32_t>(tickedCount - 1 + std::popcount(group)) > radio->allowedOutputs) {
        CCore::ShowMessageBox("Too many channels enabled. Change FIR config mode or disable another channel first",
                              false);
        return;
    }
    // Enabled before the file is chosen: if the dialog is cancelled, the outputs stay enabled
    // without coefficients, and OnOK refuses until they are loaded or unticked.
    m_enabled |= group;
    LoadCoefficientFile(k);
}

void CFirConfigModel::OnLoadClicked(int id)
{
    if (const int k = RowOf(id, kFirstLoadButton); k >= 0)
        LoadCoefficientFile(k);
}

void CFirConfigModel::OnAutoDelayCompensationClicked(bool ticked)
{
    if (ticked)
        m_options |= kAutoDelayOption;
    else
        m_options = 0;
}

// Loads one file for an output and gives its linked outputs the same filter and name. A cancelled
// dialog or a failed read returns before the masks and names are touched.
void CFirConfigModel::LoadCoefficientFile(int output)
{
    SFileDialog dialog;
    dialog.title = L"Open FIR Coefficients File";
    dialog.filterName = L"CSV & TXT Coefficient Files";
    dialog.filterPattern = L"*.txt;*.csv";
    dialog.defaultSuffix = L"txt";
    const CString path = ShowFileDialog(dialog);
    if (path.empty())
        return;
    const uint32_t taps = CFirCoefficients::GetFirTapCount(m_mode);
    // Each output owns 1024 slots whatever the mode; output 2 starts at slot 2048.
    std::span<int32_t, kMaxTaps> target(m_coefficients.data() + output * kMaxTaps, kMaxTaps);
    if (!CProcessor4x8Device::ReadFirCoefficientFile(path, target, taps))
        return;
    std::string fileName;
    AssignUtf8FromCString(fileName, std::filesystem::path(path).filename().wstring());
    const uint8_t group = GroupOf(output);
    for (int l = 0; l < kOutputs; ++l) {
        if ((group >> l & 1) == 0)
            continue;
        if (l != output) {
            int32_t* copy = m_coefficients.data() + l * kMaxTaps;
            std::copy_n(target.begin(), taps, copy);
            // Clears what a longer earlier filter may have left beyond the mode's taps.
            std::fill(copy + taps, copy + kMaxTaps, 0);
        }
        m_loaded |= static_cast<uint8_t>(1u << l);
        m_names[l] = fileName;
    }
}

bool CFirConfigModel::OnOK()
{
    // Comparing counts is enough only while m_loaded stays within m_enabled. With FIR not used
    // both are 0, and the upload goes ahead.
    if (std::popcount(m_loaded) != CountEnabledOutputs()) {
        CCore::ShowMessageBox("Not all enabled channels have coefficients loaded", false);
        return false;
    }
    const uint32_t taps = CFirCoefficients::GetFirTapCount(m_mode);
    const bool automatic = (m_options & kAutoDelayOption) != 0;
    m_options = automatic ? (m_options | kAutoDelayOption) : 0;
    const CFirCoefficients::Coefficients coefficients(m_coefficients.data(), kOutputs * kMaxTaps);
    CFirCoefficients::ComputeFirAlignmentDelays(coefficients, m_mode, m_enabled, taps, m_delays, automatic);
    // Taken after the message box and the delay computation, so the device is locked just for the
    // upload.
    CDevice::CScopedLock lock(m_device);
    m_device.UploadFirConfig(m_mode, m_enabled, coefficients, m_options, m_delays, m_names, 0);
    return true;
}
