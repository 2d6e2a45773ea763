/*
 * Edits a 32-bit access word as 32 check boxes, one for each bit. The constructor builds the boxes
 * from the two row tables and files each in m_boxes under its bit number, then OnInitDialog ticks
 * them from the word. OK gathers the ticks into a new word, which the caller fetches after the
 * dialog closes; Cancel leaves the old one. Both loops use all 32 boxes without a null check, so
 * the row tables together must cover every bit.
 */
#include "devices/selva/SelvaEditControlPanelAccessDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/system/Device.h"
#include "devices/proc4x8/OutputMuteWarnings.h"
#include "shell/DialogControls.h"

namespace {

// Box of bit n at index n: the pairs take even bits for editing and odd
// bits for viewing, bits 26-31 are single switches.
constexpr std::array<int, 32> kBoxOfBit = {1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282,
                                           1283, 1284, 1285, 1286, 1287, 1304, 1305, 1290, 1291, 1292, 1293,
                                           1302, 1303, 1300, 1301, 1294, 1295, 1296, 1738, 1298, 1299};

constexpr int kEditOutputMutesBox = 1300;
constexpr int kViewOutputMutesBox = 1301;

// The two phase rows have a view box only, and these boxes, 1302 and 1303, stand for bits 22 and
// 23.
struct SSectionRow {
    const char* caption;
    int editBox; // 0: the row has none
    int viewBox;
};

// Top to bottom, as the dialog shows them.
constexpr SSectionRow kSectionRows[] = {
    {"Input Gains & Mutes", 1272, 1273}, {"Input Phase", 0, 1302},       {"Input EQ", 1274, 1275},
    {"Input DEQ", 1276, 1277},           {"Input GEQ", 1304, 1305},      {"Input Delay", 1278, 1279},
    {"Input Compressor", 1280, 1281},    {"Matrix / Routing", 1282, 1283}, {"Output Gains", 1284, 1285},
    {"Output Mutes", 1300, 1301},        {"Output Phase", 0, 1303},      {"Output EQ & Xover", 1286, 1287},
    {"Output Delay", 1290, 1291},        {"Output Limiters", 1292, 1293},
};

struct SSwitchRow {
    int box;
    const char* caption; // a button's text: "&&" shows one "&"
};

constexpr SSwitchRow kSwitchRows[] = {
    {1738, "Disable Editing Output FIR Filters"},
    {1294, "Disable Preset Store"},
    {1295, "Disable Preset Recall"},
    {1296, "Disable Routing Wizard"},
    {1299, "Disable Open/Save Files && Reset Settings"},
    {CSelvaEditControlPanelAccessDlg::kAesConfigBox, "Disable Editing AES Config"},
};

// The models with AES inputs whose configuration a lock may freeze.
constexpr int32_t kAesConfigModels[] = {301, 305, 311, 312};

// Box 1300 is found at index 24, so it stands for the mask 0x01000000. The result indexes m_boxes
// unchecked, so an id in the row tables must also be in kBoxOfBit, or -1 would be used as an
// index.
int BitOfBox(int box)
{
    const auto* it = std::find(kBoxOfBit.begin(), kBoxOfBit.end(), box);
    return it == kBoxOfBit.end() ? -1 : static_cast<int>(it - kBoxOfBit.begin());
}

QCheckBox* NewBox(int id, const QString& text = {})
{
    auto* box = new QCheckBox(text);
    box->setObjectName(ControlName(id));
    return box;
}

} // namespace

int CSelvaEditControlPanelAccessDlg::BoxIdOfBit(int bit)
{
    // Bits outside 0 to 31 give 0, which is no box's id.
    return bit >= 0 && bit < 32 ? kBoxOfBit[bit] : 0;
}

