/*
 * Shows a window for a device found on the network and lets the user either give its address to a
 * placeholder already in the system or add it as a new device. The window is made on the first
 * Show, then hidden and reused. The handlers ask the core for the first found device each time
 * instead of keeping a pointer, because the list can change while the window is open.
 */
#include "shell/MatchDeviceOnlineDlg.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/system/Core.h"
#include "core/system/Device.h"
#include "shell/DialogControls.h"

namespace {

// Shared by all instances. While it is empty, Show shows and raises the window itself.
CMatchDeviceOnlineDlg::WindowShower g_shower;

} // namespace

CMatchDeviceOnlineDlg::CMatchDeviceOnlineDlg(CCore& core, QWidget* owner) : m_core(core), m_owner(owner) {}

CMatchDeviceOnlineDlg::~CMatchDeviceOnlineDlg() = default;

// Returns the previous function so that the caller can put it back later.
CMatchDeviceOnlineDlg::WindowShower CMatchDeviceOnlineDlg::SetWindowShower(WindowShower shower)
{
    WindowShower previous = std::move(g_shower);
    g_shower = std::move(shower);
    return previous;
}

void CMatchDeviceOnlineDlg::CreateWindow()
{
    m_dialog = std::make_unique<QDialog>(m_owner);
    m_dialog->setObjectName(ControlName(333));
    m_dialog->setWindowTitle(QStringLiteral("Match Offline/Online Devices"));
    m_dialog->setModal(false);
    auto* layout = new QVBoxLayout(m_dialog.get());
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Found Device :")));
    m_name = new QLabel;
    m_name->setObjectName(ControlName(1162));
    nameRow->addWidget(m_name, 1);
    layout->addLayout(nameRow);
    layout->addWidget(new QLabel(QStringLiteral("Do you want to send settings from an existing device?")));
    m_list = new QListWidget;
    m_list->setObjectName(ControlName(1000));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list);
    m_sendSettings = AddButton(layout, 1183, "Send Settings");
    layout->addWidget(new QLabel(QStringLiteral("Or create a new device and get the settings from it?")));
    m_createNew = AddButton(layout, 1192, "Create New Device");
    QPushButton* flashId = AddButton(layout, 1163, "Flash ID");
    QObject::connect(m_sendSettings, &QPushButton::clicked, m_dialog.get(), [this] { OnSendSettings(); });
    QObject::connect(m_createNew, &QPushButton::clicked, m_dialog.get(), [this] { OnCreateNewDevice(); });
    QObject::connect(flashId, &QPushButton::clicked, m_dialog.get(), [this] { OnFlashId(); });
    // Escape and the close box end in this signal. Without it the dialog would still count as
    // shown and the timer would not open it again.
    QObject::connect(m_dialog.get(), &QDialog::rejected, m_dialog.get(), [this] { m_shown = false; });
}

// The argument is not used: the contents come from the core's first found device.
void CMatchDeviceOnlineDlg::Show(CDevice&)
{
    m_shown = true;
    if (!m_dialog)
        CreateWindow();
    if (g_shower) {
        g_shower(*m_dialog);
    } else {
        m_dialog->show();
        m_dialog->raise();
    }
    FillFromFoundDevice();
}

void CMatchDeviceOnlineDlg::FillFromFoundDevice()
{
    if (!m_dialog)
        return;
    m_list->clear();
    CDevice* found = m_core.GetFirstFoundDevice();
    if (!found)
        return;
    m_name->setText(QString::fromStdString(found->GetName()));
    std::vector<CDevice*> placeholders;
    // Only placeholders with the found device's model code are offered.
    m_core.GetPlaceholders(found->GetModelCode(), placeholders);
    for (CDevice* placeholder : placeholders) {
        auto* item = new QListWidgetItem(QString::fromStdString(placeholder->GetName()));
        // The id is kept, not the pointer, so a placeholder removed in the meantime is simply not
        // found when the button is pressed.
        item->setData(Qt::UserRole, placeholder->GetId());
        m_list->addItem(item);
    }
    // Preselects the first row so that Send Settings works without a click in the list.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void CMatchDeviceOnlineDlg::OnSendSettings()
{
    CDevice* found = m_core.GetFirstFoundDevice();
    QListWidgetItem* item = m_list ? m_list->currentItem() : nullptr;
    if (!found || !item)
        return;
    CDevice* placeholder = m_core.FindDeviceById(item->data(Qt::UserRole).toInt());
    if (!placeholder)
        return;
    // A copy, because it is needed again after ClearFoundDevices, when the found device may no
    // longer be used.
    const CMacAddress mac = found->GetMac();
    placeholder->SetMac(mac);
    placeholder->SetIpAddress(found->GetIpAddress());
    // The system file keeps the MAC, so the match is an edit of the system.
    m_core.SetModified(true);
    // Offline, only the addresses are stored and no connection is started.
    if (m_core.IsOnline())
        placeholder->Connect(1);
    // Every waiting device goes; those that answer discovery again wait anew.
    m_core.ClearFoundDevices();
    CCore::ReplaceMacInRemoteItems(placeholder->GetId(), mac);
    OnOK();
}

void CMatchDeviceOnlineDlg::OnCreateNewDevice()
{
    // Ownership leaves the core's list before ClearFoundDevices empties it, so the device survives
    // to be added. With nothing found the result is null and the window stays open.
    std::unique_ptr<CDevice> found = m_core.TakeFoundDevice(m_core.GetFirstFoundDevice());
    if (!found)
        return;
    m_core.AddDevice(std::move(found), 0, true);
    m_core.ClearFoundDevices();
    OnOK();
}

void CMatchDeviceOnlineDlg::OnFlashId()
{
    // The window stays open, so the user can identify the unit and then choose.
    if (CDevice* found = m_core.GetFirstFoundDevice())
        m_core.SendFlashId(found->GetIpAddress());
}

void CMatchDeviceOnlineDlg::OnOK()
{
    m_shown = false;
    if (m_dialog)
        m_dialog->hide();
}

void CMatchDeviceOnlineDlg::OnCancel()
{
    m_shown = false;
    if (m_dialog)
        m_dialog->hide();
}
