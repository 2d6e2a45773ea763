#include "devices/kora/KoraPermissions.h"

#include "core/system/DSPDevice.h"
#include "devices/kora/KoraDevice.h"

namespace {

using CDlg = CKoraEditControlPanelAccessDlg;

// The section rows, top to bottom, as the dialog shows them.
constexpr SAccessSectionRow kSectionRows[] = {
    {"Input Gains & Mutes", 1272, 1273}, {"Input Phase", 0, 1302},         {"Input EQ", 1274, 1275},
    {"Input DEQ", 1276, 1277},           {"Input Delay", 1278, 1279},      {"Input Compressor", 1280, 1281},
    {"Matrix / Routing", 1282, 1283},    {"Output Gains", 1284, 1285},     {"Output Mutes", 1300, 1301},
    {"Output Phase", 0, 1303},           {"Output EQ & Xover", 1286, 1287}, {"Output DEQ", 1288, 1289},
    {"Output Delay", 1290, 1291},        {"Output Limiters", 1292, 1293},
};

constexpr SAccessSwitchRow kSwitchRows[] = {
    {1294, "Disable Preset Store"},
    {1295, "Disable Preset Recall"},
    {1296, "Disable Routing Wizard"},
    {CDlg::kSampleRateBox, "Disable Sample Rate Change"},
    {1299, "Disable Open/Save Files && Reset Settings"},
    {CDlg::kAesConfigBox, "Disable Editing AES Config"},
};

// The models with an AES configuration to freeze, and those whose rate a
// lock may hold: neither the fixed-rate 202 nor the amplifiers.
constexpr int32_t kAesConfigModels[] = {201, 202};

bool HasRateSwitch(int32_t model)
{
    return model != 202 && !CDSPDevice::IsAmplifierModel(model);
}

constexpr SAccessShownBox kShownByModel[] = {
    {CDlg::kAesConfigBox, kAesConfigModels},
    {CDlg::kSampleRateBox, {}, HasRateSwitch},
};

// Box of bit n at index n: the pairs take even bits for editing and odd
// bits for viewing, except the phase boxes (22, 23) and the mutes (24, 25);
// boxes 1294-1299 are bits 26-31.
constexpr SAccessDialogTable kTable = {
    CDlg::kDialogId,
    kSectionRows,
    kSwitchRows,
    {1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282, 1283, 1284, 1285, 1286, 1287,
     1288, 1289, 1290, 1291, 1292, 1293, 1302, 1303, 1300, 1301, 1294, 1295, 1296, 1297, 1298, 1299},
    kShownByModel,
    1300,
    1301,
};

} // namespace

const SAccessDialogTable& CKoraEditControlPanelAccessDlg::Table()
{
    return kTable;
}

int CKoraEditControlPanelAccessDlg::BoxIdOfBit(int bit)
{
    return bit >= 0 && bit < 32 ? kTable.boxOfBit[bit] : 0;
}

bool CKoraDevice::EditControlPanelPermissions(uint32_t& mask)
{
    CKoraEditControlPanelAccessDlg dialog(mask, *this);
    if (dialog.DoModal() != IDOK)
        return false;
    mask = dialog.GetAccessWord();
    return true;
}
