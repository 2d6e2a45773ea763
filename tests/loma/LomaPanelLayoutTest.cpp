// The panel's rectangles, laid out without drawing.
#include <gtest/gtest.h>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/LomaPresetControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "tests/loma/LomaPanelFixture.h"

namespace {

// The control pointer belongs to the current panel, so rows can be made only after Build.
struct Golden {
    const char* name;
    const CBaseControl* control;
    CRectangle rect;
};

} // namespace

class LomaPanelLayout : public LomaPanelFixture
{
protected:
    // Goes on after a mismatch and prints the actual edges, so one run shows all the rectangles
    // that moved.
    void Expect(std::initializer_list<Golden> cases)
    {
        for (const Golden& g : cases) {
            const CRectangle r = Rect(g.control);
            EXPECT_EQ(r, g.rect) << g.name << ": " << r.left << "-" << r.right << " x " << r.top << "-" << r.bottom;
        }
    }
};

TEST_F(LomaPanelLayout, AFourOutputPanelAtItsOwnSize)
{
    Build(223);
    Layout(840, 700);
    // Strips 0 and 1 are the inputs, so strip 2 is output 1, and limiter 0 stands in it.
    const auto& in = C().strips[0];
    const auto& k = C().compressors[0];
    const auto& out = C().strips[2];
    const auto& l = C().limiters[0];
    // The strip pitch is the width less 420, divided by the channels: (840 - 420) / 6 = 70. Input
    // n, counted from 0, is centred at 6 + 70n + 35, which puts input 1's 52-wide gain box at 85
    // to 137. Outputs start 8 further right: output 1's centre is 14 + 2 * 70 + 35 = 189, so its
    // boxes run from 163 to 215. The DEQ rows mix deq[0] and deq[1], as both sets are laid out in
    // the same two boxes.
    Expect({
        {"compressor graph", k.graph, {15, 110, 67, 162}},
        {"threshold", k.threshold, {15, 190, 67, 205}},
        {"attack", k.attack, {15, 225, 67, 240}},
        {"knee", k.knee, {15, 330, 67, 345}},
        {"input thumbnail", in.eqThumb, {16, 370, 66, 400}},
        {"input polarity", in.phase, {15, 405, 67, 420}},
        {"input delay", in.delay, {11, 435, 71, 450}},
        {"input fader", in.fader, {29, 455, 53, 635}},
        {"input meter", in.stripMeter, {9, 521, 21, 617}},
        {"input gain", in.gainText, {15, 640, 67, 655}},
        {"input mute", in.mute, {15, 660, 67, 675}},
        {"input name", in.name, {10, 680, 72, 695}},
        {"input 1's gain", C().strips[1].gainText, {85, 640, 137, 655}},
        {"limiter mode", l.automatic, {164, 56, 214, 76}},
        {"limiter threshold", l.threshold, {163, 88, 215, 103}},
        {"limiter attack", l.attack, {163, 115, 215, 130}},
        {"multiplier B", l.multiplierB, {163, 196, 215, 211}},
        {"knob A", C().matrix[0][0].knob, {172, 231, 206, 265}},
        {"knob B", C().matrix[1][0].knob, {172, 297, 206, 331}},
        {"box A", C().matrix[0][0].text, {163, 275, 215, 290}},
        {"box B", C().matrix[1][0].text, {163, 341, 215, 356}},
        {"output thumbnail", out.eqThumb, {164, 371, 214, 401}},
        {"output polarity", out.phase, {163, 406, 215, 421}},
        {"output delay", out.delay, {159, 436, 219, 451}},
        {"output 1's fader", out.fader, {177, 456, 201, 635}},
        {"reduction meter", l.stripMeter, {157, 471, 169, 501}},
        {"output meter", out.stripMeter, {157, 521, 169, 617}},
        {"output name", out.name, {158, 680, 220, 695}},
        {"device name", C().deviceName, {157, 6, 779, 31}},
        {"ID", C().identify, {784, 6, 834, 26}},
        {"Linking", C().linking, {784, 32, 834, 52}},
        {"Mixer", C().mixerView, {446, 31, 496, 51}},
        {"EQ", C().eqView, {501, 31, 551, 51}},
        {"DEQ", C().deqView, {556, 31, 606, 51}},
        {"preset name", C().presetName, {446, 66, 832, 81}},
        {"select A", C().strips[0].select, {571, 31, 596, 51}},
        {"select B", C().strips[1].select, {601, 31, 626, 51}},
        {"select 1", C().strips[2].select, {641, 31, 666, 51}},
        {"select 4", C().strips[5].select, {731, 31, 756, 51}},
        {"firmware", C().upgradeFirmware, {708, 86, 828, 101}},
        {"save preset file", C().savePresetFile, {568, 204, 598, 234}},
        {"open preset file", C().openPresetFile, {606, 204, 636, 234}},
        {"save library", C().saveLibrary, {568, 250, 598, 280}},
        {"open library", C().openLibrary, {606, 250, 636, 280}},
        {"Store", C().store, {448, 327, 508, 347}},
        {"Recall", C().recall, {528, 327, 588, 347}},
        {"Delete", C().deletePreset, {608, 327, 668, 347}},
        {"Rename", C().rename, {688, 327, 748, 347}},
        {"preset list", C().presetList, {448, 372, 828, 688}},
        {"EQ graph", C().eq[3].graph, {6, 80, 834, 494}},
        {"input HPF slope", C().eq[0].highPassType, {34, 560, 94, 620}},
        {"input band 1 type", C().eq[0].bands[0].type, {166, 530, 196, 560}},
        {"input band 1 gain", C().eq[0].bands[0].gain, {138, 575, 225, 590}},
        {"input band 1 width", C().eq[0].bands[0].q, {138, 605, 225, 620}},
        {"input band 1 frequency", C().eq[0].bands[0].frequency, {138, 635, 225, 650}},
        {"input band 1 bypass", C().eq[0].bands[0].bypass, {156, 655, 206, 675}},
        {"output LPF slope", C().eq[2].lowPassType, {755, 560, 815, 620}},
        {"output LPF frequency", C().eq[2].lowPassFrequency, {759, 635, 811, 650}},
        {"DEQ graph", C().deqGraph, {6, 80, 834, 494}},
        {"DEQ type", C().deq[0][0].type, {366, 545, 396, 575}},
        {"DEQ dynamics", C().deq[1][0].dynamics, {306, 585, 396, 675}},
        {"DEQ threshold", C().deq[0][0].threshold, {26, 585, 154, 600}},
        {"DEQ ratio", C().deq[0][0].ratio, {26, 660, 154, 675}},
        {"DEQ max effect", C().deq[0][0].maxEffect, {166, 585, 294, 600}},
        {"DEQ width", C().deq[1][0].q, {166, 635, 294, 650}},
        {"DEQ bypass", C().deq[0][0].enable, {205, 657, 255, 677}},
        {"DEQ mode", C().deq[0][0].mode, {32, 555, 146, 570}},
        {"DEQ band 2 type", C().deq[1][1].type, {776, 545, 806, 575}},
        {"DEQ band 2 mode", C().deq[0][1].mode, {442, 555, 556, 570}},
    });
}

