#pragma once
// Finding a dialog's controls by their ids and answering its modal run.
#include <QAbstractButton>
#include <QDialog>
#include <functional>

#include <gtest/gtest.h>

#include "shell/ModalDialogHook.h"

template <class T>
T* FindControl(QDialog* dialog, int id)
{
    T* control = dialog->findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

inline void ClickControl(QDialog* dialog, int id)
{
    FindControl<QAbstractButton>(dialog, id)->click();
}

// While it lives, a modal run of the dialog runs `act` in place of the user
// and answers with the result the dialog was left with.
template <class Dialog>
class CScopedModalAnswer
{
public:
    explicit CScopedModalAnswer(std::function<void(Dialog&)> act)
    {
        m_previous = CModalDialogHook<Dialog>::Set([act, this](Dialog& dialog) {
            ++runs;
            act(dialog);
            return DialogResult(*dialog.GetDialog());
        });
    }
    ~CScopedModalAnswer() { CModalDialogHook<Dialog>::Set(m_previous); }
    int runs = 0;

private:
    typename CModalDialogHook<Dialog>::Hook m_previous;
};
