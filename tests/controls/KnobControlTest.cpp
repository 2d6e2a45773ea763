/*
 * These tests cover a rotary knob: its painted arc, pointer and labels, its mouse drag, and its
 * link to a mute. A level is first stored in the probe device, then a knob is made over it, and
 * the result is read from pixels, stored values, undo entries or returned rectangles. Angles run
 * clockwise from -150 to 150 degrees with 0 straight up, and the level's place in the range sets
 * the angle. The mute is stored explicitly in most tests, since a muted gain knob neither paints
 * nor reacts like an ordinary one. Loops clear the panel between cases so that knobs do not pile
 * up on one spot.
 */
#include "controls/KnobControl.h"

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "tests/controls/ControlTestPanel.h"

namespace {

const CParameterAddress kGain(1, 2, 0, 0, 0, 0); // object 0: gain-type, parameter 1 its mute
const CParameterAddress kMute(1, 2, 0, 1, 0, 0);
constexpr uint32_t kValueColour = 0xFFAACCFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;

class KnobTest : public ControlTest
{
protected:
    // 40 px square at 40, 40: the value arc's pen is centred 17 px from 60, 60.
    CKnobControl& Knob(uint32_t flags = 0, int32_t minimum = -4500, int32_t maximum = 0,
                       const CParameterAddress& address = kGain)
    {
        return panel.Make<CKnobControl>(nullptr, &address, flags, minimum, maximum, 40, 40, 80, 80);
    }
    // On the middle of the value arc at a knob angle.
    uint32_t ArcPixel(double degrees) const
    {
        const double a = degrees * 3.14159265358979 / 180.0;
        return Pixel(static_cast<int>(std::lround(60.0 + std::sin(a) * 17.0)),
                     static_cast<int>(std::lround(60.0 - std::cos(a) * 17.0)));
    }
    void SetMute(int32_t on) { Store(CParameterValue(kMute, on, ValueKind::OnOff)); }
};

} // namespace

TEST_F(KnobTest, FillsTheArcFromItsStartToTheValueAngle)
{
    struct Case {
        int32_t level;
        float angle;
    };
    // The angle is -150 + 300 * (level - minimum) / (maximum - minimum). For -1125 that is 3375 /
    // 4500 = 0.75 of the range, so -150 + 225 = 75.
    const Case cases[] = {
        {-4500, -150.0f}, {-6000, -150.0f}, // raised to the minimum
        {-2250, 0.0f},                      // straight up
        {-1125, 75.0f},   {0, 150.0f},
    };
    SetMute(0);
    for (const Case& c : cases) {
        Store(CParameterValue(kGain, c.level));
        CKnobControl& knob = Knob();
        EXPECT_FLOAT_EQ(knob.GetValueAngle(), c.angle) << c.level;
        Render();
        // Near the start there is no filled arc 20 degrees back to sample, and near the end, by
        // the next check, no empty arc 20 degrees ahead. The 20 degrees also keep the samples
        // clear of the blended edge at the value itself.
        if (c.angle > -130.0f) {
            EXPECT_EQ(ArcPixel(c.angle - 20.0f), kValueColour) << c.level;
        }
        if (c.angle < 130.0f) {
            EXPECT_EQ(ArcPixel(c.angle + 20.0f), kBlack) << c.level;
        }
        panel.Clear();
    }
}

TEST_F(KnobTest, ThePointerImageTurnsToTheValueAboutTheKnobsCentre)
{
    // The face's pointer is a white stroke from 3 to 8 px below its top edge.
    const CImageResource face(4045);
    ASSERT_NE(face.GetBitmap(), nullptr);
    // Takes the brightest of nine pixels, as the sum of red, green and blue with 765 for white.
    // The small window tolerates the pointer being smoothed or shifted by a pixel when it is
    // turned.
    const auto brightest = [&](int cx, int cy) {
        int most = 0;
        for (int y = cy - 1; y <= cy + 1; ++y)
            for (int x = cx - 1; x <= cx + 1; ++x)
                most = std::max(most, Red(Pixel(x, y)) + Green(Pixel(x, y)) + Blue(Pixel(x, y)));
        return most;
    };
    SetMute(0);
    struct Case {
        int32_t level;
        CPointValue lit, dark;
    };
    // From the centre 60, 60 the first lit point is offset by (1, -6). A quarter turn clockwise
    // maps (x, y) to (-y, x), which gives (6, 1) and so the point 66, 61. Level -900 is 3600 /
    // 4500 = 0.8 of the range, hence 90 degrees.
    const Case cases[] = {
        {-2250, {61, 54}, {66, 61}}, // straight up
        {-900, {66, 61}, {61, 54}},  // a quarter turn clockwise
    };
    for (const Case& c : cases) {
        Store(CParameterValue(kGain, c.level));
        panel.Make<CKnobControl>(&face, &kGain, CKnobControl::kNoScale, -4500, 0, 40, 40, 80, 80);
        Render();
        EXPECT_GT(brightest(c.lit.x, c.lit.y), 600) << c.level;
        EXPECT_LT(brightest(c.dark.x, c.dark.y), 450) << c.level;
        panel.Clear();
    }
    // The transformation is gone afterwards: a later fill lands where it is
    // asked to.
    CGraphics& graphics = *panel.GetGraphics();
    graphics.FillRectangle(CBrush(kRed), CRectF(150.0f, 150.0f, 10.0f, 10.0f));
    EXPECT_EQ(Pixel(155, 155), kRed);
}

