#pragma once
// The steps every family's file commands share: the file dialog, and an
// archive written whole through a temporary name.
#include <string_view>

#include "core/codec/WholeFile.h"
#include "core/codec/XPArchive.h"
#include "platform/FileDialog.h"

// The chosen path, empty when the user cancelled.
inline CString AskFile(bool save, const wchar_t* title, const wchar_t* filter, const wchar_t* pattern,
                       const wchar_t* extension)
{
    SFileDialog dialog;
    dialog.save = save;
    dialog.title = title;
    dialog.filterName = filter;
    dialog.filterPattern = pattern;
    dialog.defaultSuffix = extension;
    return ShowFileDialog(dialog);
}

// False when the archive failed or the file could not be replaced; what
// stood there before is then left as it was.
inline bool WriteArchive(const CString& path, const CXPArchive& ar)
{
    const std::string_view bytes = ar.GetWrittenBytes();
    return ar.IsGood() && ReplaceFileContents(path, bytes.data(), bytes.size());
}
