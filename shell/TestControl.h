#pragma once
// A way for a test to drive the real program: given the numbers of an
// inherited pipe pair in QV_TEST_CONTROL ("in:out"), it reads one request a
// line and answers one line each. Without it, or when either descriptor is
// not a pipe, it does nothing: no socket can reach it.
//   command <id>    run a command as its menu item does, from the event loop:
//                   "ok" or, while it is disabled, "refused"
//   set <device> <channel> <object> <parameter> <index> <sub> <value>
//                   change a value as a control does, with its undo step,
//                   from the event loop; the value is read in the address's
//                   kind (text: the rest of the line): "ok", "refused" while
//                   the control would be disabled or locked, "missing" for an
//                   address nobody owns
//   button <device> <command>  click a device's panel button (store 13,
//                   recall 14, delete 15, ...) as the panel does, from the
//                   event loop: "ok", "refused" or "missing"
//   get <device> <channel> <object> <parameter> <index> <sub>
//                   the value as the program holds it: {"kind", "value"}
//   press <id>      press a button of the modal dialog or, without one, of
//                   the one shown modeless dialog that has it: "ok",
//                   "missing" or "ambiguous"
//   text <id> <text>  type into a line of the same dialog, replacing its
//                   text: the same answers
//   saveas <path>, open <path>  run Save As or Open, whose file dialog
//                   answers the path: "ok" or "refused"
//   panel <n>       show the control panel of the system's n-th device (from
//                   0) as a double click on its tile does, from the event
//                   loop: "ok" or "missing"
//   state           the title, flags, windows, what each pane shows and the
//                   racks' devices with their ids, connection and loading
//   grab <pane> <path>  the left, right or toolbar pane as a PNG: "ok" or "failed"
// While it runs, message boxes are answered with their default (OK, No for a
// question) and their texts reported in the state; file dialogs that no
// saveas or open answers are cancelled.
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include "core/codec/ParameterValue.h"
#include "platform/CString.h"

class CMainDlg;
class CCore;
class QSocketNotifier;
class QWidget;

// The two descriptors of the setting when it names them and both are pipes.
std::optional<std::pair<int, int>> TestControlPipes(const QString& setting);

class CTestControl : public QObject
{
public:
    CTestControl(CMainDlg& window, CCore& core);
    ~CTestControl() override;
    bool IsActive() const { return m_in >= 0; }

private:
    void OnReadable();
    QString Answer(const QString& request);
    QString WriteAsControl(const CParameterAddress& address, CParameterValue after);
    QString SetValue(const QStringList& words, const QString& request);
    QString ClickButton(const QStringList& words);
    QString GetValue(const QStringList& words) const;
    QString RunWithFile(uint32_t command, const QString& path);
    QString Press(const QString& name);
    QString Type(const QString& name, const QString& text);
    QString State() const;

    CMainDlg& m_window;
    CCore& m_core;
    int m_in = -1;
    int m_out = -1;
    QByteArray m_pending;
    QStringList m_boxes;
    CString m_filePath; // what the next file dialog answers
    std::unique_ptr<QSocketNotifier> m_notifier;
};
