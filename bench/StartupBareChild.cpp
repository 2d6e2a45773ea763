// The start-up floor: a bare Qt main window of the same size, with the
// first-paint probe. Built a second time with QV_BARE_WITH_TEXT: the same
// window with a menu bar and a status bar message, which reads the font
// configuration and draws glyphs, as any window with words must.
#include <QApplication>
#include <QMainWindow>
#ifdef QV_BARE_WITH_TEXT
#include <QMenuBar>
#include <QStatusBar>
#endif

#include "bench/FirstPaintProbe.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
#ifdef QV_BARE_WITH_TEXT
    for (const char* title : {"&File", "&Edit", "&Device", "&Tools", "&Help"})
        window.menuBar()->addMenu(QString::fromUtf8(title));
    window.statusBar()->showMessage(QStringLiteral("Offline"));
#endif
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
