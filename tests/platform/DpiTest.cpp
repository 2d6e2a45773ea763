/*
 * Checks that the desktop DPI reads 96 while no application object exists, and is positive once
 * one does.
 */
#include "platform/Dpi.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

TEST(Dpi, WithoutApplicationAnswers96)
{
    EXPECT_EQ(platform::ReadDesktopDpi(), 96);
}

TEST(Dpi, OffscreenScreenGivesAPositiveDpi)
{
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    EXPECT_GT(platform::ReadDesktopDpi(), 0);
}
