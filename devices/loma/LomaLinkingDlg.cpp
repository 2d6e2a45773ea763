/*
 * Edits the current header's link masks on a working copy. The constructor copies the model's
 * masks into m_data, then builds the page on it and the view on the page. After OK, DoModal has
 * GetLinks merge the copy into a full set of masks, and only a set that differs from the header's
 * goes to the device.
 */
#include "devices/loma/LomaLinkingDlg.h"

#include <algorithm>

#include "devices/loma/LomaDialogs.h"
#include "devices/shared/KoraLinkingPropPage.h"
#include "devices/shared/WizardPageDialogView.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kSide = CLomaPresetHeader::kSideSlots;

constexpr const char* kInputLabels[] = {"Input A", "Input B", "Input C", "Input D"};
constexpr int kInputRowTops[] = {18, 36, 53, 72};
constexpr const char* kOutputLabels[] = {"Output 1", "Output 2", "Output 3", "Output 4"};
constexpr int kOutputRowTops[] = {116, 134, 152, 170};
constexpr SWizardGridLayout kGrids[] = {{8, kInputLabels, kInputRowTops, 87, {}},
                                        {106, kOutputLabels, kOutputRowTops, 185, {}}};
constexpr SWizardPageLayout kLayout = {CLomaLinkingDlg::kResourceId, kGrids};

// The linking page whose output labels stay shown whatever the model has.
class CLomaLinkingPage final : public CKoraLinkingPropPage
{
public:
    using CKoraLinkingPropPage::CKoraLinkingPropPage;

    void OnSetActive() override
    {
        // The base call comes first so that the loop has the last word on the output labels and
        // digits.
        CKoraLinkingPropPage::OnSetActive();
        for (int k = 0; k < kSide; ++k) {
            Show(kFirstOutputLabel + k, true);
            Show(kFirstOutputDigit + k, true);
        }
    }
};

} // namespace

CLomaLinkingDlg::CLomaLinkingDlg(CLomaDevice& device) : m_device(device)
{
    const SLomaModel& model = device.GetModel();
    const CLomaPresetHeader& header = device.CurrentHeader();
    // These counts are the lengths of the two copies below, so the clamp keeps them within one
    // side's slots.
    m_data.setup.inputs = std::clamp(model.inputs, 0, kSide);
    m_data.setup.outputs = std::clamp(model.outputs, 0, kSide);
    m_data.setup.outputCount = m_data.setup.outputs;
    m_data.setup.hasDevice = true;
    std::copy_n(header.inputLinkMasks.begin(), m_data.setup.inputs, m_data.InputMasks().begin());
    std::copy_n(header.outputLinkMasks.begin(), m_data.setup.outputs, m_data.OutputMasks().begin());
    // The view needs the page and the page needs m_data. Members are destroyed in reverse order of
    // declaration, so the view goes first and the data last.
    m_page = std::make_unique<CLomaLinkingPage>(m_data, kLayout);
    m_view = std::make_unique<CWizardPageDialogView>(*m_page);
}

// Defined here, where the page and view types are complete, because the header only declares them
// and unique_ptr needs the full type to delete.
CLomaLinkingDlg::~CLomaLinkingDlg() = default;

// Outputs start at kSide whatever the model has. With 2 inputs and 2 outputs, bytes 0, 1, 4 and 5
// come from the working copy and the other four from the header.
std::array<uint8_t, CLomaDevice::kLinkBytes> CLomaLinkingDlg::GetLinks()
{
    const CLomaPresetHeader& header = m_device.CurrentHeader();
    std::array<uint8_t, CLomaDevice::kLinkBytes> links{};
    std::copy(header.inputLinkMasks.begin(), header.inputLinkMasks.end(), links.begin());
    std::copy(header.outputLinkMasks.begin(), header.outputLinkMasks.end(), links.begin() + kSide);
    // The masks of channels the model lacks stay as the header has them.
    std::ranges::copy(m_data.InputMasks(), links.begin());
    std::ranges::copy(m_data.OutputMasks(), links.begin() + kSide);
    return links;
}

int CLomaLinkingDlg::DoModal()
{
    const int result = m_view->DoModal();
    if (result != IDOK)
        return result;
    // The header is read again after the dialog closes, so the comparison is with its masks at
    // that moment.
    const CLomaPresetHeader& header = m_device.CurrentHeader();
    const std::array<uint8_t, CLomaDevice::kLinkBytes> links = GetLinks();
    const bool changed = !std::equal(header.inputLinkMasks.begin(), header.inputLinkMasks.end(), links.begin()) ||
                         !std::equal(header.outputLinkMasks.begin(), header.outputLinkMasks.end(), links.begin() + kSide);
    if (changed)
        m_device.ApplyChannelLinks(links);
    return result;
}

void RunLinkingDialog(CLomaDevice& device)
{
    CLomaLinkingDlg dialog(device);
    dialog.DoModal();
}
