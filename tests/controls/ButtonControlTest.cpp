/*
 * Drives button controls with stored values and mouse events, then checks the pixels they paint,
 * the values they write, the undo steps they leave and the changes that repaint them. The fixture
 * creates two solid pictures and adds buttons to the shared panel; a test stores a parameter
 * value, moves or clicks the mouse, and reads back either the rendered image or the calls recorded
 * by the device. Tests that loop over a table add one button per row at its own place and channel,
 * or send each row's change to the same buttons. Flags are given as raw bits, and the row labels
 * tell their effect.
 */
#include <memory>
#include <string>

#include "controls/ButtonControl.h"
#include "core/codec/ImageResource.h"
#include "tests/controls/BoundControlTest.h"

namespace {

constexpr uint32_t kOffPicture = 0xFF2060E0u;
constexpr uint32_t kOnPicture = 0xFFE02020u;
constexpr uint32_t kColour = 0xFFC08040u;
// Every colour channel of kColour is halved while alpha stays opaque: C0, 80, 40 becomes 60, 40,
// 20.
constexpr uint32_t kHalfColour = 0xFF604020u; // green halved from green
// The translucent layers below are expected through Over. For the veil on kColour, red is 128 *
// 0.502 + 192 * 0.498, about 160, and the whole result is 160, 128, 96.
constexpr uint32_t kVeil = 0x80808080u;
constexpr uint32_t kSheen = 0x50FFFFFFu;
constexpr uint32_t kPressedSheen = 0x70707070u;

enum class Pictures { None, Both, OnOnly };

class ButtonTest : public BoundControlTest
{
protected:
    // The files must exist before the image resources are built from their paths. A failed ASSERT
    // here also keeps the test body from running with null images.
    void SetUp() override
    {
        BoundControlTest::SetUp();
        const std::string off = TempFilePath("button-off.png");
        const std::string on = TempFilePath("button-on.png");
        ASSERT_TRUE(WriteSolidPng(off, 8, 4, kOffPicture));
        ASSERT_TRUE(WriteSolidPng(on, 8, 4, kOnPicture));
        offImage = std::make_unique<CImageResource>(off);
        onImage = std::make_unique<CImageResource>(on);
    }
    // The colour is passed even when pictures are given, so a row can show that a missing picture
    // does not fall back to it. The button gets raw pointers; the fixture keeps ownership of both
    // images.
    CButtonControl& AddButton(const CRectangle& r, const CParameterAddress& address, uint32_t flags,
                              Pictures pictures = Pictures::None)
    {
        const CImageResource* off = pictures == Pictures::Both ? offImage.get() : nullptr;
        const CImageResource* on = pictures == Pictures::None ? nullptr : onImage.get();
        return panel.Make<CButtonControl>(r.left, r.top, r.right, r.bottom, &address, off, on, kColour, flags);
    }

    std::unique_ptr<CImageResource> offImage;
    std::unique_ptr<CImageResource> onImage;
};

// Replaces the alpha byte and keeps the colour. The fraction must lie between 0 and 1, since a
// larger one would not fit in eight bits.
uint32_t AtAlpha(uint32_t argb, double alpha)
{
    return static_cast<uint32_t>(std::lround(alpha * 255)) << 24 | (argb & 0xFFFFFFu);
}

} // namespace

