/*
 * Drives the filter type selector with mouse and key input: a click on its face opens a strip of
 * type icons, and a pick there writes the type and adds an undo step. Picking needs the band to be
 * bypassed; otherwise the strip shows a hint and a press closes it. Tests that pick add the
 * selector, then set the bypass, then open the strip, in that order, because AddSelector resets
 * the bands. While the strip is open the selector holds the panel's mouse capture, which the tests
 * follow along with the writes.
 */
#include <memory>

#include "controls/EQTypeButtonControl.h"
#include "core/codec/FilterObj.h"
#include "core/codec/ImageResource.h"
#include "core/system/UndoRedoObject.h"
#include "platform/InputCodes.h"
#include "tests/controls/BoundControlTest.h"

namespace {

constexpr int kPanelWidth = 800;
constexpr int kPanelHeight = 300;
constexpr int32_t kChannel = 1;
constexpr int32_t kBand = 2;
constexpr uint32_t kColour = 0xFF40A0E0u;
constexpr uint32_t kFace = 0xFF205070u; // each channel halved, truncated
// A 30 x 30 face centred at x = 400: the full strip spans 170 to 630 and
// 123 to 193, its first icon 180 to 220 and 133 to 173.
const CRectangle kFaceRect(385, 200, 415, 230);

class EQTypeButtonTest : public BoundControlTest
{
protected:
    // One test leaves the screen at 144 DPI, while the other expected rectangles are for 96, so
    // each test starts by setting it.
    void SetUp() override
    {
        SetScreenDpi(96);
        Render(kPanelWidth, kPanelHeight);
    }
    CParameterAddress TypeAddress(int32_t object = ObjectNumber::Filter) const
    {
        return Address(kChannel, object, 4, kBand);
    }
    // The bypass is parameter 5 on a filter band and 11 on a dynamic EQ band.
    CParameterAddress BypassAddress(int32_t object = ObjectNumber::Filter) const
    {
        return Address(kChannel, object, object == ObjectNumber::Filter ? 5 : 11, kBand);
    }
    // The defaults give a full strip on a filter band. A reset band has type 0, which is the
    // earlier value the undo test expects.
    CEQTypeButtonControl& AddSelector(uint32_t flags = 0x1000, const CRectangle& r = kFaceRect,
                                      int32_t object = ObjectNumber::Filter, uint32_t lists = kFocusLists)
    {
        // Fresh bands behind both objects, so what the selector reads back is theirs.
        device.FilterBand(kChannel, kBand).Reset();
        device.DynamicEqBand(kChannel, kBand).Reset();
        const CParameterAddress address = TypeAddress(object);
        return panel.MakeIn<CEQTypeButtonControl>(lists, r.left, r.top, r.right, r.bottom, &address, nullptr,
                                                  nullptr, kColour, flags);
    }
    void Bypass(bool on, int32_t object = ObjectNumber::Filter)
    {
        Store(CParameterValue(BypassAddress(object), on ? 1 : 0, ValueKind::OnOff));
    }
    // The strip opens on the release, so both halves of the click are sent. The offset of 15 is
    // the middle of the 30 pixel face.
    void Open(CEQTypeButtonControl& selector)
    {
        const CPointValue face{selector.GetBoundingRect().left + 15, selector.GetBoundingRect().top + 15};
        Mouse(MouseLeftDown, face);
        Mouse(MouseLeftUp, face);
    }
    // The entry is the place in the strip and not the type code: in the full strip place 8 holds
    // type 3.
    CPointValue IconCentre(const CEQTypeButtonControl& selector, size_t entry) const
    {
        const CRectangle& r = selector.GetEntries()[entry]->rect;
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Redraw() { Render(kPanelWidth, kPanelHeight); }
};

} // namespace

TEST_F(EQTypeButtonTest, AFaceClickOpensTheStripAndAFacePressOrTabClosesIt)
{
    CEQTypeButtonControl& selector = AddSelector();
    AddSelector(0x1000, CRectangle(100, 240, 130, 270)); // the next in the tab order
    Mouse(MouseLeftDown, {400, 215});
    EXPECT_FALSE(selector.IsListOpen()) << "a press alone";
    const std::vector<CRectangle> opened = Mouse(MouseLeftUp, {400, 215});
    EXPECT_TRUE(selector.IsListOpen());
    EXPECT_EQ(panel.GetCapturedControl(), &selector);
    // The strip and the face together, grown by one pixel on each side: 170 to 630 becomes 169 to
    // 631, and 123 to 230 becomes 122 to 231.
    EXPECT_EQ(selector.GetRect(), CRectangle(169, 122, 631, 231));
    EXPECT_NE(std::find(opened.begin(), opened.end(), selector.GetRect()), opened.end());

    // Closing happens on the press, unlike opening, so the release that follows must not count as
    // a new click.
    Mouse(MouseLeftDown, {400, 215});
    EXPECT_FALSE(selector.IsListOpen());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    Mouse(MouseLeftUp, {400, 215});
    EXPECT_FALSE(selector.IsListOpen()) << "the release after a closing press does not reopen";

    Open(selector);
    ASSERT_TRUE(selector.IsListOpen());
    std::vector<CRectangle> rects;
    panel.OnKeyDown(VK_TAB, 0, rects);
    EXPECT_FALSE(selector.IsListOpen());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr) << "Tab lets go of the mouse";
    EXPECT_TRUE(Writes().empty());
}

