/*
 * Builds and runs a modal Qt dialog that edits its own copy of the application preferences. The
 * constructor creates the controls, connects the buttons and then fills everything through
 * OnInitDialog, so the dialog is ready before DoModal runs it. Until Save, the controls hold the
 * edits and the copy stays as it was; OnBnClickedOk moves them over in one go and ends the dialog.
 * The caller reads the result with GetPreferences after DoModal returns IDOK. A hook shared by all
 * instances can replace the modal loop.
 */
#include "shell/ApplicationPrefsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "platform/MessageBox.h"

namespace {

// Minutes offered, in combo box order: an entry's index here is its index in the box, which both
// OnInitDialog and OnBnClickedOk rely on.
constexpr std::array<uint32_t, 5> kAutosaveChoices = {1, 2, 5, 10, 20};

CApplicationPrefsDlg::ModalHook g_modalHook;

QString Id(int id)
{
    return QString::number(id);
}

QCheckBox* AddCheckBox(QLayout* layout, int id, const char* text)
{
    auto* box = new QCheckBox(QString::fromUtf8(text));
    box->setObjectName(Id(id));
    layout->addWidget(box);
    return box;
}

// The buttons become children of their own group box, and Qt makes radio buttons exclusive among
// siblings, so the two groups of this dialog do not switch each other off.
QGroupBox* AddRadioGroup(QLayout* layout, const char* title, const std::array<int, 3>& ids,
                         const std::array<const char*, 3>& texts, QRadioButton* (&buttons)[3])
{
    auto* group = new QGroupBox(QString::fromUtf8(title));
    auto* column = new QVBoxLayout(group);
    for (size_t i = 0; i < ids.size(); ++i) {
        buttons[i] = new QRadioButton(QString::fromUtf8(texts[i]));
        buttons[i]->setObjectName(Id(ids[i]));
        column->addWidget(buttons[i]);
    }
    layout->addWidget(group);
    return group;
}

// 0, 1, anything else.
void CheckRadio(QRadioButton* (&buttons)[3], uint32_t value)
{
    buttons[value == 0 ? 0 : value == 1 ? 1 : 2]->setChecked(true);
}

// Inverse of CheckRadio, except that a stored value above 2 comes back as 2.
uint32_t ReadRadio(QRadioButton* (&buttons)[3])
{
    return buttons[0]->isChecked() ? 0 : buttons[1]->isChecked() ? 1 : 2;
}

} // namespace

CApplicationPrefsDlg::CApplicationPrefsDlg(const CAppPreferences& preferences, bool updateAddressSet)
    : m_preferences(preferences), m_updateAddressSet(updateAddressSet), m_dialog(std::make_unique<QDialog>())
{
    m_dialog->setObjectName(Id(326));
    m_dialog->setWindowTitle(QStringLiteral("Application Preferences"));
    auto* layout = new QVBoxLayout(m_dialog.get());
    m_loadLastFile = AddCheckBox(layout, 1015, "Load last file on startup");
    // The row has no parent yet; its widgets get the dialog as parent, and so as owner, when
    // addLayout adds it below.
    auto* autosaveRow = new QHBoxLayout;
    m_autosave = AddCheckBox(autosaveRow, 1016, "Autosave every");
    m_autosaveMinutes = new QComboBox;
    m_autosaveMinutes->setObjectName(Id(1017));
    for (uint32_t minutes : kAutosaveChoices)
        m_autosaveMinutes->addItem(QString::number(minutes));
    autosaveRow->addWidget(m_autosaveMinutes);
    autosaveRow->addWidget(new QLabel(QStringLiteral("minutes")));
    autosaveRow->addStretch();
    layout->addLayout(autosaveRow);
    m_checkForUpdates = AddCheckBox(layout, 1018, "Check for updates automatically");
    m_qAsBandwidth = AddCheckBox(layout, 1019, "Display Filter Q as Bandwidth");
    m_textBoxesAsFaders = AddCheckBox(layout, 1161, "Use text boxes as faders");
    m_showFirControls = AddCheckBox(layout, 1691, "Show FIR configuration controls");
    m_showGlobalMute = AddCheckBox(layout, 1743, "Show Global Mute button");
    // The order of the buttons is the stored value: 0 milliseconds, 1 metres, 2 feet.
    AddRadioGroup(layout, "Delay Units", {1202, 1203, 1204}, {"Milliseconds", "Metres", "Feet"}, m_delayUnits);
    AddRadioGroup(layout, "When going Online", {1020, 1021, 1022},
                  {"Get parameters from the devices on the network", "Send parameters from the file to devices",
                   "Ask"},
                  m_goOnline);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* save = new QPushButton(QStringLiteral("Save"));
    save->setObjectName(Id(IDOK));
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(Id(IDCANCEL));
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The dialog is the context object, so these connections end with it and no lambda outlives
    // the controls it uses.
    QObject::connect(m_autosave, &QCheckBox::clicked, m_dialog.get(), [this] { OnBnClickedAutosave(); });
    QObject::connect(save, &QPushButton::clicked, m_dialog.get(), [this] { OnBnClickedOk(); });
    QObject::connect(cancel, &QPushButton::clicked, m_dialog.get(), [this] { OnBnClickedCancel(); });
    // Must come last, since it writes to every control made above.
    OnInitDialog();
}

