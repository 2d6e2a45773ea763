#pragma once
// "Linking": which of the 16 outputs are linked, as a 16 x 16 grid of boxes
// over one 16-bit mask per output. Only the upper triangle is offered, and
// only the row of a group's lowest output can be changed.
#include <array>
#include <cstdint>

#include "devices/shared/WizardPage.h"

class CQuentaDevice;

class CQuentaLinkingDlg : public CWizardPage
{
public:
    static constexpr int kDialogId = 1674;
    static constexpr int kOutputs = 16;
    static constexpr int kResetLinks = 1240;

    // A copy of the masks; the device changes only on OK.
    CQuentaLinkingDlg(CQuentaDevice& device, const std::array<uint32_t, kOutputs>& masks);

    // The box of cell (row, column), 0 outside the grid.
    static int CellId(int row, int column);
    // The cell of a box; false for an id that is none.
    static bool CellOf(int id, int& row, int& column);
    static int RowLabelId(int row);
    static int ColumnLabelId(int column);

    void OnOutputLinkCheck(int id);
    void OnResetOutputLinks();
    // The device takes the masks when any differs from its own.
    void OnOK();
    void RefreshGrid();

    const std::array<uint16_t, kOutputs>& GetMasks() const { return m_masks; }

protected:
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    CQuentaDevice& m_device;
    std::array<uint16_t, kOutputs> m_masks{};
};
