#pragma once
// The offscreen application that the drawing benches need before their core.
#include <QApplication>

inline QApplication& OffscreenApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit Qt's own statics may already be gone.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A base listed before a bench core, when the application must come first.
struct SOffscreenApplication {
    SOffscreenApplication() { OffscreenApplication(); }
};
