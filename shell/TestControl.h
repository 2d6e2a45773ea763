#pragma once
// A way for a test to drive the real program: given the numbers of an
// inherited pipe pair in QV_TEST_CONTROL ("in:out"), it reads one request a
// line and answers one line each. Without it, it does nothing.
//   command <id>    run a command as its menu item does, from the event loop:
//                   "ok" or, while it is disabled, "refused"
//   press <id>      press a control of the open dialog: "ok" or "missing"
//   panel <n>       show the control panel of the system's n-th device (from
//                   0) as a double click on its tile does, from the event
//                   loop: "ok" or "missing"
//   state           the title, flags, windows, what each pane shows and the
//                   racks' devices with their connection
//   grab <pane> <path>  the left, right or toolbar pane as a PNG: "ok" or "failed"
// While it runs, message boxes are answered with their default (OK, No for a
// question) and their texts reported in the state.
#include <QObject>
#include <QString>
#include <memory>

class CMainDlg;
class CCore;
class QSocketNotifier;

class CTestControl : public QObject
{
public:
    CTestControl(CMainDlg& window, CCore& core);
    ~CTestControl() override;
    bool IsActive() const { return m_in >= 0; }

private:
    void OnReadable();
    QString Answer(const QString& request);
    QString State() const;

    CMainDlg& m_window;
    CCore& m_core;
    int m_in = -1;
    int m_out = -1;
    QByteArray m_pending;
    QStringList m_boxes;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