TEST_F(ButtonTest, FaceFollowsFlagsValuePicturesAndState)
{
    struct Case {
        const char* what;
        uint32_t flags;
        int32_t value;
        Pictures pictures;
        bool enabled, hovered, pressed;
        uint32_t face;
    };
    // Only the value 1 counts as on, so 2 shows the off face. Inversion swaps the pictures only if
    // there is an off picture to swap with: with flag 0x4, value 1 and just an on picture, the on
    // picture stays. The last row combines 0x4 and 0x8, giving the swap without the sheen.
    const Case cases[] = {
        {"on picture", 0, 1, Pictures::Both, true, false, false, kOnPicture},
        {"off picture", 0, 0, Pictures::Both, true, false, false, kOffPicture},
        {"2 is not on", 0, 2, Pictures::Both, true, false, false, kOffPicture},
        {"command never on", 0x1, 1, Pictures::Both, true, false, false, kOffPicture},
        {"inverted on", 0x4, 1, Pictures::Both, true, false, false, kOffPicture},
        {"inverted off", 0x4, 0, Pictures::Both, true, false, false, kOnPicture},
        {"missing off picture", 0, 0, Pictures::OnOnly, true, false, false, kPanelBackground},
        {"inverted without an off picture", 0x4, 1, Pictures::OnOnly, true, false, false, kOnPicture},
        {"disabled picture", 0, 1, Pictures::Both, false, false, false, Over(kPanelBackground, AtAlpha(kOnPicture, 0.3))},
        {"full colour", 0, 1, Pictures::None, true, false, false, kColour},
        {"half colour", 0, 0, Pictures::None, true, false, false, kHalfColour},
        {"inverted colour on", 0x4, 1, Pictures::None, true, false, false, kHalfColour},
        {"inverted colour off", 0x4, 0, Pictures::None, true, false, false, kColour},
        {"disabled colour", 0, 1, Pictures::None, false, false, false, Over(kColour, kVeil)},
        {"hovered", 0, 1, Pictures::None, true, true, false, Over(kColour, kSheen)},
        {"pressed", 0, 1, Pictures::None, true, true, true, Over(kColour, kPressedSheen)},
        {"hovered picture", 0, 0, Pictures::Both, true, true, false, Over(kOffPicture, kSheen)},
        {"no sheen flag", 0x8, 1, Pictures::None, true, true, false, kColour},
        {"disabled has no sheen", 0, 1, Pictures::None, false, true, true, Over(kColour, kVeil)},
        {"matrix look: swapped, no sheen", 0xC, 1, Pictures::Both, true, true, false, kOffPicture},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Three columns, 76 apart, and rows 27 apart keep the buttons from overlapping. Index 19
        // lands in column 1, row 6, at 86, 167, 146, 187. The 200 pixel height holds seven rows,
        // so 21 cases fit before the grid or the panel must grow.
        const CRectangle r(10 + (i % 3) * 76, 5 + (i / 3) * 27, 70 + (i % 3) * 76, 25 + (i / 3) * 27);
        const CParameterAddress address = Address(i, 0, 1);
        ++i;
        Store(CParameterValue(address, c.value, ValueKind::OnOff));
        if (!c.enabled)
            Disable(address);
        CButtonControl& button = AddButton(r, address, c.flags, c.pictures);
        const CPointValue centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // The point 0, 0 lies outside every button, so it also ends the hover left by the previous
        // row. A pressed row never releases the button; the move in the next row takes the mouse
        // off it.
        Mouse(MouseMove, c.hovered ? centre : CPointValue{0, 0});
        if (c.pressed)
            Mouse(MouseLeftDown, centre);
        // A disabled button must ignore the press, so the row that is pressed but disabled expects
        // false here.
        EXPECT_EQ(button.IsPressed(), c.pressed && c.enabled) << c.what;
        RedrawAll();
        EXPECT_TRUE(Near(Pixel(centre.x, centre.y), c.face)) << c.what << ": " << std::hex << Pixel(centre.x, centre.y);
    }
}

TEST_F(ButtonTest, LabelIsCentredOnTheFace)
{
    const CParameterAddress address = Address(0, 0, 1);
    CButtonControl& button = AddButton(CRectangle(40, 40, 160, 70), address, 0);
    button.SetText("Mute");
    button.SetTextSize(12);
    RedrawAll();
    // The bounds start crossed over, so if no bright pixel is found the ASSERT_LT below fails
    // instead of a false centre being computed.
    int whiteLeft = 160, whiteRight = 0;
    // The face cannot be mistaken for text: red in kColour is exactly 0xC0, which does not pass
    // the strict comparison, and the half colour is darker still.
    for (int y = 40; y < 70; ++y)
        for (int x = 40; x < 160; ++x)
            if (Red(Pixel(x, y)) > 0xC0 && Green(Pixel(x, y)) > 0xC0) {
                whiteLeft = std::min(whiteLeft, x);
                whiteRight = std::max(whiteRight, x);
            }
    ASSERT_LT(whiteLeft, whiteRight);
    // The button spans 40 to 160, so its middle is 100. The margin of 3 leaves room for glyph
    // shapes and smoothing.
    EXPECT_NEAR((whiteLeft + whiteRight) / 2.0, 100.0, 3.0);
}

TEST_F(ButtonTest, ClickWritesTheOtherStateWithOneUndoStep)
{
    struct Case {
        const char* what;
        uint32_t flags;
        int32_t before;
        int32_t written;
        size_t undoSteps;
    };
    // A plain button writes 0 only when it reads 1; from 2 it writes 1. Flag 0x2 drops the undo
    // step but not the write.
    const Case cases[] = {
        {"on goes off", 0, 1, 0, 1},
        {"off goes on", 0, 0, 1, 1},
        {"2 goes on", 0, 2, 1, 1},
        {"no undo flag", 0x2, 0, 1, 0},
        {"command button while it reads 0", 0x1, 0, 1, 1},
    };
    int channel = 0;
    for (const Case& c : cases) {
        const CParameterAddress address = Address(channel, 0, 1);
        const CRectangle r(10, 10 + channel * 30, 70, 30 + channel * 30);
        ++channel;
        Store(CParameterValue(address, c.before, ValueKind::Enumeration));
        AddButton(r, address, c.flags);
        // Clearing here leaves just this row's click in Writes(). Undo steps pile up over the
        // rows, so they are compared with a count taken before the click.
        device.setCalls.clear();
        const size_t undo = UndoSteps();

        std::vector<CRectangle> rects = Mouse(MouseLeftDown, {r.left + 5, r.top + 5});
        EXPECT_EQ(rects, std::vector<CRectangle>{r}) << c.what;
        rects = Mouse(MouseLeftUp, {r.left + 5, r.top + 5});
        EXPECT_EQ(rects.back(), r) << c.what;

        // The write has kind OnOff although the stored value was an Enumeration. The undo entry
        // must keep the earlier value unchanged, kind included, so undoing from 2 can bring back 2
        // and not a plain on.
        EXPECT_EQ(Writes(), std::vector<CParameterValue>{CParameterValue(address, c.written, ValueKind::OnOff)})
            << c.what;
        ASSERT_EQ(UndoSteps() - undo, c.undoSteps) << c.what;
        if (c.undoSteps) {
            const auto& values = probe.core->GetUndoEntries().back()->GetValues();
            ASSERT_EQ(values.size(), 1u);
            EXPECT_EQ(*values[0], CParameterValue(address, c.before, ValueKind::Enumeration)) << c.what;
        }
    }
}

