/*
 * Shows the input and output link masks as two grids of check boxes and lets the user edit them.
 * The constructor adds controls for the layout's full size, and OnSetActive then shows the ones in
 * use. A click reaches its handler through OnCommand, which has LinkMaskRule change the masks in
 * m_data, and UpdateChecks then redraws the boxes from them. The masks are thus the real state,
 * and a box only mirrors its bit.
 */
#include "devices/shared/KoraLinkingPropPage.h"

#include <string>

#include "devices/shared/LinkMaskRule.h"

namespace {

constexpr int kBoxSize = 10;
// Handlers divide by this to get the row and column from a box id, so it must equal the 8 that
// InputBox and OutputBox multiply by.
constexpr int kColumns = RoutingWizard::kMaxSide;

constexpr const char* kInputLabels[] = {"Input A", "Input B", "Input C", "Input D"};
constexpr int kInputRowTops[] = {16, 34, 51, 70};
constexpr const char* kOutputLabels[] = {"Output 1", "Output 2", "Output 3", "Output 4",
                                         "Output 5", "Output 6", "Output 7", "Output 8"};
constexpr int kOutputRowTops[] = {114, 132, 150, 168, 185, 204, 222, 240};
constexpr SWizardGridLayout kDefaultGrids[] = {{6, kInputLabels, kInputRowTops, 85, {}},
                                               {104, kOutputLabels, kOutputRowTops, 254, {}}};
constexpr SWizardPageLayout kDefaultLayout = {CKoraLinkingPropPage::kResourceId, kDefaultGrids};

// Boxes are 10 wide at a pitch of 18, which leaves a gap of 8; column 3 starts at 102.
int ColumnX(int column)
{
    return 48 + 18 * column;
}

// A grid the layout lacks counts as 0 rows, so the constructor adds nothing for it. The cap keeps
// a row's columns from running into the ids of the next row.
int GridRows(const SWizardPageLayout& layout, int grid)
{
    return grid < static_cast<int>(layout.grids.size()) ? std::min(layout.grids[grid].Rows(), kColumns) : 0;
}

// Inputs are lettered and outputs numbered unless the grid names its columns.
std::string ColumnCaption(const SWizardGridLayout& grid, int column, std::string fallback)
{
    return column < static_cast<int>(grid.columns.size()) ? grid.columns[column] : fallback;
}

} // namespace

const SWizardPageLayout& CKoraLinkingPropPage::DefaultLayout()
{
    return kDefaultLayout;
}

CKoraLinkingPropPage::CKoraLinkingPropPage(SRoutingWizardData& data, const SWizardPageLayout& layout)
    : CWizardPage(layout.resourceId, "Linking"),
      m_data(data),
      m_inputRows(GridRows(layout, 0)),
      m_outputRows(GridRows(layout, 1))
{
    if (m_inputRows > 0) {
        const SWizardGridLayout& grid = layout.grids[0];
        for (int c = 0; c < m_inputRows; ++c)
            Add(kFirstInputLetter + c, EWizardControl::Label,
                ColumnCaption(grid, c, std::string(1, static_cast<char>('A' + c))), ColumnX(c), grid.captionTop,
                kBoxSize, 8);
        // The grid is square: the row count also serves as the column count, since each row is a
        // mask over the same channels.
        for (int r = 0; r < m_inputRows; ++r) {
            Add(kFirstInputLabel + r, EWizardControl::Label, grid.labels[r], 13, grid.rowTops[r], 34, 8);
            for (int c = 0; c < m_inputRows; ++c)
                Add(InputBox(r, c), EWizardControl::CheckBox, "", ColumnX(c), grid.rowTops[r], kBoxSize, kBoxSize);
        }
        Add(kResetInputs, EWizardControl::PushButton, "Reset Input Links", 12, grid.buttonTop, 99, 14);
    }
    if (m_outputRows > 0) {
        const SWizardGridLayout& grid = layout.grids[1];
        for (int c = 0; c < m_outputRows; ++c)
            Add(kFirstOutputDigit + c, EWizardControl::Label, ColumnCaption(grid, c, std::to_string(c + 1)),
                ColumnX(c), grid.captionTop, kBoxSize, 8);
        for (int r = 0; r < m_outputRows; ++r) {
            Add(kFirstOutputLabel + r, EWizardControl::Label, grid.labels[r], 13, grid.rowTops[r], 34, 8);
            for (int c = 0; c < m_outputRows; ++c)
                Add(OutputBox(r, c), EWizardControl::CheckBox, "", ColumnX(c), grid.rowTops[r], kBoxSize, kBoxSize);
        }
        Add(kResetOutputs, EWizardControl::PushButton, "Reset Output Links", 12, grid.buttonTop, 99, 14);
    }
}

