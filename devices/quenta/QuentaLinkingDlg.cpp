/*
 * Shows the output links as a grid of check boxes and edits a private copy of the masks. The
 * constructor creates a control for every cell, and OnInitDialog then hides those the device or
 * the upper triangle does not need. Each click goes through CellOf to LinkMaskRule and back to the
 * boxes through RefreshGrid; OnOK hands the masks to the device.
 */
#include "devices/quenta/QuentaLinkingDlg.h"

#include <string>

#include "devices/quenta/QuentaDevice.h"
#include "devices/shared/LinkMaskRule.h"

namespace {

// Cells 0-252 have ids 1408-1660, and cells 253-255 have 1671-1673.
constexpr int kFirstCell = 1408;
// Cells past 252 would run into other controls: row 16's last three have
// ids of their own.
constexpr int kLastNumberedCell = 252;
constexpr int kFirstLateCell = 1671;
// Labels come in two runs of eight: row 8 starts at 1675 and column 8 at 1683.
constexpr int kFirstLabelIds[] = {1120, 1675};
constexpr int kFirstDigitIds[] = {1132, 1683};
constexpr int kHalf = 8;

constexpr int kBoxSize = 10;
constexpr int kLabelX = 7;
constexpr int kLabelWidth = 34;

int ColumnX(int column)
{
    return 45 + 18 * column;
}

int RowY(int row)
{
    return 18 + 20 * row;
}

} // namespace

CQuentaLinkingDlg::CQuentaLinkingDlg(CQuentaDevice& device, const std::array<uint32_t, kOutputs>& masks)
    : CWizardPage(kDialogId, "Linking"), m_device(device)
{
    for (int o = 0; o < kOutputs; ++o)
        m_masks[o] = static_cast<uint16_t>(masks[o]);
    for (int c = 0; c < kOutputs; ++c)
        Add(ColumnLabelId(c), EWizardControl::Label, std::to_string(c + 1), ColumnX(c), 6, kBoxSize + 4, 8);
    for (int r = 0; r < kOutputs; ++r) {
        Add(RowLabelId(r), EWizardControl::Label, "Output " + std::to_string(r + 1), kLabelX, RowY(r), kLabelWidth,
            8);
        for (int c = 0; c < kOutputs; ++c)
            Add(CellId(r, c), EWizardControl::CheckBox, "", ColumnX(c), RowY(r), kBoxSize, kBoxSize);
    }
    Add(kResetLinks, EWizardControl::PushButton, "Reset Channel Links", kLabelX, RowY(kOutputs) + 4, 99, 14);
}

int CQuentaLinkingDlg::CellId(int row, int column)
{
    if (row < 0 || row >= kOutputs || column < 0 || column >= kOutputs)
        return 0;
    const int cell = kOutputs * row + column;
    // Row 15, column 13 is cell 253, the first past the numbered run, and gets id 1671.
    return cell <= kLastNumberedCell ? kFirstCell + cell : kFirstLateCell + cell - kLastNumberedCell - 1;
}

bool CQuentaLinkingDlg::CellOf(int id, int& row, int& column)
{
    // Stays -1 for an id in neither range; row and column are then left untouched.
    int cell = -1;
    if (id >= kFirstCell && id <= kFirstCell + kLastNumberedCell)
        cell = id - kFirstCell;
    else if (id >= kFirstLateCell && id < kFirstLateCell + kOutputs * kOutputs - kLastNumberedCell - 1)
        cell = kLastNumberedCell + 1 + id - kFirstLateCell;
    if (cell < 0)
        return false;
    row = cell / kOutputs;
    column = cell % kOutputs;
    return true;
}

int CQuentaLinkingDlg::RowLabelId(int row)
{
    return row >= 0 && row < kOutputs ? kFirstLabelIds[row / kHalf] + row % kHalf : 0;
}

int CQuentaLinkingDlg::ColumnLabelId(int column)
{
    return column >= 0 && column < kOutputs ? kFirstDigitIds[column / kHalf] + column % kHalf : 0;
}

void CQuentaLinkingDlg::OnInitDialog()
{
    const int outputs = m_device.GetNumChannels();
    // A device with 8 outputs shows 36 boxes: the diagonal and what lies right of it.
    for (int r = 0; r < kOutputs; ++r)
        for (int c = 0; c < kOutputs; ++c)
            Show(CellId(r, c), r < outputs && c < outputs && c >= r);
    RefreshGrid();
}

void CQuentaLinkingDlg::RefreshGrid()
{
    for (int r = 0; r < kOutputs; ++r) {
        // Worked out again on every refresh, since a changed mask can make an output a leader or
        // end that.
        const bool leader = LinkMaskRule::IsLeader(std::span<const uint16_t>(m_masks), r);
        for (int c = 0; c < kOutputs; ++c) {
            SetChecked(CellId(r, c), (m_masks[r] >> c) & 1);
            Enable(CellId(r, c), leader);
        }
    }
}

void CQuentaLinkingDlg::OnCommand(int id)
{
    if (id == kResetLinks)
        OnResetOutputLinks();
    else
        OnOutputLinkCheck(id);
}

void CQuentaLinkingDlg::OnOutputLinkCheck(int id)
{
    int row = 0;
    int column = 0;
    if (!CellOf(id, row, column))
        return;
    // One box may change the masks of other outputs, so the whole grid is refreshed afterwards.
    LinkMaskRule::ApplyBox(std::span<uint16_t>(m_masks), row, column, IsChecked(id));
    RefreshGrid();
}

void CQuentaLinkingDlg::OnResetOutputLinks()
{
    LinkMaskRule::Reset(std::span<uint16_t>(m_masks));
    RefreshGrid();
}

void CQuentaLinkingDlg::OnOK()
{
    std::array<uint32_t, kOutputs> masks{};
    bool changed = false;
    for (int o = 0; o < kOutputs; ++o) {
        masks[o] = m_masks[o];
        // Compared with the device's masks as they are now, not with those the dialog was opened
        // on.
        changed = changed || masks[o] != m_device.CurrentHeader().linkMasks[o];
    }
    if (changed)
        m_device.SetOutputLinks(masks);
}
