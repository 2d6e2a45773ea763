#pragma once
#include <functional>

#include "platform/CString.h"

// Modal message boxes. A test installs a hook that answers in place of the
// user, and nothing is shown while it is set.
enum class EMessageBoxIcon { Warning, Question };
enum class EMessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel };

// What a box answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct SMessageBox {
    CString text;
    CString caption; // empty: the program's name
    EMessageBoxIcon icon = EMessageBoxIcon::Warning;
    EMessageBoxButtons buttons = EMessageBoxButtons::Ok;
};

// User-interface thread. Closing the box otherwise than with a button
// answers Cancel, No for Yes/No, OK for OK alone.
int ShowMessageBox(const SMessageBox& box);

using MessageBoxHook = std::function<int(const SMessageBox&)>;
// Returns the hook that was set before; an empty hook shows boxes again.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
