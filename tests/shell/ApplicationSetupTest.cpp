// What every window of the program shares once the application is set up.
#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include <gtest/gtest.h>

#include "shell/ApplicationSetup.h"
#include "tests/support/GuiTest.h"

namespace {

// Checks what SetUpApplication gives to the windows built after it: the application's names, the
// icon, the dark look and a menu bar overflow button with a usable icon. Looks are judged by
// grabbing widgets into images and reading pixels, with Lightest finding the brightest spot of an
// area. The names are global to the process, so the fixture notes them when it is built and puts
// them back when it is destroyed, which keeps them out of later tests.
class ApplicationSetupTest : public GuiTest
{
protected:
    ~ApplicationSetupTest() override
    {
        QApplication::setOrganizationName(m_organisation);
        QApplication::setApplicationName(m_application);
    }

private:
    const QString m_organisation = QApplication::organizationName();
    const QString m_application = QApplication::applicationName();
};

// The lightest grey in the rectangle.
int Lightest(const QImage& image, const QRect& rect)
{
    // Greys run from 0 to 255, so an empty rectangle gives 0. QRect's bottom() and right() are the
    // last row and column inside it, hence the <= in both loops.
    int lightest = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            lightest = std::max(lightest, qGray(image.pixel(x, y)));
    return lightest;
}

TEST_F(ApplicationSetupTest, EveryWindowTakesTheNamesTheIconAndTheMainWindowsDarkLook)
{
    SetUpApplication();
    EXPECT_EQ(QApplication::organizationName(), "Quorvale");
    EXPECT_EQ(QApplication::applicationName(), "QuorvaleControl");
    EXPECT_EQ(QGuiApplication::desktopFileName(), "quorvale-control");

    QDialog dialog;
    auto* column = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QStringLiteral("Autosave every"));
    auto* edit = new QLineEdit;
    column->addWidget(label);
    column->addWidget(edit);
    dialog.resize(240, 100);
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_EQ(dialog.windowIcon().pixmap(32, 32).size(), QSize(32, 32));

    // grab() paints the dialog without showing it and lays it out first, so the geometries used
    // below fit the picture.
    const QImage picture = dialog.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // This close to the corner lies the layout's margin, where no child widget paints.
    EXPECT_EQ(picture.pixelColor(1, 1), QColor(40, 40, 40)); // the main window's grey
    EXPECT_GT(Lightest(picture, label->geometry()), 180);    // light text on it
    const QRect field = edit->geometry().adjusted(4, 4, -4, -4);
    // The edit has no text, so its centre is plain field colour.
    EXPECT_LT(qGray(picture.pixel(field.center())), 60); // and a dark field
}

TEST_F(ApplicationSetupTest, AMenuBarTooNarrowForItsMenusShowsItsOverflowButtonWithTheBaseStylesIcon)
{
    SetUpApplication();
    QMainWindow window;
    // Eight menus need far more than the 120 pixels the window gets, which forces the overflow
    // button to appear.
    for (int i = 0; i < 8; ++i)
        window.menuBar()->addMenu(QStringLiteral("Menu %1").arg(i));
    SetUpApplication(); // a new style, which the button's icon outlives
    window.resize(120, 100);
    window.show();
    QApplication::processEvents();
    auto* overflow = window.menuBar()->findChild<QToolButton*>();
    ASSERT_NE(overflow, nullptr);
    EXPECT_TRUE(overflow->isVisible());

    // A style of the test's own, owned here and never installed, gives the icon to compare with,
    // whatever style the application has by now.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QIcon expected = fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    ASSERT_FALSE(expected.isNull());
    const QIcon shown = overflow->icon();
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(shown.availableSizes(), expected.availableSizes());
    // QIcon has no comparison of its own, so the rendered pictures are compared at two sizes.
    for (const int size : {16, 32})
        EXPECT_EQ(shown.pixmap(size, size).toImage(), expected.pixmap(size, size).toImage()) << size;
    // And it is drawn: the button's middle is not all background.
    const QImage grabbed = overflow->grab().toImage();
    // Two pixels are cut off each side so that a border can't pass for the icon; the corner pixel
    // stands for the background.
    const QRect middle = grabbed.rect().adjusted(2, 2, -2, -2);
    EXPECT_GT(Lightest(grabbed, middle), qGray(grabbed.pixel(0, 0)));
}

} // namespace
