#pragma once
// The file dialog answers with a given path and keeps what it was asked.
#include <vector>

#include "platform/FileDialog.h"

class CFileDialogAnswer
{
public:
    explicit CFileDialogAnswer(CString path)
    {
        m_previous = SetFileDialogHook([this, path](const SFileDialog& dialog) {
            asked.push_back(dialog);
            return path;
        });
    }
    ~CFileDialogAnswer() { SetFileDialogHook(m_previous); }
    CFileDialogAnswer(const CFileDialogAnswer&) = delete;
    CFileDialogAnswer& operator=(const CFileDialogAnswer&) = delete;

    std::vector<SFileDialog> asked;

private:
    FileDialogHook m_previous;
};
