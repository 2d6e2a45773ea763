/*
 * Turns a 32-bit access word into tick boxes and back again. The constructor builds the boxes from
 * the table, files each one that has a bit in m_boxes under that bit, wires the buttons and lastly
 * calls OnInitDialog, which ticks the boxes and hides those that do not suit the model. OK
 * rebuilds the word from m_boxes, while Cancel leaves m_accessWord as it was passed in. The table
 * and the device are held by reference, so both must outlive this object.
 */
#include "devices/shared/EditControlPanelAccessDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/system/Device.h"
#include "devices/shared/OutputMuteWarnings.h"
#include "shell/DialogControls.h"

namespace {

int BitOfBox(const SAccessDialogTable& table, int box)
{
    // Entries of boxOfBit without a box hold 0, so a search for 0 would find the first unused bit
    // instead of nothing.
    if (box == 0)
        return -1;
    // If a box id is listed for two bits, the lower bit wins.
    const auto* it = std::find(table.boxOfBit.begin(), table.boxOfBit.end(), box);
    return it == table.boxOfBit.end() ? -1 : static_cast<int>(it - table.boxOfBit.begin());
}

QCheckBox* NewBox(int id, const QString& text = {})
{
    auto* box = new QCheckBox(text);
    box->setObjectName(ControlName(id));
    return box;
}

} // namespace

CEditControlPanelAccessDlg::CEditControlPanelAccessDlg(const SAccessDialogTable& table, uint32_t accessWord,
                                                       CDevice& device)
    : m_table(table), m_accessWord(accessWord), m_device(device), m_dialog(std::make_unique<QDialog>())
{
    m_dialog->setObjectName(ControlName(table.dialogId));
    m_dialog->setWindowTitle(QStringLiteral("Edit Control Panel Permissions"));
    // A box the bit table does not name is shown but keeps no bit.
    auto keep = [this](QCheckBox* box, int id) {
        if (const int bit = BitOfBox(m_table, id); bit >= 0)
            m_boxes[bit] = box;
        return box;
    };
    auto* layout = new QVBoxLayout(m_dialog.get());
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Disable Edit")), 0, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("Disable View")), 0, 2, Qt::AlignHCenter);
    int row = 1;
    for (const SAccessSectionRow& section : table.sections) {
        grid->addWidget(new QLabel(QString::fromUtf8(section.caption)), row, 0);
        if (section.editBox)
            grid->addWidget(keep(NewBox(section.editBox), section.editBox), row, 1, Qt::AlignHCenter);
        if (section.viewBox)
            grid->addWidget(keep(NewBox(section.viewBox), section.viewBox), row, 2, Qt::AlignHCenter);
        ++row;
    }
    // The grid's labels and boxes get the dialog as their parent only here. BoxOf searches the
    // dialog's children, so it finds the section boxes only after this call.
    layout->addLayout(grid);
    for (const SAccessSwitchRow& entry : table.switches)
        layout->addWidget(keep(NewBox(entry.box, QString::fromUtf8(entry.caption)), entry.box));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = AddButton(buttons, IDOK, "OK");
    ok->setDefault(true);
    QPushButton* cancel = AddButton(buttons, IDCANCEL, "Cancel");
    buttons->addStretch();
    layout->addLayout(buttons);

    // Qt emits clicked for a user's click but not for setChecked, so ticking the boxes in
    // OnInitDialog raises no warning.
    if (QCheckBox* editMutes = BoxOf(table.editOutputMutesBox))
        QObject::connect(editMutes, &QCheckBox::clicked, m_dialog.get(),
                         [editMutes] { WarnOnDisableEditOutputMutes(editMutes->isChecked()); });
    if (QCheckBox* viewMutes = BoxOf(table.viewOutputMutesBox))
        QObject::connect(viewMutes, &QCheckBox::clicked, m_dialog.get(),
                         [viewMutes] { WarnOnDisableViewOutputMutes(viewMutes->isChecked()); });
    QObject::connect(ok, &QPushButton::clicked, m_dialog.get(), [this] { OnBnClickedOk(); });
    QObject::connect(cancel, &QPushButton::clicked, m_dialog.get(), [this] { OnCancel(); });
    // Has to come last, since it reads m_boxes and looks boxes up by name.
    OnInitDialog();
}

CEditControlPanelAccessDlg::~CEditControlPanelAccessDlg() = default;

QCheckBox* CEditControlPanelAccessDlg::BoxOf(int id) const
{
    return id ? m_dialog->findChild<QCheckBox*>(ControlName(id)) : nullptr;
}

void CEditControlPanelAccessDlg::OnInitDialog()
{
    // A word of 0x5 ticks the boxes of bits 0 and 2 and clears the others.
    for (int bit = 0; bit < 32; ++bit)
        if (m_boxes[bit])
            m_boxes[bit]->setChecked((m_accessWord >> bit) & 1u);
    // A row's shownOn rule takes precedence over its model list. A row with neither a rule nor
    // models hides its box, and a box without a row stays visible.
    const int32_t model = m_device.GetModelCode();
    // Hidden, a box keeps its state, so its bit passes through.
    for (const SAccessShownBox& shown : m_table.shownByModel)
        if (QCheckBox* box = BoxOf(shown.box))
            box->setVisible(shown.shownOn ? shown.shownOn(model)
                                          : std::find(shown.models.begin(), shown.models.end(), model) !=
                                                shown.models.end());
}

void CEditControlPanelAccessDlg::OnBnClickedOk()
{
    // Bits without a box are copied from the old word. For example, 0x80000001 with a box only on
    // bit 0, now unticked, becomes 0x80000000.
    uint32_t word = 0;
    for (int bit = 0; bit < 32; ++bit) {
        const bool set = m_boxes[bit] ? m_boxes[bit]->isChecked() : ((m_accessWord >> bit) & 1u) != 0;
        if (set)
            word |= 1u << bit;
    }
    m_accessWord = word;
    m_dialog->done(QDialog::Accepted);
}

void CEditControlPanelAccessDlg::OnCancel()
{
    m_dialog->done(QDialog::Rejected);
}