TEST_F(EQTypeButtonTest, TheStripIsSizedByItsEntriesAndKeptOnThePanel)
{
    struct Case {
        const char* what;
        uint32_t flags;
        CRectangle face;
        CRectangle strip;
        size_t entries;
    };
    // A strip is 10 pixels plus 50 for each entry: nine make 460 and three make 160. It is centred
    // over the face and then moved onto the panel: a face centred at x = 775 would put it at 545
    // to 1005, so it ends up at 340 to 800.
    const Case cases[] = {
        {"full", 0x1000, kFaceRect, CRectangle(170, 123, 630, 193), 9},
        {"reduced", 0x5000, kFaceRect, CRectangle(320, 123, 480, 193), 3},
        {"near the left edge", 0x2000, CRectangle(10, 200, 40, 230), CRectangle(0, 123, 460, 193), 9},
        {"near the right edge", 0, CRectangle(760, 200, 790, 230), CRectangle(340, 123, 800, 193), 9},
    };
    for (const Case& c : cases) {
        CEQTypeButtonControl& selector = AddSelector(c.flags, c.face);
        EXPECT_EQ(selector.GetListRect(), c.strip) << c.what;
        ASSERT_EQ(selector.GetEntries().size(), c.entries) << c.what;
        Open(selector);
        // Icons are 40 pixels square, 10 in from the left and the top; the 20 pixels below them
        // are left for the name of the type.
        EXPECT_EQ(selector.GetEntries()[0]->rect,
                  CRectangle(c.strip.left + 10, c.strip.top + 10, c.strip.left + 50, c.strip.bottom - 20))
            << c.what;
        EXPECT_EQ(selector.GetEntries()[1]->rect.left, c.strip.left + 60) << c.what;
        panel.Clear();
        // The strip was still open when the panel was cleared, so the capture is let go by hand
        // and cannot outlast the selector.
        panel.SetCapturedControl(nullptr);
    }
    // At 144 DPI every length is scaled, each product divided once.
    SetScreenDpi(144);
    CEQTypeButtonControl& scaled = AddSelector();
    // At one and a half times the size the strip is 690 by 105. The 7 pixel gap above the face
    // becomes 10.5 and is cut to 10, which puts the bottom at 190.
    EXPECT_EQ(scaled.GetListRect(), CRectangle(55, 85, 745, 190));
    Open(scaled);
    EXPECT_EQ(scaled.GetEntries()[0]->rect, CRectangle(70, 100, 130, 160));
    EXPECT_EQ(scaled.GetEntries()[1]->rect.left, 145);
}