// Taking the smaller count keeps UpdateChecks from addressing a box that was not added or a
// channel the side does not have.
int CKoraLinkingPropPage::InputRows() const
{
    return std::min(m_inputRows, m_data.InputCount());
}

int CKoraLinkingPropPage::OutputRows() const
{
    return std::min(m_outputRows, m_data.OutputCount());
}

// Only the diagonal and the boxes to its right are shown, so a pair appears once: the link of the
// first and third inputs is at row 0, column 2, and its mirror at row 2, column 0 stays hidden.
void CKoraLinkingPropPage::OnSetActive()
{
    const int inputs = InputRows();
    for (int r = 0; r < m_inputRows; ++r) {
        Show(kFirstInputLabel + r, r < inputs);
        Show(kFirstInputLetter + r, r < inputs);
        for (int c = 0; c < m_inputRows; ++c)
            Show(InputBox(r, c), r < inputs && c < inputs && c >= r);
    }
    // Without a device the visibility of the output controls is left alone. With one, its own
    // output count limits the grid further.
    if (m_data.setup.hasDevice) {
        const int n = std::min(OutputRows(), m_data.setup.outputCount);
        for (int r = 0; r < m_outputRows; ++r)
            for (int c = 0; c < m_outputRows; ++c)
                Show(OutputBox(r, c), r < n && c < n && c >= r);
        for (int i = 0; i < m_outputRows; ++i) {
            Show(kFirstOutputLabel + i, i < n);
            Show(kFirstOutputDigit + i, i < n);
        }
    }
    // The masks may have changed while another page was active, as when the Routing page puts in a
    // mode's default links, so the boxes are read afresh.
    UpdateChecks();
}

// Bit c of mask r is the box at row r, column c: a mask of 5 in row 0 ticks columns 0 and 2.
// Hidden boxes are set as well, which does no harm.
void CKoraLinkingPropPage::UpdateChecks()
{
    const std::span<uint8_t> inputs = m_data.InputMasks();
    const std::span<uint8_t> outputs = m_data.OutputMasks();
    const int inputRows = InputRows();
    const int outputRows = OutputRows();
    for (int r = 0; r < inputRows; ++r) {
        const bool leader = LinkMaskRule::IsLeader(inputs, r);
        for (int c = 0; c < inputRows; ++c) {
            SetChecked(InputBox(r, c), (inputs[r] >> c) & 1);
            Enable(InputBox(r, c), leader);
        }
    }
    for (int r = 0; r < outputRows; ++r) {
        const bool leader = LinkMaskRule::IsLeader(outputs, r);
        for (int c = 0; c < outputRows; ++c) {
            SetChecked(OutputBox(r, c), (outputs[r] >> c) & 1);
            Enable(OutputBox(r, c), leader);
        }
    }
}

void CKoraLinkingPropPage::OnCommand(int id)
{
    // The ranges follow the layout's rows, not the rows in use. With four input rows, ids 1340 to
    // 1371 are input boxes.
    if (id >= kFirstInputBox && id < kFirstInputBox + kColumns * m_inputRows)
        OnInputLinkCheck(id);
    else if (id >= kFirstOutputBox && id < kFirstOutputBox + kColumns * m_outputRows)
        OnOutputLinkCheck(id);
    else if (id == kResetInputs)
        OnResetInputLinks();
    else if (id == kResetOutputs)
        OnResetOutputLinks();
}

void CKoraLinkingPropPage::OnInputLinkCheck(int id)
{
    // Id 1350 gives offset 10, which is row 1, column 2.
    const int offset = id - kFirstInputBox;
    LinkMaskRule::ApplyBox(m_data.InputMasks(), offset / kColumns, offset % kColumns, IsChecked(id));
    // All boxes are redrawn, because a change to one group can alter the rows of its other members
    // too.
    UpdateChecks();
}

void CKoraLinkingPropPage::OnOutputLinkCheck(int id)
{
    const int offset = id - kFirstOutputBox;
    LinkMaskRule::ApplyBox(m_data.OutputMasks(), offset / kColumns, offset % kColumns, IsChecked(id));
    UpdateChecks();
}

void CKoraLinkingPropPage::OnResetInputLinks()
{
    // The whole span is passed, so inputs beyond the rows this layout shows are included.
    LinkMaskRule::Reset(m_data.InputMasks());
    UpdateChecks();
}

void CKoraLinkingPropPage::OnResetOutputLinks()
{
    LinkMaskRule::Reset(m_data.OutputMasks());
    UpdateChecks();
}
