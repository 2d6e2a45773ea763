/*
 * These tests check how an image control paints and how it treats the mouse. Each places controls
 * on a panel, redraws it and reads pixels back; the second also counts the writes that reach the
 * device.
 */
#include <memory>
#include <string>

#include "controls/ButtonControl.h"
#include "controls/ImageControl.h"
#include "core/codec/ImageResource.h"
#include "tests/controls/BoundControlTest.h"

namespace {

constexpr uint32_t kPicture = 0xFF40A0E0u;

class ImageTest : public BoundControlTest
{
protected:
    CImageControl& AddImage(const CRectangle& r, const CImageResource* image)
    {
        return panel.Make<CImageControl>(r.left, r.top, r.right, r.bottom, &address, image, 0);
    }
    const CParameterAddress address = Address(0, 0, 1);
};

} // namespace

TEST_F(ImageTest, PictureIsStretchedOverTheRectangle)
{
    const std::string path = TempFilePath("image-control.png");
    ASSERT_TRUE(WriteSolidPng(path, 4, 2, kPicture));
    const CImageResource image(path);
    AddImage(CRectangle(20, 20, 120, 70), &image);
    RedrawAll();
    // The 4 x 2 picture is enlarged 25 times to 100 x 50. Right and bottom of the rectangle are
    // exclusive, so the last inked column is 20 + 100 - 1 = 119.
    const InkBox ink = InkIn(CRectangle(0, 0, kWidth, kHeight));
    EXPECT_EQ(ink.left, 20);
    EXPECT_EQ(ink.top, 20);
    EXPECT_EQ(ink.right, 119);
    EXPECT_EQ(ink.bottom, 69);
    EXPECT_EQ(Pixel(70, 45), kPicture);
}

TEST_F(ImageTest, WithoutABitmapDrawsNothingYetTakesTheMouse)
{
    const CImageResource missing(4040); // no such resource
    ASSERT_EQ(missing.GetBitmap(), nullptr);
    const CRectangle r(20, 20, 120, 70);
    // Two ways to have no picture: no resource at all, and a resource whose bitmap is null.
    CImageControl& none = AddImage(r, nullptr);
    CImageControl& empty = AddImage(r, &missing);
    // A button underneath, later in the list.
    Store(CParameterValue(address, 0, ValueKind::OnOff));
    panel.Make<CButtonControl>(20, 20, 120, 70, &address, nullptr, nullptr, 0xFFC08040u, 0u);
    none.SetVisible(false);
    empty.SetVisible(false);
    RedrawAll();
    // Reference colour, taken while both image controls are hidden.
    const uint32_t button = Pixel(70, 45);
    none.SetVisible(true);
    empty.SetVisible(true);
    RedrawAll();
    EXPECT_EQ(Pixel(70, 45), button); // the button shows through

    device.setCalls.clear();
    EXPECT_TRUE(Mouse(MouseMove, {70, 45}).front().IsEmpty());
    Click({70, 45});
    // The button is bound to the same address, so a click falling through to it would show up as a
    // write.
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(none.GetClassName(), "CImageControl");
    none.SetVisible(false);
    EXPECT_EQ(none.OnParameterChanged(CParameterValue(address, 1, ValueKind::OnOff)), r); // hidden or not
}