CSelvaEditControlPanelAccessDlg::CSelvaEditControlPanelAccessDlg(uint32_t accessWord, CDevice& device)
    : m_accessWord(accessWord), m_device(device), m_dialog(std::make_unique<QDialog>())
{
    m_dialog->setObjectName(ControlName(kDialogId));
    m_dialog->setWindowTitle(QStringLiteral("Edit Control Panel Permissions"));
    auto* layout = new QVBoxLayout(m_dialog.get());
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Disable Edit")), 0, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("Disable View")), 0, 2, Qt::AlignHCenter);
    int row = 1;
    for (const SSectionRow& section : kSectionRows) {
        grid->addWidget(new QLabel(QString::fromUtf8(section.caption)), row, 0);
        // Only the edit box may be missing; a view box is created for each row without a test.
        if (section.editBox)
            grid->addWidget(m_boxes[BitOfBox(section.editBox)] = NewBox(section.editBox), row, 1, Qt::AlignHCenter);
        grid->addWidget(m_boxes[BitOfBox(section.viewBox)] = NewBox(section.viewBox), row, 2, Qt::AlignHCenter);
        ++row;
    }
    // The grid was made without a parent. Adding it to the dialog's layout gives its labels and
    // boxes to the dialog, which then deletes them.
    layout->addLayout(grid);
    for (const SSwitchRow& entry : kSwitchRows) {
        m_boxes[BitOfBox(entry.box)] = NewBox(entry.box, QString::fromUtf8(entry.caption));
        layout->addWidget(m_boxes[BitOfBox(entry.box)]);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = AddButton(buttons, IDOK, "OK");
    ok->setDefault(true);
    QPushButton* cancel = AddButton(buttons, IDCANCEL, "Cancel");
    buttons->addStretch();
    layout->addLayout(buttons);

    QCheckBox* editMutes = m_boxes[BitOfBox(kEditOutputMutesBox)];
    QCheckBox* viewMutes = m_boxes[BitOfBox(kViewOutputMutesBox)];
    // The clicked signal comes from the user's clicks and not from setChecked, so filling in the
    // boxes at the start raises no warning. By then the box already has its new state.
    QObject::connect(editMutes, &QCheckBox::clicked, m_dialog.get(), [editMutes] {
        WarnOnDisableEditOutputMutes(editMutes->isChecked());
    });
    QObject::connect(viewMutes, &QCheckBox::clicked, m_dialog.get(), [viewMutes] {
        WarnOnDisableViewOutputMutes(viewMutes->isChecked());
    });
    QObject::connect(ok, &QPushButton::clicked, m_dialog.get(), [this] { OnBnClickedOk(); });
    QObject::connect(cancel, &QPushButton::clicked, m_dialog.get(), [this] { OnCancel(); });
    // Comes last because it needs every box to exist.
    OnInitDialog();
}

CSelvaEditControlPanelAccessDlg::~CSelvaEditControlPanelAccessDlg() = default;

void CSelvaEditControlPanelAccessDlg::OnInitDialog()
{
    // A word of 0x5 ticks bits 0 and 2, the edit boxes of "Input Gains & Mutes" and "Input EQ".
    for (int bit = 0; bit < 32; ++bit)
        m_boxes[bit]->setChecked((m_accessWord >> bit) & 1u);
    const int32_t model = m_device.GetModelCode();
    const bool aes = std::find(std::begin(kAesConfigModels), std::end(kAesConfigModels), model) !=
                     std::end(kAesConfigModels);
    // Hidden, the box keeps its state, so the bit passes through.
    m_boxes[BitOfBox(kAesConfigBox)]->setVisible(aes);
}

void CSelvaEditControlPanelAccessDlg::OnBnClickedOk()
{
    // Built from zero, so a cleared box clears its bit. The unsigned 1u keeps the shift to bit 31
    // well defined.
    uint32_t word = 0;
    for (int bit = 0; bit < 32; ++bit)
        if (m_boxes[bit]->isChecked())
            word |= 1u << bit;
    // Stored before the dialog ends, since the caller reads the word as soon as DoModal returns
    // IDOK.
    m_accessWord = word;
    m_dialog->done(QDialog::Accepted);
}

void CSelvaEditControlPanelAccessDlg::OnCancel()
{
    m_dialog->done(QDialog::Rejected);
}
