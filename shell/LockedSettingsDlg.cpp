/*
 * Builds a modal Qt dialog for choosing which parameters of an output are locked, editing the bits
 * directly in the bytes that CLockedSettingsInterface hands out. One output is selected at a time:
 * LoadBoxes shows its bits, and a click on a band or lock box goes through ApplyToLinked, which
 * writes the same bit to each output in the selected one's link mask. The FIR lock is a single
 * word outside this per-output scheme. Saving only checks and keeps the password; the bits are
 * already written by then.
 */
#include "shell/LockedSettingsDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "core/codec/TextHelpers.h"
#include "shell/DialogControls.h"

namespace {

using ELockByte = CLockedSettingsInterface::ELockByte;

constexpr uint8_t kLockBit = 0x80;
// Bit 1 of the 32-bit FIR word, which is separate from the lock bytes.
constexpr uint32_t kFirLockBit = 0x2;

// Ties a check box to its flag. The table is indexed by ELockBox value, so a row out of order
// would make a box read and write another parameter's lock.
struct SLockBoxInfo {
    int id;
    const char* text;
    ELockByte byte;
    uint8_t bit;
};

// In ELockBox order; band gain shares the FIR box's place.
constexpr SLockBoxInfo kLockBoxes[CLockedSettingsDlg::LockBoxCount] = {
    {1307, "Lock Limiter", ELockByte::Limiter, kLockBit},
    {1308, "Lock Delay", ELockByte::Delay, kLockBit},
    {1309, "Lock Phase", ELockByte::ChannelFlags, 0x04},
    {1310, "Lock Mute", ELockByte::ChannelFlags, 0x02},
    {1311, "Lock Gain", ELockByte::ChannelFlags, 0x01},
    {1312, "Lock HPF", ELockByte::HighPass, kLockBit},
    {1313, "Lock LPF", ELockByte::LowPass, kLockBit},
    {1744, "Lock Band Gain", ELockByte::BandGain, 0x01},
};

// For the Phase bit 0x04, a byte of 0x04 ticks Phase alone, while 0x80 ticks Phase, Mute and Gain
// together.
bool IsLoadedChecked(uint8_t byte, uint8_t bit)
{
    // Bytes whose flag is a low bit count the whole-byte lock bit as well.
    return (byte & (kLockBit | bit)) != 0;
}

} // namespace

