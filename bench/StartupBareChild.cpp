// The start-up floor: a bare Qt main window of the same size, with the
// first-paint probe.
#include <QApplication>
#include <QMainWindow>

#include "bench/FirstPaintProbe.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
