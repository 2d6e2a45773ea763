#pragma once
#include <QDialog>
#include <functional>

// The program's one version, the build's project version ("0.1.0").
const char* ProgramVersion();

// "About Quorvale Control" (100): the version (1013), the source revision
// and the screen's DPI (1014), and the credits beside the program (1745).
class CAboutDlg : public QDialog
{
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    // Runs it modally, or hands it to the test's hook instead.
    int DoModal();

    using ModalHook = std::function<int(CAboutDlg&)>;
    static ModalHook SetModalHook(ModalHook hook);
};

// The folders the program's own files (guide, credits) are looked for in:
// beside the executable, then its prefix's share folder.
QString FindProgramFile(const QString& name);