// The settings are held by reference and must outlive the dialog. The layouts hand the widgets to
// m_dialog, which then owns them, so the raw pointers are good only as long as it lives.
CLockedSettingsDlg::CLockedSettingsDlg(CLockedSettingsInterface& settings)
    : m_settings(settings), m_dialog(std::make_unique<QDialog>())
{
    m_dialog->setObjectName(ControlName(343));
    m_dialog->setWindowTitle(QStringLiteral("Create Locked Settings"));
    auto* layout = new QVBoxLayout(m_dialog.get());
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(new QLabel(QStringLiteral("Password")));
    m_passwordEdit = new QLineEdit;
    m_passwordEdit->setObjectName(ControlName(1306));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    passwordRow->addWidget(m_passwordEdit);
    layout->addLayout(passwordRow);

    auto* outputGroup = new QGroupBox(QStringLiteral("Output Channel"));
    auto* outputRow = new QHBoxLayout(outputGroup);
    for (int k = 0; k < kOutputs; ++k) {
        m_outputs[k] = AddButton(outputRow, 1330 + k, std::to_string(k + 1).c_str());
        m_outputs[k]->setCheckable(true);
        // Uses clicked, not toggled: setChecked emits toggled too, so refreshing the boxes from
        // code would run the handlers again.
        QObject::connect(m_outputs[k], &QPushButton::clicked, m_dialog.get(), [this, k] {
            OnOutputChannel(1330 + k);
        });
    }
    layout->addWidget(outputGroup);

    auto* bandGroup = new QGroupBox(QStringLiteral("Lock PEQ Band"));
    auto* bandGrid = new QGridLayout(bandGroup);
    for (int b = 0; b < kBands; ++b) {
        m_bands[b] = new QCheckBox(QString::number(b + 1));
        m_bands[b]->setObjectName(ControlName(1314 + b));
        // Eight to a row: band index 10, labelled 11, lands in row 1, column 2.
        bandGrid->addWidget(m_bands[b], b / 8, b % 8);
        QObject::connect(m_bands[b], &QCheckBox::clicked, m_dialog.get(), [this, b] { OnLockPeqBand(b); });
    }
    layout->addWidget(bandGroup);

    for (int box = 0; box < LockBoxCount; ++box) {
        m_locks[box] = AddCheckBox(layout, kLockBoxes[box].id, kLockBoxes[box].text);
        QObject::connect(m_locks[box], &QCheckBox::clicked, m_dialog.get(), [this, box] {
            if (box == Mute)
                OnLockMute();
            else
                OnLockBox(static_cast<ELockBox>(box));
        });
    }
    m_fir = AddCheckBox(layout, 1729, "Lock All FIR Filters");
    QObject::connect(m_fir, &QCheckBox::clicked, m_dialog.get(), [this] { OnLockAllFirFilters(); });

    auto* buttons = new QHBoxLayout;
    QPushButton* selectAll = AddButton(buttons, 1741, "Select All");
    QPushButton* selectNone = AddButton(buttons, 1742, "Select None");
    buttons->addStretch();
    QPushButton* save = AddButton(buttons, IDOK, "Save");
    save->setDefault(true);
    QPushButton* cancel = AddButton(buttons, IDCANCEL, "Cancel");
    layout->addLayout(buttons);
    QObject::connect(selectAll, &QPushButton::clicked, m_dialog.get(), [this] { OnSelectAll(); });
    QObject::connect(selectNone, &QPushButton::clicked, m_dialog.get(), [this] { OnSelectNone(); });
    QObject::connect(save, &QPushButton::clicked, m_dialog.get(), [this] { OnBnClickedSave(); });
    QObject::connect(cancel, &QPushButton::clicked, m_dialog.get(), [this] { OnCancel(); });
    // Comes last because it fills widgets that must all exist by now.
    OnInitDialog();
}

// Defaulted here, where QDialog is a complete type, as unique_ptr needs that to delete it.
CLockedSettingsDlg::~CLockedSettingsDlg() = default;

void CLockedSettingsDlg::OnInitDialog()
{
    m_selectedOutput = 0;
    UpdateOutputButtons();
    LoadBoxes();
}

// Takes the control id, 1330 to 1337, so 1332 selects output index 2. Other ids leave the
// selection alone.
void CLockedSettingsDlg::OnOutputChannel(int id)
{
    const int output = id - 1330;
    if (output < 0 || output >= kOutputs)
        return;
    m_selectedOutput = output;
    UpdateOutputButtons();
    LoadBoxes();
}

// The checked buttons show the link mask, not just the selection: a mask of 0x05 checks the
// buttons labelled 1 and 3. Setting them here also overrides the toggle Qt made on the click.
void CLockedSettingsDlg::UpdateOutputButtons()
{
    const int outputs = m_settings.GetNumOutputs();
    const uint8_t links = m_settings.GetLinkMask(m_selectedOutput);
    for (int k = 0; k < kOutputs; ++k) {
        m_outputs[k]->setVisible(k < outputs);
        m_outputs[k]->setChecked((links >> k) & 1u);
    }
}

// Must run after each change of selection, since the boxes hold one output's state. A null byte
// shows as unlocked.
void CLockedSettingsDlg::LoadBoxes()
{
    const int s = m_selectedOutput;
    const int bands = std::min(m_settings.GetNumBands(), kBands);
    for (int b = 0; b < kBands; ++b) {
        m_bands[b]->setVisible(b < bands);
        if (b >= bands)
            continue;
        const uint8_t* byte = m_settings.GetLockByte(ELockByte::Band, s, b);
        m_bands[b]->setChecked(byte && (*byte & kLockBit));
    }
    for (int box = 0; box < LockBoxCount; ++box) {
        const uint8_t* byte = m_settings.GetLockByte(kLockBoxes[box].byte, s, 0);
        // Visibility is set before the FIR box tests isHidden below. That test also works while
        // the constructor runs, when isVisible would still be false because the dialog is not
        // shown yet.
        if (box == BandGain)
            m_locks[box]->setVisible(byte != nullptr);
        m_locks[box]->setChecked(byte && IsLoadedChecked(*byte, kLockBoxes[box].bit));
    }
    // One of the two shares the place; band gain wins where both exist.
    m_fir->setVisible(m_settings.GetFirLockWord() != nullptr && m_locks[BandGain]->isHidden());
}

