/*
 * Lets a test drive the running program through a pair of pipes named in an environment variable.
 * Requests arrive as lines, are split into words and dispatched by their first word, and each gets
 * one line back. Work that may open a dialog or ask the user is queued on the event loop, so its
 * "ok" means accepted, not finished. While active, hooks answer message boxes and file dialogs in
 * the user's place, and the box texts are kept for the state report. Without two valid pipes
 * nothing is hooked and no request is read.
 */
#include "shell/TestControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

#include "controls/BaseControlPanel.h"
#include "controls/MainView.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/WholeFile.h"
#include "core/system/Core.h"
#include "core/system/Rack.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/QtHostWindow.h"
#include "shell/MainCommands.h"
#include "shell/MainDlg.h"

namespace {

// fstat also fails for a descriptor that is not open, so a stale number is turned down like a
// regular file.
bool IsPipe(int fd)
{
    struct stat status {};
    return fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode);
}

// The six numbers of an address from words[first] on; none unless all are.
std::optional<CParameterAddress> AddressOf(const QStringList& words, int first)
{
    // Extra words are allowed here; a caller that wants an exact count checks it itself.
    if (words.size() < first + 6)
        return std::nullopt;
    int32_t field[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        field[i] = words[first + i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return CParameterAddress(field[0], field[1], field[2], field[3], field[4], field[5]);
}

// What follows the first `count` words of the request, spaces kept.
QString RestOf(const QString& request, int count)
{
    // Each round skips the spaces before a word and then the word. Only one separating space is
    // dropped at the end, so with a count of 2 "text name  a b" yields " a b", its second space
    // kept.
    int at = 0;
    for (int word = 0; word < count; ++word) {
        while (at < request.size() && request[at] == QLatin1Char(' '))
            ++at;
        while (at < request.size() && request[at] != QLatin1Char(' '))
            ++at;
    }
    return at < request.size() ? request.mid(at + 1) : QString();
}

} // namespace

// Expects two descriptor numbers with a colon between them, as in "5:6": requests come in on the
// first and answers go out on the second. Both must be open pipes in this process, else there is
// no result.
std::optional<std::pair<int, int>> TestControlPipes(const QString& setting)
{
    const QStringList fds = setting.split(QLatin1Char(':'));
    if (fds.size() != 2)
        return std::nullopt;
    bool inOk = false, outOk = false;
    const int in = fds[0].toInt(&inOk);
    const int out = fds[1].toInt(&outOk);
    if (!inOk || !outOk || in < 0 || out < 0 || !IsPipe(in) || !IsPipe(out))
        return std::nullopt;
    return std::make_pair(in, out);
}

CTestControl::CTestControl(CMainDlg& window, CCore& core) : m_window(window), m_core(core)
{
    const std::optional<std::pair<int, int>> pipes = TestControlPipes(qEnvironmentVariable("QV_TEST_CONTROL"));
    if (!pipes)
        return;
    m_in = pipes->first;
    m_out = pipes->second;
    // Boxes are answered without being shown to anyone: No where the choice is yes or no, OK for
    // the rest, OK/Cancel questions included. The text is noted first, so that the state report
    // can show what was asked.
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
    // The path is handed out once and cleared by the exchange, so a second dialog within the same
    // command gets an empty one.
    SetFileDialogHook([this](const SFileDialog&) { return std::exchange(m_filePath, CString()); });
    m_notifier = std::make_unique<QSocketNotifier>(m_in, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
}

CTestControl::~CTestControl()
{
    // Both hooks capture this object and must not outlive it.
    if (IsActive()) {
        SetMessageBoxHook({});
        SetFileDialogHook({});
    }
}

void CTestControl::OnReadable()
{
    char buffer[4096];
    // One read per activation, which therefore does not block; whatever remains in the pipe
    // activates the notifier again.
    const ssize_t got = read(m_in, buffer, sizeof buffer);
    // A pipe whose writer has closed stays readable, so the notifier would fire without end if
    // left enabled.
    if (got <= 0) {
        m_notifier->setEnabled(false);
        return;
    }
    // A request may arrive in pieces: "sta" waits here until "te" and the newline follow. Several
    // lines in one read are answered in order by the loop below.
    m_pending.append(buffer, static_cast<int>(got));
    int end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString request = QString::fromUtf8(m_pending.left(end)).trimmed();
        // Taken out before it is answered, so an event loop nested inside the answer does not find
        // the same line again.
        m_pending.remove(0, end + 1);
        const QByteArray answer = Answer(request).toUtf8() + '\n';
        // The files the program writes aside (its log) are on disk by the
        // time the test hears from it.
        FinishFileReplacements();
        // A write may take only part of the answer, so it goes on from where the last one stopped.
        // On an error the rest of the answer is dropped.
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
    // A blank line is answered too, which keeps requests and answers paired.
    if (words.isEmpty())
        return QStringLiteral("unknown");
    const QString& verb = words[0];
    if (verb == QLatin1String("command") && words.size() == 2) {
        const uint32_t id = words[1].toUInt();
        // Checked when the request arrives, so that a refusal can be reported; the queued run does
        // not check again.
        if (!m_window.IsCommandEnabled(id))
            return QStringLiteral("refused");
        // Run from the event loop, not from here: a command that opens a
        // modal dialog must leave the pipe free for the press that ends it.
        QTimer::singleShot(0, &m_window, [this, id] { m_window.RunCommand(id); });
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("set") && words.size() >= 7)
        return SetValue(words, request);
    if (verb == QLatin1String("button") && words.size() == 3)
        return ClickButton(words);
    if (verb == QLatin1String("get") && words.size() == 7)
        return GetValue(words);
    if (verb == QLatin1String("press") && words.size() == 2)
        return Press(words[1]);
    if (verb == QLatin1String("text") && words.size() >= 2)
        return Type(words[1], RestOf(request, 2));
    // The path is everything after the verb, so it may contain spaces.
    if ((verb == QLatin1String("saveas") || verb == QLatin1String("open")) && words.size() >= 2)
        return RunWithFile(verb == QLatin1String("open") ? kCmdFileOpen : kCmdSaveAs, RestOf(request, 1));
    if (verb == QLatin1String("panel") && words.size() == 2) {
        bool number = false;
        const int index = words[1].toInt(&number);
        // The index counts the core's devices from 0, not those of one rack. What is queued is the
        // device's id, because neither index nor pointer need still hold when the call runs.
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
    if (verb == QLatin1String("state"))
        return State();
    if (verb == QLatin1String("grab") && words.size() == 3) {
        // Any word other than left or right means the toolbar.
        CMainView* view = words[1] == QLatin1String("left")    ? m_window.GetLeftPane()
                          : words[1] == QLatin1String("right") ? m_window.GetRightPane()
                                                               : m_window.GetToolbarView();
        // The file name is a single word here, so unlike the path of open and saveas it cannot
        // contain spaces.
        const bool saved = platform::FrameWidget(view->GetWindow())->grab().save(words[2], "PNG");
        return saved ? QStringLiteral("ok") : QStringLiteral("failed");
    }
    return QStringLiteral("unknown");
}

// A control's road: nothing while it would be disabled or locked; the value
// as it was becomes the undo step, then the core takes the change. The write
// runs from the event loop, as a control's does, since it may ask the user.
QString CTestControl::WriteAsControl(const CParameterAddress& address, CParameterValue after)
{
    CParameterRouter& router = m_core;
    if (!router.IsParameterEnabled(address) || router.IsParameterLocked(address))
        return QStringLiteral("refused");
    // Read when the request arrives and not when the write runs. Both values are given the
    // requested address, so that undo and change aim at the same parameter.
    CParameterValue before = router.GetParameterValue(address);
    before.address = address;
    after.address = address;
    QTimer::singleShot(0, &m_window, [this, before, after] {
        // The undo step goes in before the change, holding the old value captured by copy.
        m_core.PushUndo(std::make_unique<CUndoRedoObject>(before));
        std::vector<CRectangle> rects;
        static_cast<CParameterRouter&>(m_core).SetParameterValue(after, rects, nullptr, true, false, true);
    });
    return QStringLiteral("ok");
}

// The value is read in the kind the address holds now.
QString CTestControl::SetValue(const QStringList& words, const QString& request)
{
    const std::optional<CParameterAddress> address = AddressOf(words, 1);
    if (!address)
        return QStringLiteral("unknown");
    // The current value serves as the template: its kind decides how the request is read, and an
    // address that holds nothing is reported as missing.
    CParameterValue value = static_cast<CParameterRouter&>(m_core).GetParameterValue(*address);
    if (value.kind == ValueKind::None)
        return QStringLiteral("missing");
    if (value.kind == ValueKind::Text) {
        // The text starts after seven words, the verb and the six address numbers, and keeps its
        // inner spaces.
        value.text = RestOf(request, 7).toStdString();
    } else {
        bool ok = false;
        const int32_t number = words[7].toInt(&ok);
        if (!ok || words.size() != 8)
            return QStringLiteral("unknown");
        (value.kind == ValueKind::Level ? value.level : value.value) = number;
    }
    return WriteAsControl(*address, value);
}

// A panel's button flips its on/off value.
QString CTestControl::ClickButton(const QStringList& words)
{
    bool deviceOk = false, commandOk = false;
    const int32_t device = words[1].toInt(&deviceOk);
    const int32_t command = words[2].toInt(&commandOk);
    if (!deviceOk || !commandOk)
        return QStringLiteral("unknown");
    if (!m_core.FindDeviceById(device))
        return QStringLiteral("missing");
    const CParameterAddress address(device, kDeviceLevelChannel, 0, command, 0, 0);
    // Only a value of exactly 1 counts as on and becomes 0; anything else becomes 1.
    const CParameterValue before = static_cast<CParameterRouter&>(m_core).GetParameterValue(address);
    return WriteAsControl(address, CParameterValue(address, before.value == 1 ? 0 : 1, ValueKind::OnOff));
}

// Answers with the kind beside the value, so the test can tell text, level and plain number apart.
// Unlike SetValue it does not report an address without a value as missing; the kind shows it.
QString CTestControl::GetValue(const QStringList& words) const
{
    const std::optional<CParameterAddress> address = AddressOf(words, 1);
    if (!address)
        return QStringLiteral("unknown");
    const CParameterValue value = static_cast<CParameterRouter&>(m_core).GetParameterValue(*address);
    QJsonObject answer;
    answer[QStringLiteral("kind")] = value.kind;
    if (value.kind == ValueKind::Text)
        answer[QStringLiteral("value")] = QString::fromStdString(value.text);
    else
        answer[QStringLiteral("value")] = value.kind == ValueKind::Level ? value.level : value.value;
    return QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

// The command itself runs, from the event loop; only its file dialog is
// answered. A path the command did not ask for is not kept for a later one.
QString CTestControl::RunWithFile(uint32_t command, const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("unknown");
    if (!m_window.IsCommandEnabled(command))
        return QStringLiteral("refused");
    // The path is set inside the queued call, just before its command, so a command queued earlier
    // cannot use it up. Clearing it afterwards covers a command that opened no file dialog.
    QTimer::singleShot(0, &m_window, [this, command, file = Utf8ToCString(path.toStdString())] {
        m_filePath = file;
        m_window.RunCommand(command);
        m_filePath.clear();
    });
    return QStringLiteral("ok");
}

namespace {

// The control of that name in the modal dialog or, without one, in the one
// shown modeless window (the main window aside) that has it.
template <class Control>
QString FindInDialogs(const QString& name, const QWidget* mainWindow, Control*& found)
{
    found = nullptr;
    // A modal dialog blocks the other windows, so while one is open only its own controls can be
    // found. The name is the Qt object name, which the dialogs set through ControlName.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        found = modal->findChild<Control*>(name);
    } else {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window == mainWindow || !window->isVisible())
                continue;
            if (Control* control = window->findChild<Control*>(name)) {
                // Two windows with a control of that name leave no way to choose, so neither is
                // used. Callers look at the returned text before they touch the pointer.
                if (found)
                    return QStringLiteral("ambiguous");
                found = control;
            }
        }
    }
    // A disabled control counts as missing, since a user could not operate it either. An empty
    // text means that the control was found.
    return found && found->isEnabled() ? QString() : QStringLiteral("missing");
}

} // namespace

QString CTestControl::Press(const QString& name)
{
    QAbstractButton* button = nullptr;
    const QString failed = FindInDialogs(name, &m_window, button);
    if (!failed.isEmpty())
        return failed;
    // The button's handlers run inside this call, so the answer goes out after they have returned.
    button->click();
    return QStringLiteral("ok");
}

// As typed: the line's validator and length hold, and its edit signals fire.
QString CTestControl::Type(const QString& name, const QString& text)
{
    QLineEdit* line = nullptr;
    const QString failed = FindInDialogs(name, &m_window, line);
    if (!failed.isEmpty())
        return failed;
    // Read-only holds back the user's typing but not insert, so it has to be checked here.
    if (line->isReadOnly())
        return QStringLiteral("missing");
    // With everything selected, insert replaces the old text instead of adding to it.
    line->selectAll();
    line->insert(text);
    return QStringLiteral("ok");
}

// Collects what a test can compare into one JSON object. The compact form has no line breaks and
// JSON escapes those inside strings, so the answer stays one line, as the protocol needs.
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
    // Counts the core's devices, whether or not a rack holds them; the sidebar entries below list
    // only those in racks.
    state[QStringLiteral("devices")] = static_cast<int>(m_core.GetDevices().size());
    // What the sidebar's racks hold, with each device's connection.
    QJsonArray sidebar;
    for (const auto& rack : m_core.GetRacks()) {
        QJsonArray devices;
        for (const CDevice* device : rack->GetDevices()) {
            QJsonObject entry;
            entry[QStringLiteral("id")] = device->GetId();
            entry[QStringLiteral("name")] = QString::fromStdString(device->GetName());
            entry[QStringLiteral("connected")] = device->IsConnected();
            entry[QStringLiteral("loading")] = device->IsLoading();
            devices.append(entry);
        }
        QJsonObject entry;
        entry[QStringLiteral("rack")] = QString::fromStdString(rack->GetName());
        entry[QStringLiteral("devices")] = devices;
        sidebar.append(entry);
    }
    state[QStringLiteral("sidebar")] = sidebar;
    QJsonArray windows;
    // The main window is included here, unlike in the search for dialog controls.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            windows.append(widget->windowTitle());
    }
    state[QStringLiteral("windows")] = windows;
    // A pane without a view or without a panel gives an empty name instead of failing.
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
