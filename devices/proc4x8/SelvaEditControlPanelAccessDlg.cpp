#include "devices/proc4x8/SelvaEditControlPanelAccessDlg.h"

namespace {

// The section rows, top to bottom, as the dialog shows them.
constexpr SAccessSectionRow kSectionRows[] = {
    {"Input Gains & Mutes", 1272, 1273}, {"Input Phase", 0, 1302},         {"Input EQ", 1274, 1275},
    {"Input DEQ", 1276, 1277},           {"Input GEQ", 1304, 1305},        {"Input Delay", 1278, 1279},
    {"Input Compressor", 1280, 1281},    {"Matrix / Routing", 1282, 1283}, {"Output Gains", 1284, 1285},
    {"Output Mutes", 1300, 1301},        {"Output Phase", 0, 1303},        {"Output EQ & Xover", 1286, 1287},
    {"Output Delay", 1290, 1291},        {"Output Limiters", 1292, 1293},
};

constexpr SAccessSwitchRow kSwitchRows[] = {
    {1738, "Disable Editing Output FIR Filters"},
    {1294, "Disable Preset Store"},
    {1295, "Disable Preset Recall"},
    {1296, "Disable Routing Wizard"},
    {1299, "Disable Open/Save Files && Reset Settings"},
    {CSelvaEditControlPanelAccessDlg::kAesConfigBox, "Disable Editing AES Config"},
};

// The models with AES inputs whose configuration a lock may freeze.
constexpr int32_t kAesConfigModels[] = {301, 305, 311, 312};
constexpr SAccessShownBox kShownByModel[] = {{CSelvaEditControlPanelAccessDlg::kAesConfigBox, kAesConfigModels}};

// Box of bit n at index n: the pairs take even bits for editing and odd
// bits for viewing, bits 26-31 are single switches.
constexpr SAccessDialogTable kTable = {
    CSelvaEditControlPanelAccessDlg::kDialogId,
    kSectionRows,
    kSwitchRows,
    {1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282, 1283, 1284, 1285, 1286, 1287,
     1304, 1305, 1290, 1291, 1292, 1293, 1302, 1303, 1300, 1301, 1294, 1295, 1296, 1738, 1298, 1299},
    kShownByModel,
    1300,
    1301,
};

} // namespace

const SAccessDialogTable& CSelvaEditControlPanelAccessDlg::Table()
{
    return kTable;
}

int CSelvaEditControlPanelAccessDlg::BoxIdOfBit(int bit)
{
    return bit >= 0 && bit < 32 ? kTable.boxOfBit[bit] : 0;
}