TEST_F(KnobTest, AMutedGainKnobShowsTheWholeArcRedUnlessItIgnoresTheMute)
{
    struct Case {
        const char* what;
        uint32_t flags;
        CParameterAddress address;
        bool muted;
        uint32_t early, late; // at -100 and +100 degrees
    };
    const CParameterAddress other(1, 2, 5, 0, 0, 0); // not a gain object
    // The level -2250 lies straight up, so an unmuted arc is filled at -100 degrees and empty at
    // +100. Red at both points can only come from the whole arc being painted for the mute.
    const Case cases[] = {
        {"muted", 0, kGain, true, kRed, kRed},
        {"mute ignored", CKnobControl::kIgnoreMute, kGain, false, kValueColour, kBlack},
        {"not a gain object", 0, other, false, kValueColour, kBlack},
    };
    for (const Case& c : cases) {
        // Parameter 1 is switched on for object 5 as well. There it must not count as a mute,
        // because the object is not of the gain type.
        CParameterAddress mute = c.address;
        mute.parameter = 1;
        Store(CParameterValue(mute, 1, ValueKind::OnOff));
        Store(CParameterValue(c.address, -2250));
        CKnobControl& knob = Knob(c.flags, -4500, 0, c.address);
        EXPECT_EQ(knob.IsMuted(), c.muted) << c.what;
        // A muted knob reports the end angle of 150 instead of the angle of its stored level.
        EXPECT_FLOAT_EQ(knob.GetValueAngle(), c.muted ? 150.0f : 0.0f) << c.what;
        Render();
        EXPECT_EQ(ArcPixel(-100.0), c.early) << c.what;
        EXPECT_EQ(ArcPixel(100.0), c.late) << c.what;
        panel.Clear();
    }
}

TEST_F(KnobTest, ScaleLabelsShowTheEndsAndTheMarkThatTruncatesToZero)
{
    struct Case {
        int32_t minimum, maximum;
        std::map<int, std::string> labels; // by mark
    };
    // Ten marks divide the range into nine steps. From -1850 to 850 a step is 300, so mark 6 is at
    // -1850 + 1800 = -50, or -0.5 dB, which truncates to 0 and is labelled "+0". The ends truncate
    // too: -18.5 becomes -18 and 8.5 becomes 8.
    const Case cases[] = {
        {-3000, 1500, {{0, "-30"}, {6, "+0"}, {9, "+15"}}},
        {-1850, 850, {{0, "-18"}, {6, "+0"}, {9, "+8"}}}, // the seventh mark is -0.5 dB
    };
    Store(CParameterValue(kGain, 0));
    SetMute(0);
    const CRectangle whole(0, 0, 200, 200);
    for (const Case& c : cases) {
        Knob(CKnobControl::kScaleLabels, c.minimum, c.maximum);
        Render();
        // A second knob with the same range but without labels, drawn by hand below. The expected
        // picture is this knob plus the listed texts, so a missing, extra or misplaced label makes
        // pixels differ.
        CKnobControl bare(&panel, nullptr, &kGain, 0, c.minimum, c.maximum, 40, 40, 80, 80);
        EXPECT_EQ(DifferingPixels(whole,
                                  [&](CSurface& surface, CGraphics& graphics) {
                                      bare.Draw(surface, graphics, whole);
                                      for (const auto& [mark, text] : c.labels) {
                                          // 40 px from the centre along the mark's angle.
                                          const double a = (-150.0 + mark * 300.0 / 9.0) * 3.1415926535 / 180.0;
                                          const int x = static_cast<int>(std::lround(60.0 + std::sin(a) * 40.0));
                                          const int y = static_cast<int>(std::lround(60.0 - std::cos(a) * 40.0));
                                          DrawTextInRect(graphics, CRectangle(x - 15, y - 6, x + 15, y + 6),
                                                         "Oxygen", 11, text, kTextAlignCentre,
                                                         CColour(255, 255, 255, 255));
                                      }
                                  }),
                  0)
            << c.minimum;
        panel.Clear();
    }
}

