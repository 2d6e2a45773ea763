#include "shell/TestControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include "controls/BaseControlPanel.h"
#include "controls/MainView.h"
#include "core/system/Core.h"
#include "core/system/Rack.h"
#include "platform/MessageBox.h"
#include "platform/QtHostWindow.h"
#include "shell/MainDlg.h"

CTestControl::CTestControl(CMainDlg& window, CCore& core) : m_window(window), m_core(core)
{
    const QStringList fds = qEnvironmentVariable("QV_TEST_CONTROL").split(QLatin1Char(':'));
    if (fds.size() != 2)
        return;
    bool inOk = false, outOk = false;
    const int in = fds[0].toInt(&inOk);
    const int out = fds[1].toInt(&outOk);
    if (!inOk || !outOk || in < 0 || out < 0)
        return;
    m_in = in;
    m_out = out;
    SetMessageBoxHook([this](const SMessageBox& box) {
        m_boxes << QString::fromStdWString(box.text);
        switch (box.buttons) {
        case EMessageBoxButtons::YesNo:
        case EMessageBoxButtons::YesNoCancel:
            return IDNO;
        default:
            return IDOK;
        }
    });
    m_notifier = std::make_unique<QSocketNotifier>(m_in, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
}

CTestControl::~CTestControl()
{
    if (IsActive())
        SetMessageBoxHook({});
}

void CTestControl::OnReadable()
{
    char buffer[4096];
    const ssize_t got = read(m_in, buffer, sizeof buffer);
    if (got <= 0) {
        m_notifier->setEnabled(false);
        return;
    }
    m_pending.append(buffer, static_cast<int>(got));
    int end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString request = QString::fromUtf8(m_pending.left(end)).trimmed();
        m_pending.remove(0, end + 1);
        const QByteArray answer = Answer(request).toUtf8() + '\n';
        for (qsizetype at = 0; at < answer.size();) {
            const ssize_t written = write(m_out, answer.constData() + at, static_cast<size_t>(answer.size() - at));
            if (written <= 0)
                break;
            at += written;
        }
    }
}

QString CTestControl::Answer(const QString& request)
{
    const QStringList words = request.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("unknown");
    if (words[0] == QLatin1String("command") && words.size() == 2) {
        const uint32_t id = words[1].toUInt();
        if (!m_window.IsCommandEnabled(id))
            return QStringLiteral("refused");
        // Run from the event loop, not from here: a command that opens a
        // modal dialog must leave the pipe free for the press that ends it.
        QTimer::singleShot(0, &m_window, [this, id] { m_window.RunCommand(id); });
        return QStringLiteral("ok");
    }
    if (words[0] == QLatin1String("press") && words.size() == 2) {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* button = dialog ? dialog->findChild<QAbstractButton*>(words[1]) : nullptr;
        if (!button || !button->isEnabled())
            return QStringLiteral("missing");
        button->click();
        return QStringLiteral("ok");
    }
    if (words[0] == QLatin1String("panel") && words.size() == 2) {
        bool number = false;
        const int index = words[1].toInt(&number);
        if (!number || index < 0 || static_cast<std::size_t>(index) >= m_core.GetDevices().size())
            return QStringLiteral("missing");
        const int id = m_core.GetDevices()[static_cast<std::size_t>(index)]->GetId();
        // The device is looked up again: it may have gone by then.
        QTimer::singleShot(0, &m_window, [this, id] {
            if (CDevice* device = m_core.FindDeviceById(id))
                device->ShowControlPanel();
        });
        return QStringLiteral("ok");
    }
    if (words[0] == QLatin1String("state"))
        return State();
    if (words[0] == QLatin1String("grab") && words.size() == 3) {
        CMainView* view = words[1] == QLatin1String("left")    ? m_window.GetLeftPane()
                          : words[1] == QLatin1String("right") ? m_window.GetRightPane()
                                                               : m_window.GetToolbarView();
        const bool saved = platform::FrameWidget(view->GetWindow())->grab().save(words[2], "PNG");
        return saved ? QStringLiteral("ok") : QStringLiteral("failed");
    }
    return QStringLiteral("unknown");
}

QString CTestControl::State() const
{
    QJsonObject state;
    state[QStringLiteral("title")] = m_window.windowTitle();
    state[QStringLiteral("modified")] = m_core.IsModified();
    state[QStringLiteral("online")] = m_core.IsOnline();
    QJsonArray racks;
    for (const auto& rack : m_core.GetRacks())
        racks.append(QString::fromStdString(rack->GetName()));
    state[QStringLiteral("racks")] = racks;
    state[QStringLiteral("devices")] = static_cast<int>(m_core.GetDevices().size());
    // What the sidebar's racks hold, with each device's connection.
    QJsonArray sidebar;
    for (const auto& rack : m_core.GetRacks()) {
        QJsonArray devices;
        for (const CDevice* device : rack->GetDevices()) {
            QJsonObject entry;
            entry[QStringLiteral("name")] = QString::fromStdString(device->GetName());
            entry[QStringLiteral("connected")] = device->IsConnected();
            devices.append(entry);
        }
        QJsonObject entry;
        entry[QStringLiteral("rack")] = QString::fromStdString(rack->GetName());
        entry[QStringLiteral("devices")] = devices;
        sidebar.append(entry);
    }
    state[QStringLiteral("sidebar")] = sidebar;
    QJsonArray windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            windows.append(widget->windowTitle());
    }
    state[QStringLiteral("windows")] = windows;
    auto shown = [](CMainView* view) {
        CBaseControlPanel* panel = view ? view->GetPanel() : nullptr;
        return panel ? QString::fromStdString(panel->GetPanelName()) : QString();
    };
    state[QStringLiteral("left")] = shown(m_window.GetLeftPane());
    state[QStringLiteral("right")] = shown(m_window.GetRightPane());
    state[QStringLiteral("toolbar")] = shown(m_window.GetToolbarView());
    state[QStringLiteral("boxes")] = QJsonArray::fromStringList(m_boxes);
    return QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact));
}