TEST_F(EQTypeButtonTest, FlagsPickTheHighlightSetAndTheListsRows)
{
    struct Case {
        uint32_t flags;
        int firstHighlight; // picture of "Parametric"
        std::vector<int> codes;
    };
    const std::vector<int> full = {0, 1, 2, 8, 5, 6, 7, 4, 3};
    // 0x4000 cuts the strip to three entries. 0x1000 and 0x2000 pick the highlight pictures, and
    // with both set 0x1000 wins, as the 0x3000 row shows.
    const Case cases[] = {
        {0, 4001, full},     {0x1000, 4031, full},     {0x2000, 4046, full},
        {0x3000, 4031, full}, {0x4000, 4001, {0, 1, 2}}, {0x6000, 4046, {0, 1, 2}},
    };
    const CBitmapHandle normal = CBitmapHandle::FromPngResource(4000);
    ASSERT_FALSE(normal.IsNull());
    for (const Case& c : cases) {
        CEQTypeButtonControl& selector = AddSelector(c.flags);
        std::vector<int> codes;
        for (const auto& entry : selector.GetEntries())
            codes.push_back(entry->code);
        EXPECT_EQ(codes, c.codes) << c.flags;
        EXPECT_EQ(selector.GetEntries()[0]->name, "Parametric");
        const CBitmapHandle expected = CBitmapHandle::FromPngResource(c.firstHighlight);
        const CBitmapHandle* highlight = selector.GetEntries()[0]->HighlightIcon()->GetBitmap();
        const CBitmapHandle* plain = selector.GetEntries()[0]->NormalIcon()->GetBitmap();
        ASSERT_TRUE(highlight && plain);
        for (int at : {8, 20, 40, 60})
            EXPECT_EQ(highlight->GetPixel(at, 40), expected.GetPixel(at, 40)) << c.flags << " at " << at;
        EXPECT_EQ(plain->GetPixel(8, 40), normal.GetPixel(8, 40));
        panel.Clear();
    }
}

TEST_F(EQTypeButtonTest, IconsAreDecodedWhenFirstDrawnAndLetGoWithTheLastSelector)
{
    // The count is shared by the selectors, so it must be back at 0 from earlier tests before this
    // one starts.
    ASSERT_EQ(CEQTypeButtonControl::GetDecodedIconCount(), 0);
    CEQTypeButtonControl& selector = AddSelector(0x1000, kFaceRect, ObjectNumber::Filter, CBaseControlPanel::kAllList);
    AddSelector(0x2000, CRectangle(100, 240, 130, 270), ObjectNumber::Filter, CBaseControlPanel::kAllList);
    EXPECT_EQ(CEQTypeButtonControl::GetDecodedIconCount(), 0) << "built, not drawn";
    Redraw();
    EXPECT_EQ(CEQTypeButtonControl::GetDecodedIconCount(), 1) << "both faces show the normal parametric icon";
    EXPECT_FALSE(InkIn(CRectangle(389, 204, 411, 226), kFace).IsEmpty());

    // Without the bypass the strip would show the hint instead of the icons.
    Bypass(true);
    Open(selector);
    Redraw();
    // Nine and not ten: the faces have already decoded the parametric icon, which the strip uses
    // again.
    EXPECT_EQ(CEQTypeButtonControl::GetDecodedIconCount(), 9) << "the open strip's nine";
    Mouse(MouseMove, IconCentre(selector, 2));
    Redraw();
    EXPECT_EQ(CEQTypeButtonControl::GetDecodedIconCount(), 10) << "and the hovered entry's highlight";
    panel.Clear();
    EXPECT_EQ(CEQTypeButtonControl::GetDecodedIconCount(), 0);
}