TEST_F(KnobTest, AHundredPixelsUpwardSpanTheRangeWithOneUndoStepPerDrag)
{
    Store(CParameterValue(kGain, -3000));
    SetMute(0);
    CKnobControl& knob = Knob(0, -3000, 1500);
    // The press itself repaints nothing; it captures the mouse, and the moves that follow are
    // measured from its y of 60.
    EXPECT_TRUE(Mouse(MouseLeftDown, {60, 60}).empty());
    EXPECT_EQ(panel.GetCapturedControl(), &knob);
    struct Move {
        int y;
        int32_t level;
    };
    // The level is the starting one plus 45 for each pixel above the press, because 4500 is spread
    // over 100 pixels. At y = 23 that is -3000 + 37 * 45 = -1335. Positions beyond either end are
    // held at the limit.
    const Move moves[] = {
        {59, -2955}, // 45 per pixel
        {23, -1335},
        {-40, 1500}, // 100 px up: the maximum
        {-300, 1500},
        {60, -3000},
        {300, -3000},
    };
    for (const Move& m : moves) {
        Mouse(MouseMove, {60, m.y});
        EXPECT_EQ(Value(kGain).level, m.level) << m.y;
    }
    // The six moves share one undo entry, and it holds the level from before the drag.
    ASSERT_EQ(UndoSteps(), 1u);
    EXPECT_EQ(probe.core->GetUndoEntries()[0]->GetValues()[0]->level, -3000);
    EXPECT_EQ(Mouse(MouseLeftUp, {60, 300}), std::vector<CRectangle>{CRectangle(40, 40, 80, 80)});
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_FALSE(knob.IsPressed());

    // From half way the drag starts 50 px from either end; another kind keeps
    // its kind and takes the number in its value.
    const CParameterAddress mix(1, 2, 7, 0, 0, 0);
    Store(CParameterValue(mix, 50, ValueKind::Enumeration));
    // The first knob is still on the panel, so this one is moved aside to get the mouse to itself.
    // With a range of 100 a pixel is worth 1: 30 pixels up from 50 gives 80.
    Knob(0, 0, 100, mix).SetRect(100, 40, 140, 80);
    Mouse(MouseLeftDown, {120, 60});
    Mouse(MouseMove, {120, 30});
    EXPECT_EQ(Value(mix), CParameterValue(mix, 80, ValueKind::Enumeration));
    Mouse(MouseMove, {120, 10});
    EXPECT_EQ(Value(mix).value, 100);
    Mouse(MouseLeftUp, {120, 10});
    EXPECT_EQ(UndoSteps(), 2u);
}

