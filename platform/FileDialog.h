#pragma once
#include <functional>

#include "platform/CString.h"

// Modal file dialogs. A test installs a hook that answers in place of the
// user, and nothing is shown while it is set.
struct SFileDialog {
    bool save = false; // a save dialog asks before overwriting
    CString title;
    CString filterName;    // "Quorvale Control System Files"
    CString filterPattern; // "*.qsy"
    CString defaultSuffix; // "qsy": added to a name typed without one
    CString folder;        // where it starts; empty: the user's documents
};

// The user's documents folder, or the home folder while there is none.
CString DocumentsFolder();

// User-interface thread. The chosen path, or empty when cancelled.
CString ShowFileDialog(const SFileDialog& dialog);

using FileDialogHook = std::function<CString(const SFileDialog&)>;
// Returns the hook that was set before; an empty hook shows dialogs again.
FileDialogHook SetFileDialogHook(FileDialogHook hook);

// Opens a document with the desktop's application for it; false when it
// cannot. A test's hook answers instead.
bool OpenDocument(const CString& path);
using OpenDocumentHook = std::function<bool(const CString&)>;
OpenDocumentHook SetOpenDocumentHook(OpenDocumentHook hook);
