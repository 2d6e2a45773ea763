#include "devices/mirta/MirtaPermissions.h"

#include "devices/mirta/MirtaDevice.h"

namespace {

// The section rows, top to bottom, as the dialog shows them.
constexpr SAccessSectionRow kSectionRows[] = {
    {"Input Gains & Mutes", 1272, 1273},
    {"Input Phase", 0, 1302},
    {"Input EQ", 1274, 1275},
    {"Input DEQ", 1276, 1277},
    {"Input Delay", 1278, 1279},
    {"Input Compressor", 1280, 1281},
    {"Local Matrix", 1404, 1405},
    {"Network Input Matrix", 1406, 1407},
    {"Network Output Routing", 1739, 1740},
    {"Output Gains", 1284, 1285},
    {"Output Mutes", 1300, 1301},
    {"Output Phase", 0, 1303},
    {"Output EQ & Xover", 1286, 1287},
    {"Output Delay", 1290, 1291},
    {"Output Limiters", 1292, 1293},
};

constexpr SAccessSwitchRow kSwitchRows[] = {
    {1294, "Disable Preset Store"},
    {1295, "Disable Preset Recall"},
    {1296, "Disable Routing Wizard"},
    {1299, "Disable Open/Save Files && Reset Settings"},
};

// Box of bit n at index n: the pairs take even bits for editing and odd bits
// for viewing, except the phase boxes (22, 23) and the mutes (24, 25).
constexpr SAccessDialogTable kTable = {
    CTessaEditControlPanelAccessDlg::kDialogId,
    kSectionRows,
    kSwitchRows,
    {1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1404, 1405, 1284, 1285, 1286, 1287,
     1406, 1407, 1290, 1291, 1292, 1293, 1302, 1303, 1300, 1301, 1294, 1295, 1296, 1739, 1740, 1299},
    {},
    1300,
    1301,
};

} // namespace

const SAccessDialogTable& CTessaEditControlPanelAccessDlg::Table()
{
    return kTable;
}

int CTessaEditControlPanelAccessDlg::BoxIdOfBit(int bit)
{
    return bit >= 0 && bit < 32 ? kTable.boxOfBit[bit] : 0;
}

bool CMirtaDevice::EditControlPanelPermissions(uint32_t& mask)
{
    CTessaEditControlPanelAccessDlg dialog(mask, *this);
    if (dialog.DoModal() != IDOK)
        return false;
    mask = dialog.GetAccessWord();
    return true;
}
