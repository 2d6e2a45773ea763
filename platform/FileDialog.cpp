/*
 * Asks for a file or opens a document through Qt, unless a hook is set: then the hook's answer is
 * returned unchanged and Qt shows nothing. The two hooks are separate, and each setter hands back
 * the old one so that a caller can restore it.
 */
#include "platform/FileDialog.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Constructed on the first call, so a hook can be set even while other statics are being
// initialised.
FileDialogHook& FileHook()
{
    static FileDialogHook hook;
    return hook;
}

OpenDocumentHook& OpenHook()
{
    static OpenDocumentHook hook;
    return hook;
}

QString Text(const CString& text) { return QString::fromStdWString(text); }

} // namespace

CString ShowFileDialog(const SFileDialog& dialog)
{
    if (FileHook())
        return FileHook()(dialog);
    QFileDialog box(nullptr, Text(dialog.title));
    box.setAcceptMode(dialog.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(dialog.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt takes the patterns from the parentheses: "Files" and "*.qsy" make "Files (*.qsy)".
    box.setNameFilter(Text(dialog.filterName) + QStringLiteral(" (") + Text(dialog.filterPattern) +
                      QStringLiteral(")"));
    box.setDefaultSuffix(Text(dialog.defaultSuffix));
    box.setDirectory(Text(dialog.folder.empty() ? DocumentsFolder() : dialog.folder));
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return {};
    return box.selectedFiles().front().toStdWString();
}

CString DocumentsFolder()
{
    // Qt may name a folder that does not exist, hence the check.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return (QFileInfo(documents).isDir() ? documents : QDir::homePath()).toStdWString();
}

FileDialogHook SetFileDialogHook(FileDialogHook hook)
{
    FileDialogHook previous = std::move(FileHook());
    FileHook() = std::move(hook);
    return previous;
}

bool OpenDocument(const CString& path)
{
    if (OpenHook())
        return OpenHook()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Text(path)));
}

OpenDocumentHook SetOpenDocumentHook(OpenDocumentHook hook)
{
    OpenDocumentHook previous = std::move(OpenHook());
    OpenHook() = std::move(hook);
    return previous;
}