TEST_F(ButtonTest, NoClickWithoutPressAndReleaseOnAnEnabledButton)
{
    const CParameterAddress address = Address(0, 0, 1);
    const CRectangle r(10, 10, 70, 30);
    AddButton(r, address, 0);
    Store(CParameterValue(address, 0, ValueKind::OnOff));
    device.setCalls.clear();

    // Pressed, left for empty space and released there.
    Mouse(MouseLeftDown, {20, 20});
    Mouse(MouseMove, {150, 150});
    Mouse(MouseLeftUp, {150, 150});
    // Leaving let go of it, so coming back and releasing does not click.
    Mouse(MouseMove, {20, 20});
    // The second press starts a new attempt inside the button; the detour to 150, 150 cancels it
    // before the release.
    Mouse(MouseLeftDown, {20, 20});
    Mouse(MouseMove, {150, 150});
    Mouse(MouseMove, {20, 20});
    Mouse(MouseLeftUp, {20, 20});
    EXPECT_TRUE(Writes().empty());

    Disable(address);
    // An empty result means that a disabled button asks for no repaint either, besides writing
    // nothing.
    EXPECT_TRUE(Mouse(MouseLeftDown, {20, 20}).empty());
    EXPECT_TRUE(Mouse(MouseLeftUp, {20, 20}).empty());
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(UndoSteps(), 0u);
}

TEST_F(ButtonTest, MatrixMuteRepaintsForCrossPointsOfItsChannel)
{
    const CRectangle muteRect(10, 10, 40, 40);
    const CRectangle otherRect(50, 10, 80, 40);
    AddButton(muteRect, Address(2, ObjectNumber::Matrix, 1, 0, 7), 0);
    // On the matrix object only the mute matches anything.
    AddButton(otherRect, Address(2, ObjectNumber::Matrix, 0, 0, 7), 0);
    struct Case {
        const char* what;
        CParameterAddress changed;
        bool repaints;
    };
    // A matrix mute compares device, channel, object and the last field, while parameter and index
    // may differ. The first row has parameter 0 and index 3 against the mute's 1 and 0 and still
    // repaints it; changing the last field from 7 to 8 stops that.
    const Case cases[] = {
        {"cross-point of the channel", Address(2, ObjectNumber::Matrix, 0, 3, 7), true},
        {"the mute itself", Address(2, ObjectNumber::Matrix, 1, 0, 7), true},
        {"another channel", Address(3, ObjectNumber::Matrix, 0, 3, 7), false},
        {"another extra", Address(2, ObjectNumber::Matrix, 0, 3, 8), false},
        {"another object", Address(2, ObjectNumber::Gain, 1, 0, 7), false},
        {"another device", CParameterAddress(9, 2, ObjectNumber::Matrix, 0, 3, 7), false},
    };
    for (const Case& c : cases) {
        std::vector<CRectangle> rects;
        panel.OnParameterChanged(CParameterValue(c.changed, 1, ValueKind::OnOff), rects);
        // The whole list is compared, so a repaint of the second button or a duplicate of the
        // mute's rectangle would fail too.
        EXPECT_EQ(rects, c.repaints ? std::vector<CRectangle>{muteRect} : std::vector<CRectangle>{}) << c.what;
    }
    // Off the matrix object a button matches its own address only.
    const CRectangle gainRect(90, 10, 120, 40);
    CButtonControl& gainMute = AddButton(gainRect, Address(2, ObjectNumber::Gain, 1), 0);
    EXPECT_TRUE(gainMute.Matches(CParameterValue(Address(2, ObjectNumber::Gain, 1), 1, ValueKind::OnOff)));
    // Only the index differs, 1 against 0. That is enough to reject the value here, whereas the
    // matrix mute above accepts another index.
    EXPECT_FALSE(gainMute.Matches(CParameterValue(Address(2, ObjectNumber::Gain, 1, 1), 1, ValueKind::OnOff)));
}
