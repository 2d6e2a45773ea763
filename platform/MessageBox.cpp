/*
 * Shows a modal Qt box and translates its result into the ID constants; while a hook is set, the
 * hook's return value is the answer and no Qt object is made. The hook is one unguarded global, so
 * replacing it must not overlap a call that shows a box.
 */
#include "platform/MessageBox.h"

#include <QMessageBox>

namespace {

MessageBoxHook g_hook;

const QString kProgramName = QStringLiteral("Quorvale Control");

} // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    // A moved-from std::function is in an unspecified state, so the slot is assigned before
    // anything can test it.
    MessageBoxHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

int ShowMessageBox(const SMessageBox& box)
{
    if (g_hook)
        return g_hook(box);
    QMessageBox message(box.icon == EMessageBoxIcon::Question ? QMessageBox::Question : QMessageBox::Warning,
                        box.caption.empty() ? kProgramName : QString::fromStdWString(box.caption),
                        QString::fromStdWString(box.text));
    // Used when exec() returns none of the four buttons below: YesNo then gives IDNO, while Ok
    // alone keeps IDOK.
    int escapeAnswer = IDOK;
    switch (box.buttons) {
    case EMessageBoxButtons::Ok:
        message.setStandardButtons(QMessageBox::Ok);
        break;
    case EMessageBoxButtons::OkCancel:
        message.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        escapeAnswer = IDCANCEL;
        break;
    case EMessageBoxButtons::YesNo:
        message.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        escapeAnswer = IDNO;
        break;
    case EMessageBoxButtons::YesNoCancel:
        message.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        escapeAnswer = IDCANCEL;
        break;
    }
    switch (message.exec()) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return escapeAnswer;
    }
}
