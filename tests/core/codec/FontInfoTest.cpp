/*
 * Checks how CFontInfo turns a point size and the screen DPI into a pixel height, and when it
 * builds the font behind it. The setters record face, size, colour and height, and GetFont
 * supplies a font that matches the latest of them. The screen DPI is shared by the whole process,
 * so the fixture puts it back to 96 after each of its tests. One test runs without the fixture to
 * cover the case where no font can be built.
 */
#include "GuiTest.h"
#include "core/codec/DpiScale.h"
#include "core/codec/FontInfo.h"

#include <cwchar>
#include <gtest/gtest.h>

class FontInfo : public GuiTest
{
protected:
    void TearDown() override { SetScreenDpi(96); }
};

TEST_F(FontInfo, LogFontHeightFollowsTheDpi)
{
    struct Case {
        int dpi;
        float points;
        int32_t height;
    };
    // The height is minus points times DPI over 72, rounded to the nearest whole pixel: 10 points
    // at 192 DPI is 26.67, hence -27, and 11 points at 120 DPI is 18.33, hence -18.
    const Case cases[] = {{96, 10.0f, -13}, {144, 10.0f, -20}, {192, 10.0f, -27}, {96, 9.0f, -12},
                          {120, 11.0f, -18}, {96, 0.0f, 0}};
    for (const Case& c : cases) {
        SetScreenDpi(c.dpi);
        CFontInfo font;
        font.SetSize(c.points);
        EXPECT_EQ(font.GetLogFont().height, c.height) << c.dpi << " " << c.points;
    }
    SetScreenDpi(192);
    CFontInfo font;
    EXPECT_FLOAT_EQ(font.GetFont().GetEmPixels(), 27.0f);
}

TEST_F(FontInfo, DefaultsAndSetters)
{
    CFontInfo font;
    EXPECT_EQ(font.GetFaceName(), "Oxygen");
    EXPECT_EQ(font.GetColour(), CColour(255, 0, 0, 0));
    EXPECT_FLOAT_EQ(font.GetSize(), 10.0f);
    ASSERT_TRUE(font.GetFont().IsValid());
    EXPECT_EQ(font.GetFont().GetFamily(), "Oxygen-Sans");

    CLogFont lf = font.GetLogFont();
    EXPECT_EQ(lf.weight, 400);
    EXPECT_EQ(lf.italic, 0);
    EXPECT_EQ(lf.quality, 5);
    EXPECT_EQ(lf.width, 0);
    EXPECT_STREQ(lf.faceName, L"Oxygen");

    font.Set("DejaVu Sans", CColour(0xFF00FF00u), 12.5f);
    EXPECT_EQ(font.GetFaceName(), "DejaVu Sans");
    EXPECT_FLOAT_EQ(font.GetSize(), 12.5f);
    EXPECT_EQ(font.GetColour(), CColour(0xFF00FF00u));
    font.SetSize(8.0f);
    EXPECT_EQ(font.GetFaceName(), "DejaVu Sans"); // face and colour stay
    EXPECT_EQ(font.GetColour(), CColour(0xFF00FF00u));
    font.Set(11.0f, CColour(0xFFFFFFFFu)); // back to Oxygen
    EXPECT_EQ(font.GetFaceName(), "Oxygen");
    EXPECT_EQ(font.GetLogFont().height, -15);

    // The size is kept as given and not rounded; only the pixel height is a whole number.
    const CFontInfo sized(9.99f, CColour(0xFF123456u));
    EXPECT_FLOAT_EQ(sized.GetSize(), 9.99f);

    CFontInfo copy = sized;
    EXPECT_TRUE(copy.GetFont().IsValid());
    EXPECT_EQ(copy.GetLogFont().height, sized.GetLogFont().height);
}

TEST_F(FontInfo, TheFontIsBuiltWhenAskedForAsTheLastSetterLeftIt)
{
    SetScreenDpi(192);
    CFontInfo font(10.0f, CColour(0xFFFFFFFFu));
    // Changing the DPI after construction must not affect the font, although it has not been asked
    // for yet: 27 pixels belong to 192 DPI, while 96 DPI would give 13.
    SetScreenDpi(96);
    EXPECT_FLOAT_EQ(font.GetFont().GetEmPixels(), 27.0f) << "at the DPI of its setter";
    font.SetSize(9.0f);
    EXPECT_FLOAT_EQ(font.GetFont().GetEmPixels(), 12.0f) << "a setter after the font was built";
    font.Set(11.0f, CColour());
    EXPECT_FLOAT_EQ(font.GetFont().GetEmPixels(), 15.0f);
    const CFontInfo copy = font;
    EXPECT_FLOAT_EQ(copy.GetFont().GetEmPixels(), 15.0f);
}

TEST_F(FontInfo, FaceFieldHoldsThirtyOneCharacters)
{
    CFontInfo font;
    // The face field has room for 32 characters including the terminating zero, so a name of 40 is
    // cut to 31.
    font.Set(std::string(40, 'F'), CColour(), 10.0f);
    const CLogFont lf = font.GetLogFont();
    EXPECT_EQ(std::wcslen(lf.faceName), 31u);
    EXPECT_TRUE(font.GetFont().IsValid()); // a missing face still gives a font
    // The name is given in UTF-8, where the last letter takes two bytes, and must arrive as one
    // wide character.
    font.Set("Caf\xC3\xA9", CColour(), 10.0f);
    EXPECT_STREQ(font.GetLogFont().faceName, L"Caf\u00E9");
}

// It needs a suite name of its own because GoogleTest does not allow TEST and TEST_F to share one.
// The height still works out, as 12 points at 96 DPI make 16 pixels.
TEST(FontInfoWithoutApplication, BuildsNoFontButKeepsItsFields)
{
    CFontInfo font(12.0f, CColour(0xFFFFFFFFu));
    EXPECT_FALSE(font.GetFont().IsValid());
    EXPECT_EQ(font.GetLogFont().height, -16);
}
