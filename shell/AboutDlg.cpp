/*
 * Builds the About dialog and finds the program's own files on disk. The constructor fills a grid
 * with read-only fields and loads the credits through FindProgramFile, so all text is fixed before
 * DoModal shows the dialog. DoModal asks a file-wide hook first, and SetModalHook swaps that hook
 * for every dialog in the process.
 */
#include "shell/AboutDlg.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/codec/DpiScale.h"
#include "platform/ExecutablePath.h"

#ifndef QV_SOURCE_REVISION
#define QV_SOURCE_REVISION "unknown"
#endif
#ifndef QV_VERSION
#error "the build gives the program's version"
#endif

namespace {

CAboutDlg::ModalHook g_modalHook;
constexpr qint64 kMaxCreditsBytes = 256 * 1024;

} // namespace

const char* ProgramVersion() { return QV_VERSION; }

QString FindProgramFile(const QString& name)
{
    // An empty folder ends the search with a null string, since "/" + name would otherwise point
    // at the file system root.
    const QString folder = QString::fromStdString(platform::GetExecutableFolder());
    if (folder.isEmpty())
        return {};
    // With folder "/opt/q/bin" and "Credits.txt", this tries "/opt/q/bin/Credits.txt", then
    // "/opt/q/bin/../share/quorvale-control/Credits.txt"; the first that exists wins.
    for (const QString& candidate :
         {folder + QLatin1Char('/') + name, folder + QStringLiteral("/../share/quorvale-control/") + name}) {
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
    // Neither exists: the caller still gets a full path, and opening it is what fails.
    return folder + QLatin1Char('/') + name;
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    setWindowTitle(QStringLiteral("About Quorvale Control"));
    // The layout belongs to the dialog and reparents each widget added to it, so the parentless
    // widgets below are deleted with the dialog.
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Quorvale Control")), 0, 0);
    auto* version = new QLineEdit(QStringLiteral("v") + QLatin1String(ProgramVersion()));
    version->setObjectName(QStringLiteral("1013"));
    version->setReadOnly(true);
    grid->addWidget(version, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("SHA")), 1, 0);
    auto* revision = new QLineEdit(
        QString::asprintf("%s, Res=%d", QV_SOURCE_REVISION, GetScreenDpi()));
    revision->setObjectName(QStringLiteral("1014"));
    revision->setReadOnly(true);
    grid->addWidget(revision, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Credits :")), 2, 0, 1, 2);
    auto* credits = new QPlainTextEdit;
    credits->setObjectName(QStringLiteral("1745"));
    credits->setReadOnly(true);
    QFile file(FindProgramFile(QStringLiteral("Credits.txt")));
    // If the file can't be opened the box stays empty; a longer file is shown only up to its first
    // 262144 bytes.
    if (file.open(QIODevice::ReadOnly))
        credits->setPlainText(QString::fromUtf8(file.read(kMaxCreditsBytes)));
    grid->addWidget(credits, 3, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    grid->addWidget(buttons, 4, 0, 1, 2);
}

int CAboutDlg::DoModal()
{
    if (g_modalHook)
        return g_modalHook(*this);
    return exec();
}

CAboutDlg::ModalHook CAboutDlg::SetModalHook(ModalHook hook)
{
    // The old hook is handed back so that a caller can restore it; an empty one makes DoModal use
    // exec() again.
    ModalHook previous = std::move(g_modalHook);
    g_modalHook = std::move(hook);
    return previous;
}
