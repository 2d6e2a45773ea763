#include "shell/ApplicationSetup.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>

#include "platform/BitmapHandle.h"
#include "platform/ProgramNames.h"
#include "platform/QtDrawing.h"

namespace {

constexpr int kProgramIconId = 128;

// The main window's grey, with light text on it.
QPalette DarkPalette()
{
    const QColor window(40, 40, 40);
    QPalette palette(QColor(60, 60, 60), window);
    palette.setColor(QPalette::Base, QColor(28, 28, 28));
    palette.setColor(QPalette::AlternateBase, QColor(48, 48, 48));
    palette.setColor(QPalette::ToolTipBase, QColor(60, 60, 60));
    palette.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    palette.setColor(QPalette::Highlight, QColor(0, 156, 190));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(64, 190, 220));
    palette.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, QColor(230, 230, 230));
        palette.setColor(QPalette::Inactive, role, QColor(230, 230, 230));
        palette.setColor(QPalette::Disabled, role, QColor(120, 120, 120));
    }
    return palette;
}

} // namespace

void DecodeProgramIcon()
{
    (void)CBitmapHandle::FromIconResource(kProgramIconId);
}

void SetUpApplication()
{
    QApplication::setOrganizationName(QString::fromLatin1(platform::kOrganisationName));
    QApplication::setApplicationName(QString::fromLatin1(platform::kApplicationName));
    // The installed desktop entry, by which the desktop finds the icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvale-control"));
    const CBitmapHandle icon = CBitmapHandle::FromIconResource(kProgramIconId);
    if (!icon.IsNull())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon.GetImpl().image)));
    // A style that draws with the palette, whatever the desktop's theme.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(DarkPalette());
}
