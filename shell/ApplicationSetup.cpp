#include "shell/ApplicationSetup.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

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

// An icon that its maker makes only once something asks for its looks;
// copies share what it made.
class CIconOnFirstUse final : public QIconEngine
{
public:
    explicit CIconOnFirstUse(std::function<QIcon()> make) : m_shared(std::make_shared<SShared>())
    {
        m_shared->make = std::move(make);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    QString iconName() override { return Icon().name(); }
    bool isNull() override { return Icon().isNull(); }
    QIconEngine* clone() const override { return new CIconOnFirstUse(*this); }

private:
    struct SShared {
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
    };
    CIconOnFirstUse(const CIconOnFirstUse&) = default;
    QIcon& Icon()
    {
        if (!m_shared->icon)
            m_shared->icon = m_shared->make();
        return *m_shared->icon;
    }
    std::shared_ptr<SShared> m_shared;
};

// The base style, but the menu bar's overflow button, which every menu bar
// makes at once, reads its icon's image files only once the window is
// narrow enough to show it. Read at once, they would make the first menu
// bar wait for all of Qt's image plugins to load.
class CProgramStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which != SP_ToolBarHorizontalExtensionButton || option)
            return QProxyStyle::standardIcon(which, option, widget);
        // The base style reads nothing of the widget for this icon. A button
        // may outlive this style: then the application's style of the day.
        return QIcon(new CIconOnFirstUse([base = QPointer<QStyle>(baseStyle()), which] {
            return (base ? base.data() : QApplication::style())->standardIcon(which);
        }));
    }
};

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
        QApplication::setStyle(new CProgramStyle(fusion));
    QApplication::setPalette(DarkPalette());
}