TEST_F(LomaPanelLayout, ATwoOutputPanelWidensItsStripsOnly)
{
    // Four channels share the same 420 pixels, so the pitch is 105 and input 0's centre moves from
    // 41 to 58. The strips still end at 14 + 4 * 105 = 434, just as six of 70 do, so the Mixer
    // button, Store and the preset list keep their places.
    Build(208);
    Layout(840, 700);
    Expect({
        {"input gain", C().strips[0].gainText, {32, 640, 84, 655}},
        {"device name", C().deviceName, {227, 6, 779, 31}},
        {"Mixer", C().mixerView, {446, 31, 496, 51}},
        {"Store", C().store, {448, 327, 508, 347}},
        {"preset list", C().presetList, {448, 372, 828, 688}},
        {"select 2", C().strips[3].select, {671, 31, 696, 51}},
    });
}

TEST_F(LomaPanelLayout, ALargerPanelMovesTheBottomRowsAndWidensThePitch)
{
    Build(223);
    // The pitch is (1000 - 420) / 6 = 96 after truncation, so the preset list starts at 14 + 6 *
    // 96 + 14 = 604. Gain and mute keep their distance from the bottom edge, while output 1's
    // fader keeps its top at 456 and grows by the 100 pixels of height. The DEQ type moves by 80,
    // half the extra width, since two band boxes share it.
    Layout(1000, 800);
    Expect({
        {"input gain", C().strips[0].gainText, {28, 740, 80, 755}},
        {"input mute", C().strips[0].mute, {28, 760, 80, 775}},
        {"output 1's fader", C().strips[2].fader, {242, 456, 266, 735}},
        {"EQ graph", C().eq[0].graph, {6, 80, 994, 594}},
        {"preset list", C().presetList, {604, 372, 988, 788}},
        {"DEQ type", C().deq[0][0].type, {446, 645, 476, 675}},
    });
    // An odd pitch (71) gives 25-wide faders, the pixel more on the right.
    Layout(846, 700);
    // The centre is 6 + 35 = 41, with 12 pixels to its left and 13 to its right.
    EXPECT_EQ(Rect(C().strips[0].fader), CRectangle(29, 455, 54, 635));
    EXPECT_EQ(Rect(C().strips[3].fader).Width(), 25);
}

