/*
 * Gives GUI tests a QApplication for the length of a suite, and helpers that find the drawn area
 * of a surface, write a one-colour PNG and name scratch files.
 */
#include "GuiTest.h"

#include <QDir>
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>

namespace {
// QApplication keeps references to these, so they must outlive it.
int g_argc = 1;
char g_name[] = "tests";
char* g_argv[] = {g_name, nullptr};
QApplication* g_app = nullptr;
} // namespace

void GuiTest::SetUpTestSuite()
{
    // Has to precede the QApplication, which picks its platform when constructed; a value already
    // set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance())
        g_app = new QApplication(g_argc, g_argv);
}

void GuiTest::TearDownTestSuite()
{
    delete g_app;
    g_app = nullptr;
}

InkBox FindInk(const CSurface& surface, uint32_t background)
{
    // Left and top start past the last pixel, so a surface without ink keeps its width and height
    // there.
    InkBox box;
    box.left = surface.GetWidth();
    box.top = surface.GetHeight();
    for (int y = 0; y < surface.GetHeight(); ++y)
        for (int x = 0; x < surface.GetWidth(); ++x)
            if (surface.GetPixel(x, y) != background) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

bool WriteSolidPng(const std::string& path, int width, int height, uint32_t argb)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor::fromRgba(argb));
    return image.save(QString::fromStdString(path), "PNG");
}

std::string TempFilePath(const std::string& name)
{
    // In one folder of the run's own, which goes with the run.
    static const QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("qv-tests-XXXXXX")));
    // The prefix keeps two calls with the same name from sharing a path.
    const QString unique = QUuid::createUuid().toString(QUuid::Id128);
    const QDir base = folder.isValid() ? QDir(folder.path()) : QDir::temp();
    return base.filePath(unique + QLatin1Char('_') + QString::fromStdString(name)).toStdString();
}
