#pragma once
#include <functional>
#include <utility>

#include <QDialog>

#include "platform/MessageBox.h"

// The modal run of a dialog built in code. While a test's hook is set it runs
// in place of the modal loop on the filled dialog and its answer is the
// result; nothing is shown.
template <class Dialog>
class CModalDialogHook
{
public:
    using Hook = std::function<int(Dialog&)>;

    // Returns the hook that was set before.
    static Hook Set(Hook hook)
    {
        Hook previous = std::move(Slot());
        Slot() = std::move(hook);
        return previous;
    }

    static int Run(Dialog& dialog, QDialog& window)
    {
        if (Slot())
            return Slot()(dialog);
        return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    }

private:
    static Hook& Slot()
    {
        static Hook hook;
        return hook;
    }
};

// The result a hook answers after it pressed the dialog's buttons.
inline int DialogResult(const QDialog& window)
{
    return window.result() == QDialog::Accepted ? IDOK : IDCANCEL;
}
