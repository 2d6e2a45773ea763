/*
 * Holds the constant tables that fit the shared permission dialog to this family: its section
 * rows, its switch rows and the box for each access bit. The class passes Table() to its base, and
 * BoxIdOfBit answers from the same table.
 */
#include "devices/quenta/QuentaEditControlPanelAccessDlg.h"

namespace {

// The section rows, top to bottom, as the dialog shows them.
constexpr SAccessSectionRow kSectionRows[] = {
    {"Network Matrix", 1406, 1407}, {"Output Gains", 1284, 1285},      {"Output Mutes", 1300, 1301},
    {"Output Phase", 0, 1303},      {"Output EQ & Xover", 1286, 1287}, {"Output Delay", 1290, 1291},
    {"Output Limiters", 1292, 1293},
};

// In Windows control text a doubled ampersand shows as one.
constexpr SAccessSwitchRow kSwitchRows[] = {
    {1294, "Disable Preset Store"},
    {1295, "Disable Preset Recall"},
    {1296, "Disable Channel Linking Dialog"},
    {1299, "Disable Open/Save Files && Reset Settings"},
};

// Box of bit n at index n.
constexpr SAccessDialogTable kTable = {
    CQuentaEditControlPanelAccessDlg::kDialogId,
    kSectionRows,
    kSwitchRows,
    {1284, 1285, 1286, 1287, 1406, 1407, 1290, 1291, 1292, 1293, 1303, 1300, 1301, 1294, 1295, 1296, 1299},
    {},
    1300,
    1301,
};

} // namespace

const SAccessDialogTable& CQuentaEditControlPanelAccessDlg::Table()
{
    return kTable;
}

int CQuentaEditControlPanelAccessDlg::BoxIdOfBit(int bit)
{
    // Bit 4 gives box 1406; bits 17-31 reach zero-filled entries and give 0.
    return bit >= 0 && bit < 32 ? kTable.boxOfBit[bit] : 0;
}