TEST_F(EQTypeButtonTest, TheFaceShowsTheTypesIconUnlessHiddenOrUnknown)
{
    struct Case {
        const char* what;
        int32_t type;
        bool hidden;
        bool icon;
    };
    const Case cases[] = {
        {"parametric", 0, false, true},
        {"high pass", 3, false, true},
        {"hidden", 0, true, false},
        {"a type without an entry", 40, false, false},
    };
    const CRectangle inside(kFaceRect.left + 4, kFaceRect.top + 4, kFaceRect.right - 4, kFaceRect.bottom - 4);
    for (const Case& c : cases) {
        AddSelector(0x1000, kFaceRect, ObjectNumber::Filter, CBaseControlPanel::kAllList);
        // Set after the selector is added, because adding it resets the band.
        device.FilterBand(kChannel, kBand).SetSettings([&] {
            CFilterObj::SSettings s;
            s.type = c.type;
            return s;
        }());
        if (c.hidden)
            device.hidden.insert(KeyOf(TypeAddress()));
        Redraw();
        EXPECT_EQ(!InkIn(inside, kFace).IsEmpty(), c.icon) << c.what;
        // A key left here would blank the next face too, and the unknown type would pass for the
        // wrong reason.
        device.hidden.clear();
        panel.Clear();
    }
}

TEST_F(EQTypeButtonTest, ABandNotBypassedShowsTheHintAndAnyPressClosesUnwritten)
{
    struct Case {
        const char* what;
        int32_t object;
        uint32_t flags;
        int lines;
    };
    // The hint takes one line in the 460 pixel strip and two in the 160 pixel one; a height of 24
    // pixels separates the two below.
    const Case cases[] = {
        {"filter band", ObjectNumber::Filter, 0x1000, 1},
        {"dynamic EQ band", ObjectNumber::DynamicEq, 0x5000, 2},
    };
    for (const Case& c : cases) {
        CEQTypeButtonControl& selector = AddSelector(c.flags, kFaceRect, c.object);
        Bypass(false, c.object);
        EXPECT_FALSE(selector.IsTypeChangeAllowed()) << c.what;
        Open(selector);
        Redraw();
        const CRectangle strip = selector.GetListRect();
        const InkBox hint = InkIn(CRectangle(strip.left + 8, strip.top + 4, strip.right - 8, strip.bottom - 4),
                                  0xFF0A0A0Au);
        ASSERT_FALSE(hint.IsEmpty()) << c.what;
        EXPECT_EQ(hint.Height() > 24, c.lines == 2) << c.what << " height " << hint.Height();

        // The icon places are dead while the hint shows: no hover, and a press on one closes the
        // strip without picking.
        Mouse(MouseMove, IconCentre(selector, 0));
        EXPECT_EQ(selector.GetHoverIndex(), -1) << c.what;
        Mouse(MouseLeftDown, IconCentre(selector, 0));
        EXPECT_FALSE(selector.IsListOpen()) << c.what;
        EXPECT_EQ(panel.GetCapturedControl(), nullptr) << c.what;
        EXPECT_TRUE(Writes().empty()) << c.what;
        EXPECT_EQ(UndoSteps(), 0u) << c.what;
        panel.Clear();
    }
    // Another object never allows it.
    CEQTypeButtonControl& other = AddSelector(0, kFaceRect, ObjectNumber::Compressor);
    Store(CParameterValue(Address(kChannel, ObjectNumber::Compressor, 5, kBand), 1, ValueKind::OnOff));
    EXPECT_FALSE(other.IsTypeChangeAllowed());
}

