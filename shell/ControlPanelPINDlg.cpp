/*
 * Asks for a PIN and, where the caller shows them, for two permissions that go with it. The
 * constructor builds the controls and fills them from its arguments through OnInitDialog. The
 * check box handlers update the flags at each click, while the PIN is stored only when OnOK
 * accepts it. GetLockWord then packs the PIN and both flags into one word, so it is meant to be
 * read after the dialog was accepted.
 */
#include "shell/ControlPanelPINDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/system/Device.h"
#include "shell/DialogControls.h"

namespace {

// Layout of the lock word: the PIN in the low 16 bits, one flag in each of the two bits above. The
// highest PIN the edit box takes, 9999, is 0x270F and fits.
constexpr uint32_t kPinBits = 0xFFFF;
constexpr uint32_t kFrontPanelRecallBit = 0x10000;
constexpr uint32_t kRestrictedAccessBit = 0x20000;

} // namespace

CControlPanelPINDlg::CControlPanelPINDlg(const CString& prompt, bool showFrontPanelOption, bool showRestrictedOption,
                                         bool frontPanelRecallAllowed, bool restrictedAccessAllowed,
                                         uint32_t permissionMask, CDevice* device)
    : m_dialog(std::make_unique<QDialog>()),
      m_showFrontPanelOption(showFrontPanelOption),
      m_showRestrictedOption(showRestrictedOption),
      m_frontPanelRecallAllowed(frontPanelRecallAllowed),
      m_restrictedAccessAllowed(restrictedAccessAllowed),
      m_permissionMask(permissionMask),
      m_device(device)
{
    m_dialog->setObjectName(ControlName(335));
    m_dialog->setWindowTitle(QStringLiteral("Enter PIN"));
    auto* layout = new QVBoxLayout(m_dialog.get());
    AddPrompt(layout, 1197, QString::fromStdWString(prompt));
    m_pinEdit = new QLineEdit;
    m_pinEdit->setObjectName(ControlName(1196));
    m_pinEdit->setEchoMode(QLineEdit::Password);
    // The pattern also matches empty text, so a missing PIN is left for OnOK to catch.
    m_pinEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pinEdit));
    layout->addWidget(m_pinEdit);
    m_frontPanel = AddCheckBox(layout, 1269, "Allow recall of presets from front panel");
    auto* restrictedRow = new QHBoxLayout;
    m_restricted = AddCheckBox(restrictedRow, 1270, "Allow restricted control panel access");
    m_edit = AddButton(restrictedRow, 1271, "Edit");
    layout->addLayout(restrictedRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = AddButton(buttons, IDOK, "OK");
    ok->setDefault(true);
    QPushButton* cancel = AddButton(buttons, IDCANCEL, "Cancel");
    layout->addLayout(buttons);
    QObject::connect(m_frontPanel, &QCheckBox::clicked, m_dialog.get(), [this] { OnAllowFrontPanelRecall(); });
    QObject::connect(m_restricted, &QCheckBox::clicked, m_dialog.get(), [this] { OnAllowRestrictedAccess(); });
    QObject::connect(m_edit, &QPushButton::clicked, m_dialog.get(), [this] { OnEditPermissions(); });
    QObject::connect(ok, &QPushButton::clicked, m_dialog.get(), [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, m_dialog.get(), [this] { OnCancel(); });
    OnInitDialog();
}

CControlPanelPINDlg::~CControlPanelPINDlg() = default;

// PIN 1234 is 0x04D2; with front panel recall allowed the word is 0x104D2, and with restricted
// access as well 0x304D2.
uint32_t CControlPanelPINDlg::GetLockWord() const
{
    return (static_cast<uint32_t>(m_pin) & kPinBits) | (m_frontPanelRecallAllowed ? kFrontPanelRecallBit : 0) |
           (m_restrictedAccessAllowed ? kRestrictedAccessBit : 0);
}

void CControlPanelPINDlg::OnInitDialog()
{
    m_pinEdit->setMaxLength(4);
    // A hidden box is still given its state, and since it cannot be clicked, the caller's flag
    // reaches the lock word unchanged.
    m_frontPanel->setVisible(m_showFrontPanelOption);
    m_frontPanel->setChecked(m_frontPanelRecallAllowed);
    m_restricted->setVisible(m_showRestrictedOption);
    m_edit->setVisible(m_showRestrictedOption);
    m_restricted->setChecked(m_restrictedAccessAllowed);
}

// Takes effect at the click, not at OK: Cancel does not put the earlier value back.
void CControlPanelPINDlg::OnAllowFrontPanelRecall()
{
    m_frontPanelRecallAllowed = m_frontPanel->isChecked();
}

void CControlPanelPINDlg::OnAllowRestrictedAccess()
{
    m_restrictedAccessAllowed = m_restricted->isChecked();
}

void CControlPanelPINDlg::OnEditPermissions()
{
    // The device edits a copy, and the mask is replaced only when the call returns true. Without a
    // device the button does nothing.
    uint32_t mask = m_permissionMask;
    if (m_device && m_device->EditControlPanelPermissions(mask))
        m_permissionMask = mask;
}

void CControlPanelPINDlg::OnOK()
{
    // Digits only and at most four of them, so the number always fits.
    const int pin = m_pinEdit->text().toInt();
    // Empty text converts to 0 as well, so it is refused just like "0000", and the dialog stays
    // open for another try. Leading zeros are lost: "0042" is stored as 42.
    if (pin == 0) {
        SMessageBox box;
        box.text = L"You must enter a PIN number";
        ShowMessageBox(box);
        return;
    }
    m_pin = pin;
    m_dialog->done(QDialog::Accepted);
}

void CControlPanelPINDlg::OnCancel()
{
    m_dialog->done(QDialog::Rejected);
}