// With a link mask of 0x05 only output indexes 0 and 2 are written; the selected output is no
// exception and needs its own bit in the mask. Clearing 0x04 in a byte of 0x07 leaves 0x03, so
// neighbouring flags survive.
void CLockedSettingsDlg::ApplyToLinked(ELockByte kind, int band, uint8_t bit, bool on)
{
    const int outputs = std::min(m_settings.GetNumOutputs(), kOutputs);
    const uint8_t links = m_settings.GetLinkMask(m_selectedOutput);
    for (int k = 0; k < outputs; ++k) {
        if (!((links >> k) & 1u))
            continue;
        if (uint8_t* byte = m_settings.GetLockByte(kind, k, band))
            *byte = on ? static_cast<uint8_t>(*byte | bit) : static_cast<uint8_t>(*byte & ~bit);
    }
}

void CLockedSettingsDlg::OnLockPeqBand(int band)
{
    if (band < 0 || band >= kBands)
        return;
    // Qt has already flipped the box when clicked arrives, so this is the new state.
    const bool on = m_bands[band]->isChecked();
    ApplyToLinked(ELockByte::Band, band, kLockBit, on);
    m_bands[band]->setChecked(on);
}

void CLockedSettingsDlg::OnLockBox(ELockBox box)
{
    const bool on = m_locks[box]->isChecked();
    ApplyToLinked(kLockBoxes[box].byte, 0, kLockBoxes[box].bit, on);
    m_locks[box]->setChecked(on);
}

// The warning appears only when the lock is being switched on, and it does not stop it: the bit is
// written once the message box returns.
void CLockedSettingsDlg::OnLockMute()
{
    if (m_locks[Mute]->isChecked()) {
        SMessageBox box;
        box.text = L"Disabling mutes may cause problems if presets are recalled with mutes on";
        ShowMessageBox(box);
    }
    OnLockBox(Mute);
}

void CLockedSettingsDlg::OnLockAllFirFilters()
{
    if (uint32_t* word = m_settings.GetFirLockWord())
        *word = m_fir->isChecked() ? (*word | kFirLockBit) : (*word & ~kFirLockBit);
}

// Covers the PEQ bands alone; the limiter, delay and other boxes keep their state. The bytes are
// written first and the boxes then reloaded from them.
void CLockedSettingsDlg::OnSelectAll()
{
    const int bands = std::min(m_settings.GetNumBands(), kBands);
    for (int b = 0; b < bands; ++b)
        ApplyToLinked(ELockByte::Band, b, kLockBit, true);
    LoadBoxes();
}

void CLockedSettingsDlg::OnSelectNone()
{
    const int bands = std::min(m_settings.GetNumBands(), kBands);
    for (int b = 0; b < bands; ++b)
        ApplyToLinked(ELockByte::Band, b, kLockBit, false);
    LoadBoxes();
}

// An empty password leaves the dialog open and m_password unchanged.
void CLockedSettingsDlg::OnBnClickedSave()
{
    std::string password;
    AssignUtf8FromCString(password, m_passwordEdit->text().toStdWString());
    if (password.empty()) {
        SMessageBox box;
        box.text = L"Can't save locked settings without a password";
        ShowMessageBox(box);
        return;
    }
    m_password = std::move(password);
    m_dialog->done(QDialog::Accepted);
}

// Reports the rejection only; bits changed so far stay in the working copies.
void CLockedSettingsDlg::OnCancel()
{
    m_dialog->done(QDialog::Rejected);
}