TEST_F(EQTypeButtonTest, APickWritesTheTypeWithOneUndoStepEvenForTheSameType)
{
    struct Case {
        const char* what;
        int32_t object;
        uint32_t flags;
        size_t entry;
        int32_t before;
        int32_t written;
        size_t deviceWrites; // the core passes on only a change
    };
    // The middle row picks the type the band already has: the core sends nothing to the device,
    // but the undo step is still added.
    const Case cases[] = {
        {"high pass", ObjectNumber::Filter, 0x1000, 8, 0, 3, 1},
        {"the same type", ObjectNumber::Filter, 0x1000, 0, 0, 0, 0},
        {"dynamic EQ high shelf", ObjectNumber::DynamicEq, 0x5000, 2, 0, 2, 1},
    };
    for (const Case& c : cases) {
        // Device calls and undo history carry over from case to case, so the calls are cleared and
        // the steps counted from here.
        device.setCalls.clear();
        const size_t steps = UndoSteps();
        CEQTypeButtonControl& selector = AddSelector(c.flags, kFaceRect, c.object);
        Bypass(true, c.object);
        Open(selector);
        Mouse(MouseMove, IconCentre(selector, c.entry));
        EXPECT_EQ(selector.GetHoverIndex(), static_cast<int>(c.entry)) << c.what;
        Redraw(); // the name band shows the hovered type
        const CRectangle strip = selector.GetListRect();
        EXPECT_FALSE(InkIn(CRectangle(strip.left + 12, strip.bottom - 18, strip.right - 12, strip.bottom - 4),
                           0xFF0A0A0Au)
                         .IsEmpty())
            << c.what;
        Mouse(MouseLeftDown, IconCentre(selector, c.entry));
        Mouse(MouseLeftUp, IconCentre(selector, c.entry));
        EXPECT_FALSE(selector.IsListOpen()) << c.what;
        EXPECT_EQ(panel.GetCapturedControl(), nullptr) << c.what;
        ASSERT_EQ(Writes().size(), c.deviceWrites) << c.what;
        if (c.deviceWrites) {
            EXPECT_EQ(Writes()[0], CParameterValue(TypeAddress(c.object), c.written, ValueKind::Enumeration))
                << c.what;
        }
        EXPECT_EQ(Value(TypeAddress(c.object)).value, c.written) << c.what;
        ASSERT_EQ(UndoSteps(), steps + 1) << c.what;
        const auto& held = probe.core->GetUndoEntries().back()->GetValues();
        ASSERT_EQ(held.size(), 1u) << c.what;
        EXPECT_EQ(held[0]->address, TypeAddress(c.object)) << c.what;
        // The step holds the type from before the pick, which is 0 after the reset, so an undo can
        // bring it back.
        EXPECT_EQ(held[0]->value, c.before) << c.what;
        panel.Clear();
    }
}

TEST_F(EQTypeButtonTest, GapsMarginsAndTheNameBandKeepTheStripOpen)
{
    CEQTypeButtonControl& selector = AddSelector();
    Bypass(true);
    Open(selector);
    const CRectangle strip = selector.GetListRect();
    // The first icons take 180 to 220 and 230 to 270, so x = 225 is in the gap. The name band spot
    // is at y = 183, 10 pixels below the icons.
    const CPointValue spots[] = {
        {225, 150},                  // between the first two icons
        {strip.left + 4, 150},       // the left margin
        {400, strip.top + 4},        // the top margin
        {400, strip.bottom - 10},    // the name band
    };
    for (const CPointValue& at : spots) {
        // Each round starts on an icon, so a hover left behind could turn the press at the next
        // spot into a pick.
        Mouse(MouseMove, IconCentre(selector, 3));
        Mouse(MouseMove, at);
        Mouse(MouseLeftDown, at);
        Mouse(MouseLeftUp, at);
        EXPECT_TRUE(selector.IsListOpen()) << at.x << "," << at.y;
        EXPECT_EQ(panel.GetCapturedControl(), &selector);
    }
    EXPECT_TRUE(Writes().empty());
    // Outside the strip and the face it closes.
    Mouse(MouseLeftDown, {50, 50});
    EXPECT_FALSE(selector.IsListOpen());
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(UndoSteps(), 0u);
}

TEST_F(EQTypeButtonTest, ADisabledBandTakesNoPress)
{
    CEQTypeButtonControl& selector = AddSelector();
    Bypass(true);
    Disable(TypeAddress());
    Open(selector);
    EXPECT_FALSE(selector.IsListOpen());
    EXPECT_FALSE(selector.IsPressed());

    device.disabled.clear();
    Open(selector);
    ASSERT_TRUE(selector.IsListOpen());
    // Now the band is disabled with the strip already open: a press on an icon writes nothing, and
    // a press outside, which would otherwise close the strip, leaves it open.
    Disable(TypeAddress());
    Mouse(MouseMove, IconCentre(selector, 1));
    Mouse(MouseLeftDown, IconCentre(selector, 1));
    Mouse(MouseLeftDown, {50, 50});
    EXPECT_TRUE(selector.IsListOpen()) << "an open strip stays open";
    EXPECT_TRUE(Writes().empty());
}