TEST_F(LomaPanelLayout, ALowPanelNormalisesTheReductionMeter)
{
    Build(223);
    Layout(840, 600);
    // At height 700 the meter runs from 471 to 501. At 600 its lower edge comes out at 468, above
    // the top at 471, so the two are swapped to keep the height positive.
    EXPECT_EQ(Rect(C().limiters[0].stripMeter), CRectangle(157, 468, 169, 471));
}

TEST_F(LomaPanelLayout, APanelNarrowerThanItsMarginsGetsEmptyStrips)
{
    Build(223);
    // 300 is less than the 420 taken off for margins, so the pitch is held at 0 instead of going
    // negative. An output strip is then centred at x = 14, and its 52-wide gain box starts 26 to
    // the left of that.
    Layout(300, 700);
    EXPECT_EQ(Rect(C().strips[5].gainText).left, 14 - 26) << "every strip at the pitch of 0";
    EXPECT_EQ(Rect(C().deviceName).left, 17);
    panel->SetView(CLomaControlPanel::kMixerView);
    std::vector<int> slots;
    panel->SetChannelMenuHandler([&](int slot, int, int) { slots.push_back(slot); });
    // Strips of no width cannot be hit, so the menu handler must stay uncalled, and finding the
    // channel must not divide by the pitch of 0.
    RightClick(CPointValue(150, 400));
    EXPECT_TRUE(slots.empty());
}

TEST_F(LomaPanelLayout, TheLogoFollowsItsPictureByModel)
{
    struct Case {
        int32_t model;
        CRectangle logo;
    };
    const Case cases[] = {{203, {6, 6, 106, 48}},  {205, {6, 6, 206, 30}},  {208, {6, 0, 106, 56}},
                          {223, {6, 0, 106, 56}},  {227, {6, 6, 106, 18}},  {229, {6, 6, 106, 44}},
                          {234, {6, 6, 106, 59}},  {238, {6, 21, 148, 55}}};
    // Build replaces the fixture's device and panel, so C() reads the model just built. The size
    // follows the picture: 203's is 100 by 42, 205's 200 by 24.
    for (const Case& k : cases) {
        Build(k.model);
        Layout(840, 700);
        EXPECT_EQ(Rect(C().logo), k.logo) << k.model;
    }
}
