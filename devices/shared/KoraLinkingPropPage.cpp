#include "devices/shared/KoraLinkingPropPage.h"

#include <string>

#include "devices/shared/LinkMaskRule.h"

namespace {

constexpr int kInputRowY[RoutingWizard::kInputs] = {16, 34, 51, 70};
constexpr int kOutputRowY[RoutingWizard::kOutputs] = {114, 132, 150, 168, 185, 204, 222, 240};
constexpr int kBoxSize = 10;

int ColumnX(int column)
{
    return 48 + 18 * column;
}

} // namespace

CKoraLinkingPropPage::CKoraLinkingPropPage(SRoutingWizardData& data) : CWizardPage(kResourceId, "Linking"), m_data(data)
{
    using RoutingWizard::kInputs;
    using RoutingWizard::kOutputs;
    for (int c = 0; c < kInputs; ++c)
        Add(kFirstInputLetter + c, EWizardControl::Label, std::string(1, static_cast<char>('A' + c)), ColumnX(c), 6,
            kBoxSize, 8);
    for (int r = 0; r < kInputs; ++r) {
        Add(kFirstInputLabel + r, EWizardControl::Label, std::string("Input ") + static_cast<char>('A' + r), 13,
            kInputRowY[r], 34, 8);
        for (int c = 0; c < kInputs; ++c)
            Add(InputBox(r, c), EWizardControl::CheckBox, "", ColumnX(c), kInputRowY[r], kBoxSize, kBoxSize);
    }
    Add(kResetInputs, EWizardControl::PushButton, "Reset Input Links", 12, 85, 99, 14);
    for (int c = 0; c < kOutputs; ++c)
        Add(kFirstOutputDigit + c, EWizardControl::Label, std::to_string(c + 1), ColumnX(c), 104, kBoxSize, 8);
    for (int r = 0; r < kOutputs; ++r) {
        Add(kFirstOutputLabel + r, EWizardControl::Label, "Output " + std::to_string(r + 1), 13, kOutputRowY[r], 34,
            8);
        for (int c = 0; c < kOutputs; ++c)
            Add(OutputBox(r, c), EWizardControl::CheckBox, "", ColumnX(c), kOutputRowY[r], kBoxSize, kBoxSize);
    }
    Add(kResetOutputs, EWizardControl::PushButton, "Reset Output Links", 12, 254, 99, 14);
}

void CKoraLinkingPropPage::OnSetActive()
{
    using RoutingWizard::kInputs;
    using RoutingWizard::kOutputs;
    for (int r = 0; r < kInputs; ++r) {
        Show(kFirstInputLabel + r, true);
        for (int c = 0; c < kInputs; ++c)
            Show(InputBox(r, c), c >= r);
    }
    if (m_data.setup.hasDevice) {
        const int n = m_data.setup.outputCount;
        for (int r = 0; r < kOutputs; ++r)
            for (int c = 0; c < kOutputs; ++c)
                Show(OutputBox(r, c), r < n && c < n && c >= r);
        for (int i = 0; i < kOutputs; ++i) {
            Show(kFirstOutputLabel + i, i < n);
            Show(kFirstOutputDigit + i, i < n);
        }
    }
    UpdateChecks();
}

void CKoraLinkingPropPage::UpdateChecks()
{
    using RoutingWizard::kInputs;
    using RoutingWizard::kOutputs;
    const std::span<uint8_t> inputs = m_data.InputMasks();
    const std::span<uint8_t> outputs = m_data.OutputMasks();
    for (int r = 0; r < kInputs; ++r) {
        const bool leader = LinkMaskRule::IsLeader(inputs, r);
        for (int c = 0; c < kInputs; ++c) {
            SetChecked(InputBox(r, c), (inputs[r] >> c) & 1);
            Enable(InputBox(r, c), leader);
        }
    }
    for (int r = 0; r < kOutputs; ++r) {
        const bool leader = LinkMaskRule::IsLeader(outputs, r);
        for (int c = 0; c < kOutputs; ++c) {
            SetChecked(OutputBox(r, c), (outputs[r] >> c) & 1);
            Enable(OutputBox(r, c), leader);
        }
    }
}

void CKoraLinkingPropPage::OnCommand(int id)
{
    if (id >= kFirstInputBox && id < kFirstInputBox + 8 * RoutingWizard::kInputs)
        OnInputLinkCheck(id);
    else if (id >= kFirstOutputBox && id < kFirstOutputBox + 8 * RoutingWizard::kOutputs)
        OnOutputLinkCheck(id);
    else if (id == kResetInputs)
        OnResetInputLinks();
    else if (id == kResetOutputs)
        OnResetOutputLinks();
}

void CKoraLinkingPropPage::OnInputLinkCheck(int id)
{
    const int offset = id - kFirstInputBox;
    LinkMaskRule::ApplyBox(m_data.InputMasks(), offset / 8, offset % 8, IsChecked(id));
    UpdateChecks();
}

void CKoraLinkingPropPage::OnOutputLinkCheck(int id)
{
    const int offset = id - kFirstOutputBox;
    LinkMaskRule::ApplyBox(m_data.OutputMasks(), offset / 8, offset % 8, IsChecked(id));
    UpdateChecks();
}

void CKoraLinkingPropPage::OnResetInputLinks()
{
    LinkMaskRule::Reset(m_data.InputMasks());
    UpdateChecks();
}

void CKoraLinkingPropPage::OnResetOutputLinks()
{
    LinkMaskRule::Reset(m_data.OutputMasks());
    UpdateChecks();
}
