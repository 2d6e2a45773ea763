// What every window of the program shares once the application is set up.
#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "shell/ApplicationSetup.h"
#include "tests/support/GuiTest.h"

namespace {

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

    const QImage picture = dialog.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(1, 1), QColor(40, 40, 40)); // the main window's grey
    EXPECT_GT(Lightest(picture, label->geometry()), 180);    // light text on it
    const QRect field = edit->geometry().adjusted(4, 4, -4, -4);
    EXPECT_LT(qGray(picture.pixel(field.center())), 60); // and a dark field
}

} // namespace
