/*
 * Runs a firmware upgrade from file choice to completion. OnLoadFirmware checks the file's header
 * and version, asks the user, starts the upload and sets the watchdog; from then on the device's
 * messages arrive through m_window and move the bar. The run ends in one of three ways: full
 * progress accepts the dialog, while a refusal or a stall goes through Abort and rejects it.
 * Closing is switched off from the start of the upload until one of these ends.
 */
#include "shell/KoraLoadFirmwareDlg.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/system/Device.h"
#include "core/system/MainWindowMessages.h"
#include "shell/DialogControls.h"

namespace {

// Shared by all instances; while it is empty, ChooseFile opens the real file dialog.
CKoraLoadFirmwareDlg::FileChooser g_fileChooser;

void Warn(const wchar_t* text)
{
    SMessageBox box;
    box.text = text;
    ShowMessageBox(box);
}

bool ChooseFile(CString& path)
{
    if (g_fileChooser)
        return g_fileChooser(path);
    QFileDialog dialog(nullptr, QStringLiteral("Select Firmware File"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Firmware Files (*.bin)"), QStringLiteral("All Files (*.*)")});
    dialog.setDefaultSuffix(QStringLiteral("bin"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().front().toStdWString();
    return true;
}

} // namespace

// Hands back the previous chooser so that the caller can restore it afterwards.
CKoraLoadFirmwareDlg::FileChooser CKoraLoadFirmwareDlg::SetFileChooser(FileChooser chooser)
{
    FileChooser previous = std::move(g_fileChooser);
    g_fileChooser = std::move(chooser);
    return previous;
}

std::optional<uint32_t> CKoraLoadFirmwareDlg::ReadHeaderVersion(const uint8_t* header, std::size_t length,
                                                                EFirmwareHeader rule)
{
    const uint32_t version = CFirmwareRecords::VersionOfHeader(header, length, rule);
    // A version of 0 stands for a header that was not accepted, so it becomes an empty result.
    return version == 0 ? std::nullopt : std::optional<uint32_t>(version);
}

CKoraLoadFirmwareDlg::CKoraLoadFirmwareDlg(CDevice& device, const CString& path, EFirmwareHeader header)
    : m_device(device), m_path(path), m_header(header), m_dialog(std::make_unique<CGuardedDialog>())
{
    m_dialog->setObjectName(ControlName(316));
    m_dialog->setWindowTitle(QStringLiteral("Upgrade Firmware"));
    auto* layout = new QVBoxLayout(m_dialog.get());
    auto* row = new QHBoxLayout;
    m_label = new QLabel(QStringLiteral("Firmware File"));
    m_label->setObjectName(ControlName(1179));
    row->addWidget(m_label);
    // Filled even when OnInitDialog hides it, because OnLoadFirmware takes the path from this
    // field and not from m_path.
    m_pathEdit = new QLineEdit(QString::fromStdWString(path));
    m_pathEdit->setObjectName(ControlName(1005));
    row->addWidget(m_pathEdit);
    m_select = AddButton(row, 1001, "Select");
    layout->addLayout(row);
    m_bar = new QProgressBar;
    m_bar->setObjectName(ControlName(1008));
    layout->addWidget(m_bar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_load = AddButton(buttons, 1004, "Load Firmware");
    layout->addLayout(buttons);
    QObject::connect(m_select, &QPushButton::clicked, m_dialog.get(), [this] { OnSelectFile(); });
    QObject::connect(m_load, &QPushButton::clicked, m_dialog.get(), [this] { OnLoadFirmware(); });
    m_window = std::make_unique<CDeviceProgressWindow>(
        *m_dialog,
        [this](uint32_t message, uintptr_t wParam) -> intptr_t {
            if (message == UWM_FIRMWARE_FAILED) {
                // Stopped before Abort opens its message box, so that the watchdog can't report a
                // stall for an upload that has already ended.
                m_window->Watch(nullptr);
                Abort(L"The device refused the firmware. Aborting.");
                return 1;
            }
            return message == UWM_FIRMWARE_PROGRESS ? OnFirmwareProgress(wParam) : 0;
        },
        [this] { OnStalled(); });
    m_device.AttachFirmwareWindow(m_window.get());
    OnInitDialog();
}

CKoraLoadFirmwareDlg::~CKoraLoadFirmwareDlg()
{
    // Detached before the members are destroyed, so the device is not left with a pointer to a
    // window that is gone.
    m_device.AttachFirmwareWindow(nullptr);
}

QDialog* CKoraLoadFirmwareDlg::GetDialog() const
{
    return m_dialog.get();
}

bool CKoraLoadFirmwareDlg::IsCloseEnabled() const
{
    return m_dialog->IsCloseEnabled();
}

void CKoraLoadFirmwareDlg::OnInitDialog()
{
    m_bar->setRange(0, kComplete);
    // A path given by the caller is fixed, so the controls for choosing one are hidden. Without
    // one the file chooser opens right away, still inside the constructor.
    if (!m_path.empty()) {
        m_label->hide();
        m_pathEdit->hide();
        m_select->hide();
    } else {
        OnSelectFile();
    }
}

void CKoraLoadFirmwareDlg::OnSelectFile()
{
    CString chosen;
    if (ChooseFile(chosen))
        m_pathEdit->setText(QString::fromStdWString(chosen));
}

void CKoraLoadFirmwareDlg::OnLoadFirmware()
{
    const CString path = m_pathEdit->text().toStdWString();
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    if (path.empty() || !file) {
        Warn(L"Error opening firmware file. Aborting.");
        return;
    }
    std::array<uint8_t, kHeaderSize> header{};
    file.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    // A file shorter than the header gives a smaller count here, and the check gets that real
    // length rather than the zero-filled rest.
    const std::size_t length = static_cast<std::size_t>(file.gcount());
    file.close();
    const std::optional<uint32_t> version = ReadHeaderVersion(header.data(), length, m_header);
    if (!version) {
        Warn(L"Firmware file is does not contain correct signature. Aborting.");
        return;
    }
    const uint32_t current = m_device.GetFirmwareVersion();
    // The file must be strictly newer: with version 5 in the device, a file of 5 or 4 is refused
    // and 6 goes on. A device version of 0 is refused as well.
    if (current == 0 || current >= *version) {
        Warn(L"Firmware file version invalid. Aborting.");
        return;
    }
    SMessageBox question;
    question.text = L"Don't touch ANYTHING while firmware is loading. Are you sure you want to continue?";
    question.buttons = EMessageBoxButtons::YesNo;
    if (ShowMessageBox(question) != IDYES)
        return;
    // Set before the upload starts, so it can't be started twice or left by closing the dialog.
    SetBusy(true);
    if (!m_device.UpgradeFirmware(path)) {
        // Another file may be chosen: the device never started.
        SetBusy(false);
        Warn(L"Error : Wrong firmware file? Aborting.");
        return;
    }
    m_window->Watch(&m_device);
}

void CKoraLoadFirmwareDlg::SetBusy(bool busy)
{
    m_load->setEnabled(!busy);
    m_dialog->SetCloseEnabled(!busy);
}

intptr_t CKoraLoadFirmwareDlg::OnFirmwareProgress(uintptr_t progress)
{
    // The bar is clamped to its range, so 2500 fills a quarter and 12000 fills it whole.
    // Completion needs exactly kComplete.
    m_bar->setValue(static_cast<int>(std::min<uintptr_t>(progress, kComplete)));
    if (progress == kComplete && !m_completeShown) {
        // Set before the message box, whose event loop may deliver the same progress again; the
        // flag keeps a second completion from running.
        m_completeShown = true;
        m_window->Watch(nullptr);
        Warn(L"Firmware load complete. Now reboot the device.");
        m_dialog->SetCloseEnabled(true);
        m_dialog->done(QDialog::Accepted);
    }
    return 1;
}

void CKoraLoadFirmwareDlg::OnStalled()
{
    Abort(L"The device stopped reporting progress. Aborting.");
}

void CKoraLoadFirmwareDlg::Abort(const wchar_t* text)
{
    // Close is allowed again before the user is told, and m_completeShown is left as it is, so
    // IsComplete stays false for an upload that didn't finish.
    SetBusy(false);
    Warn(text);
    m_dialog->done(QDialog::Rejected);
}