// Defined here, where QDialog is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
CApplicationPrefsDlg::~CApplicationPrefsDlg() = default;

CApplicationPrefsDlg::ModalHook CApplicationPrefsDlg::SetModalHook(ModalHook hook)
{
    // A moved-from function has an unspecified state, so the assignment that follows is what makes
    // the hook valid again. Passing an empty hook brings the modal loop back.
    ModalHook previous = std::move(g_modalHook);
    g_modalHook = std::move(hook);
    return previous;
}

int CApplicationPrefsDlg::DoModal()
{
    if (g_modalHook)
        return g_modalHook(*this);
    // Escape or the window's close box also ends in Rejected, and so gives IDCANCEL.
    return m_dialog->exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CApplicationPrefsDlg::OnInitDialog()
{
    m_loadLastFile->setChecked(m_preferences.loadLastFile == 1);
    m_autosave->setChecked(m_preferences.autosaveMinutes != 0);
    // 5 minutes is found at index 2. Zero, meaning autosave is off, and any number not on the list
    // select the first entry.
    const auto choice = std::find(kAutosaveChoices.begin(), kAutosaveChoices.end(), m_preferences.autosaveMinutes);
    m_autosaveMinutes->setCurrentIndex(choice == kAutosaveChoices.end() ? 0
                                                                         : static_cast<int>(choice - kAutosaveChoices.begin()));
    // Set by hand because setChecked does not emit clicked, so OnBnClickedAutosave has not run.
    m_autosaveMinutes->setEnabled(m_autosave->isChecked());
    m_checkForUpdates->setChecked(m_updateAddressSet && m_preferences.checkForUpdates == 1);
    m_checkForUpdates->setEnabled(m_updateAddressSet);
    m_qAsBandwidth->setChecked(m_preferences.qAsBandwidth != 0);
    m_textBoxesAsFaders->setChecked(m_preferences.textBoxesAsFaders != 0);
    m_showFirControls->setChecked(m_preferences.showFirControls != 0);
    m_showGlobalMute->setChecked(m_preferences.showGlobalMute != 0);
    CheckRadio(m_delayUnits, m_preferences.delayUnits);
    CheckRadio(m_goOnline, m_preferences.goOnlineMode);
}

void CApplicationPrefsDlg::OnBnClickedAutosave()
{
    m_autosaveMinutes->setEnabled(m_autosave->isChecked());
}

void CApplicationPrefsDlg::OnBnClickedOk()
{
    m_preferences.loadLastFile = m_loadLastFile->isChecked() ? 1 : 0;
    // Without an address the box was forced off, and reading it would overwrite the user's stored
    // choice with 0.
    if (m_updateAddressSet)
        m_preferences.checkForUpdates = m_checkForUpdates->isChecked() ? 1 : 0;
    m_preferences.qAsBandwidth = m_qAsBandwidth->isChecked() ? 1 : 0;
    m_preferences.textBoxesAsFaders = m_textBoxesAsFaders->isChecked() ? 1 : 0;
    m_preferences.showFirControls = m_showFirControls->isChecked() ? 1 : 0;
    m_preferences.showGlobalMute = m_showGlobalMute->isChecked() ? 1 : 0;
    // Zero stands for off, so the chosen interval is not remembered once autosave is unticked.
    if (!m_autosave->isChecked()) {
        m_preferences.autosaveMinutes = 0;
    } else {
        const int item = m_autosaveMinutes->currentIndex();
        // With no current entry the index is -1, and the earlier minutes stay.
        if (item >= 0 && item < static_cast<int>(kAutosaveChoices.size()))
            m_preferences.autosaveMinutes = kAutosaveChoices[static_cast<size_t>(item)];
    }
    m_preferences.goOnlineMode = ReadRadio(m_goOnline);
    m_preferences.delayUnits = ReadRadio(m_delayUnits);
    m_dialog->done(QDialog::Accepted);
}

void CApplicationPrefsDlg::OnBnClickedCancel()
{
    m_dialog->done(QDialog::Rejected);
}