TEST_F(KnobTest, ADoubleClickTogglesTheMuteWithoutAnUndoStep)
{
    struct Case {
        const char* what;
        uint32_t flags;
        CParameterAddress address;
        bool disabled;
        bool toggles;
    };
    // The toggle needs a gain object, an enabled parameter and a knob that does not ignore the
    // mute. Each of the last three cases takes away one of these.
    const Case cases[] = {
        {"gain", 0, kGain, false, true},
        {"mute ignored", CKnobControl::kIgnoreMute, kGain, false, false},
        {"disabled", 0, kGain, true, false},
        {"not a gain object", 0, {1, 2, 5, 0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        CParameterAddress mute = c.address;
        mute.parameter = 1;
        Store(CParameterValue(mute, 0, ValueKind::OnOff));
        Store(CParameterValue(c.address, -2000));
        Knob(c.flags, -4500, 0, c.address);
        if (c.disabled)
            device.disabled.insert(KeyOf(c.address));
        Mouse(MouseLeftDoubleClick, {60, 60});
        EXPECT_EQ(Value(mute), CParameterValue(mute, c.toggles ? 1 : 0, ValueKind::OnOff)) << c.what;
        // The second double click must switch a mute that was set off again; where nothing
        // toggles, the value simply stays 0.
        Mouse(MouseLeftDoubleClick, {60, 60});
        EXPECT_EQ(Value(mute).value, 0) << c.what;
        // The set of disabled addresses belongs to the device, not to the knob, so it would carry
        // over into the next case.
        device.disabled.clear();
        panel.Clear();
    }
    EXPECT_EQ(UndoSteps(), 0u);
}

TEST_F(KnobTest, AGainKnobIsRepaintedByAnyParameterOfItsObject)
{
    struct Case {
        const char* what;
        CParameterAddress knob;
        CParameterAddress value;
        bool repaints;
    };
    // Knobs on parameters 0 and 1 of a gain object answer to the whole object, whatever the
    // parameter or band, because level and mute affect each other's display. Device, channel,
    // object and the last field still have to agree. Other knobs answer to their own address.
    const Case cases[] = {
        {"its mute", kGain, kMute, true},
        {"another parameter, another band", kGain, {1, 2, 0, 7, 3, 0}, true},
        {"a mute knob and the gain", kMute, kGain, true},
        {"another extra field", kGain, {1, 2, 0, 1, 0, 1}, false},
        {"another channel", kGain, {1, 3, 0, 1, 0, 0}, false},
        {"another object", kGain, {1, 2, 1, 1, 0, 0}, false},
        {"a gain object's third parameter: only its own", {1, 2, 0, 2, 0, 0}, kMute, false},
        {"not a gain object: only its own", {1, 2, 5, 0, 0, 0}, {1, 2, 5, 1, 0, 0}, false},
        {"not a gain object, its own", {1, 2, 5, 0, 0, 0}, {1, 2, 5, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        Knob(0, -4500, 0, c.knob);
        std::vector<CRectangle> rects;
        panel.OnParameterChanged(CParameterValue(c.value, 1, ValueKind::OnOff), rects);
        EXPECT_EQ(rects, c.repaints ? std::vector<CRectangle>{CRectangle(40, 40, 80, 80)} : std::vector<CRectangle>{})
            << c.what;
        panel.Clear();
    }
}

TEST_F(KnobTest, AMutedOrDisabledKnobRefusesPressesButStillTakesTheRelease)
{
    Store(CParameterValue(kGain, -2000));
    // The first pass mutes the knob, the second leaves the mute off and disables the parameter, so
    // that each condition is tested alone.
    for (const bool muted : {true, false}) {
        SetMute(muted ? 1 : 0);
        if (!muted)
            device.disabled.insert(KeyOf(kGain));
        CKnobControl& knob = Knob();
        Mouse(MouseLeftDown, {60, 60});
        EXPECT_EQ(panel.GetCapturedControl(), nullptr) << muted;
        EXPECT_FALSE(knob.IsPressed());
        panel.Clear();
        device.disabled.clear();
    }

    // Muted or disabled while the press is held: moves write nothing, and
    // the release frees the panel.
    for (const bool muted : {true, false}) {
        SetMute(0);
        device.setCalls.clear();
        CKnobControl& knob = Knob();
        Mouse(MouseLeftDown, {60, 60});
        ASSERT_EQ(panel.GetCapturedControl(), &knob);
        if (muted)
            SetMute(1);
        else
            device.disabled.insert(KeyOf(kGain));
        Mouse(MouseMove, {60, 20});
        EXPECT_TRUE(device.setCalls.empty()) << muted;
        // The release is handled even though the knob would now refuse a press. Without that the
        // panel would keep sending the mouse to a knob stuck in its pressed state.
        EXPECT_EQ(Mouse(MouseLeftUp, {60, 20}), std::vector<CRectangle>{CRectangle(40, 40, 80, 80)}) << muted;
        EXPECT_EQ(panel.GetCapturedControl(), nullptr) << muted;
        EXPECT_FALSE(knob.IsPressed()) << muted;
        device.disabled.clear();
        panel.Clear();
    }
    // A press whose moves were all refused must not leave an empty undo step behind.
    EXPECT_EQ(UndoSteps(), 0u);
}

TEST_F(KnobTest, HoveringChangesNothing)
{
    Store(CParameterValue(kGain, -2000));
    SetMute(0);
    CKnobControl& knob = Knob();
    for (const CPointValue point : {CPointValue(60, 60), CPointValue(150, 150)}) {
        // A move may return rectangles, but they have to be empty, both over the knob and away
        // from it.
        for (const CRectangle& rect : Mouse(MouseMove, point))
            EXPECT_TRUE(rect.IsEmpty()) << rect;
        EXPECT_FALSE(knob.IsHovered());
    }
}

TEST_F(KnobTest, WithoutRangeItDrawsItsArcsAndWritesNothing)
{
    Store(CParameterValue(kGain, -1000));
    SetMute(0);
    device.setCalls.clear();
    // With equal limits the range is 0, and both the angle and the value per pixel would divide by
    // it. The knob must stay at its start angle and ignore the drag.
    CKnobControl& knob = Knob(CKnobControl::kScaleLabels, -1000, -1000);
    EXPECT_FLOAT_EQ(knob.GetValueAngle(), -150.0f);
    Render();
    EXPECT_EQ(ArcPixel(0.0), kBlack);
    Mouse(MouseLeftDown, {60, 60});
    Mouse(MouseMove, {60, 0});
    Mouse(MouseLeftUp, {60, 0});
    EXPECT_TRUE(device.setCalls.empty());
    EXPECT_EQ(UndoSteps(), 0u);
}
