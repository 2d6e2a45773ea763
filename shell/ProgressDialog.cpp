/*
 * Shows a transfer as a percentage bar and closes itself at the end or when the reports stop. The
 * constructor attaches a progress window to the device; its messages arrive in OnProgress, which
 * moves the bar and accepts the dialog at 100, while OnStalled tells the user and rejects it.
 */
#include "shell/ProgressDialog.h"

#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/system/Device.h"
#include "core/system/MainWindowMessages.h"
#include "shell/DialogControls.h"

CProgressDialog::CProgressDialog(const CString& title, CDevice* device)
    : m_dialog(std::make_unique<CGuardedDialog>()), m_title(title), m_device(device)
{
    m_dialog->setObjectName(ControlName(332));
    m_dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_dialog->SetCloseEnabled(false);
    auto* layout = new QVBoxLayout(m_dialog.get());
    m_bar = new QProgressBar;
    m_bar->setObjectName(ControlName(1160));
    layout->addWidget(m_bar);
    m_window = std::make_unique<CDeviceProgressWindow>(
        *m_dialog,
        [this](uint32_t message, uintptr_t wParam) -> intptr_t {
            return message == UWM_PROGRESS ? OnProgress(wParam) : 0;
        },
        [this] { OnStalled(); });
    if (m_device)
        m_device->AttachProgressWindow(m_window.get());
    OnInitDialog();
}

CProgressDialog::~CProgressDialog()
{
    // Members are destroyed after this body, so the device lets go of the progress window while it
    // still exists.
    if (m_device)
        m_device->AttachProgressWindow(nullptr);
}

QDialog* CProgressDialog::GetDialog() const
{
    return m_dialog.get();
}

int CProgressDialog::GetProgress() const
{
    return m_bar->value();
}

int CProgressDialog::DoModal()
{
    // The device is watched only during the modal run; without a device this passes null.
    m_window->Watch(m_device);
    const int result = CModalDialogHook<CProgressDialog>::Run(*this, *m_dialog);
    m_window->Watch(nullptr);
    return result;
}

void CProgressDialog::OnInitDialog()
{
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_dialog->setWindowTitle(QString::fromStdWString(m_title));
}

intptr_t CProgressDialog::OnProgress(uintptr_t percent)
{
    // Limited before the cast, so that a huge value cannot turn negative: 130 shows as 100.
    m_bar->setValue(static_cast<int>(std::min<uintptr_t>(percent, 100)));
    if (percent >= 100)
        m_dialog->done(QDialog::Accepted);
    return 1;
}

void CProgressDialog::OnStalled()
{
    SMessageBox box;
    box.text = L"The device stopped reporting progress. Aborting.";
    ShowMessageBox(box);
    m_dialog->done(QDialog::Rejected);
}
