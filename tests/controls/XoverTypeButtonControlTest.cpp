/*
 * Renders a crossover type selector on a panel and drives it with simulated mouse input, checking
 * list geometry, offered type codes, face drawing and picks. The fixture puts the selector and the
 * tests' direct device edits on one channel and band, so a type set in the device is what the face
 * draws and what a pick replaces. Opening the list captures the mouse; a pick closes it, releases
 * the capture, writes one value and leaves one undo step.
 */
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/FilterObj.h"
#include "core/system/UndoRedoObject.h"
#include "platform/InputCodes.h"
#include "tests/controls/BoundControlTest.h"

namespace {

constexpr int kPanelWidth = 800;
constexpr int kPanelHeight = 400;
constexpr int32_t kChannel = 5;
constexpr int32_t kBand = 16;
constexpr uint32_t kColour = 0xFF40A0E0u;
constexpr uint32_t kFace = 0xFF205070u;
// 40 x 40, centred at x = 400: the list spans 290 to 510, its rows 300 to 500.
const CRectangle kFaceRect(380, 340, 420, 380);

class XoverTypeButtonTest : public BoundControlTest
{
protected:
    void SetUp() override
    {
        // The pixel rectangles in these tests are meant for 96 dpi, so the scale is fixed before
        // the first render.
        SetScreenDpi(96);
        Render(kPanelWidth, kPanelHeight);
        device.FilterBand(kChannel, kBand).Reset();
    }
    CParameterAddress TypeAddress() const { return Address(kChannel, ObjectNumber::Filter, 4, kBand); }
    CXoverTypeButtonControl& AddSelector(uint32_t flags = 0x3000)
    {
        // The control gets a pointer to this local, which is gone once the function returns, so
        // the pointer is good only during construction.
        const CParameterAddress address = TypeAddress();
        return panel.Make<CXoverTypeButtonControl>(kFaceRect.left, kFaceRect.top, kFaceRect.right, kFaceRect.bottom,
                                                   &address, nullptr, nullptr, kColour, flags);
    }
    // Sets the type directly in the device, so it adds no entry to Writes() or the undo steps that
    // the tests count.
    void SetType(int32_t type)
    {
        CFilterObj::SSettings s;
        s.type = type;
        device.FilterBand(kChannel, kBand).SetSettings(s);
    }
    // Clicks the centre of the face, which also closes a list that is already open.
    void Open() { Click({400, 360}); }
    // The row must exist in GetEntries(). Row 2 of the nine-row list is (300, 183, 500, 203), so
    // its centre is (400, 193).
    CPointValue RowCentre(const CXoverTypeButtonControl& selector, size_t row) const
    {
        const CRectangle& r = selector.GetEntries()[row]->rect;
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static std::vector<int> Codes(const CXoverTypeButtonControl& selector)
    {
        std::vector<int> codes;
        for (const auto& entry : selector.GetEntries())
            codes.push_back(entry->code);
        return codes;
    }
};

} // namespace

TEST_F(XoverTypeButtonTest, TheListIsAsTallAsItsRowsAndAlways220Wide)
{
    CXoverTypeButtonControl& selector = AddSelector();
    // Nine rows of 20 plus a margin of 10 above and below make 200, from 133 to 333, which ends 7
    // above the face.
    EXPECT_EQ(selector.GetListRect(), CRectangle(290, 133, 510, 333));
    Open();
    ASSERT_TRUE(selector.IsListOpen());
    EXPECT_EQ(selector.GetEntries()[0]->rect, CRectangle(300, 143, 500, 163));
    EXPECT_EQ(selector.GetEntries()[8]->rect, CRectangle(300, 303, 500, 323));
    Click({400, 360});
    selector.Add48dBTypes(true);
    // Three more rows add 60 at the top: 333 - 12 * 20 - 20 = 73. The bottom edge stays where it
    // was.
    EXPECT_EQ(selector.GetListRect(), CRectangle(290, 73, 510, 333));
}

TEST_F(XoverTypeButtonTest, The48dBTypesComeOnceAndGoExactly)
{
    struct Case {
        uint32_t flags;
        int base;
    };
    // Both flag words with codes from 100 contain 0x2000 and both with codes from 200 contain
    // 0x4000; 0x1000 and 0x8000 do not change the list.
    for (const Case& c : {Case{0x3000, 100}, Case{0xA000, 100}, Case{0x5000, 200}, Case{0xC000, 200}}) {
        CXoverTypeButtonControl& selector = AddSelector(c.flags);
        std::vector<int> nine;
        for (int i = 0; i < 9; ++i)
            nine.push_back(c.base + i);
        std::vector<int> twelve = nine;
        twelve.insert(twelve.end(), {c.base + 9, c.base + 10, c.base + 11});
        EXPECT_EQ(Codes(selector), nine) << c.flags;
        selector.Add48dBTypes(true);
        // The repeated call must not append the three types again, and the repeated removal below
        // must not take any of the nine.
        selector.Add48dBTypes(true);
        EXPECT_EQ(Codes(selector), twelve) << c.flags;
        EXPECT_EQ(selector.GetEntries()[11]->longName, "48dB Linkwitz-Riley");
        selector.Add48dBTypes(false);
        selector.Add48dBTypes(false);
        EXPECT_EQ(Codes(selector), nine) << c.flags;
        selector.Add48dBTypes(true);
        EXPECT_EQ(Codes(selector), twelve) << c.flags;
        // Each selector occupies the same rectangle, so the old one is removed before the next is
        // added.
        panel.Clear();
    }
    // Neither kind has entries; it only keeps the flag.
    CXoverTypeButtonControl& neither = AddSelector(0x1000);
    neither.Add48dBTypes(true);
    EXPECT_TRUE(Codes(neither).empty());
    EXPECT_TRUE(neither.Has48dBTypes());
}

TEST_F(XoverTypeButtonTest, TheFaceShowsTheIconAboveAndTheShortNameBelow)
{
    // The upper area ends at y = 359 and the lower begins at 362, so icon and name are detected
    // separately.
    const CRectangle upper(kFaceRect.left + 4, kFaceRect.top + 2, kFaceRect.right - 4, kFaceRect.top + 19);
    const CRectangle lower(kFaceRect.left + 2, kFaceRect.top + 22, kFaceRect.right - 2, kFaceRect.bottom - 2);
    struct Case {
        const char* what;
        uint32_t flags;
        int32_t type;
        bool with48dB;
        bool icon;
        bool name;
    };
    // Type 111 is in the list only with the 48 dB types. Without them the face still has its icon
    // but finds no short name; a selector of neither kind draws nothing.
    const Case cases[] = {
        {"high pass LR-24", 0x3000, 108, false, true, true},
        {"low pass 1st", 0x5000, 200, false, true, true},
        {"a 48 dB type with them", 0x3000, 111, true, true, true},
        {"a 48 dB type without them", 0x3000, 111, false, true, false},
        {"neither kind", 0x1000, 108, false, false, false},
    };
    for (const Case& c : cases) {
        CXoverTypeButtonControl& selector = AddSelector(c.flags);
        selector.Add48dBTypes(c.with48dB);
        SetType(c.type);
        Render(kPanelWidth, kPanelHeight);
        EXPECT_EQ(!InkIn(upper, kFace).IsEmpty(), c.icon) << c.what;
        EXPECT_EQ(!InkIn(lower, kFace).IsEmpty(), c.name) << c.what;
        panel.Clear();
    }
}

TEST_F(XoverTypeButtonTest, APickWritesTheSlopeWithOneUndoStepWithoutABypassRule)
{
    CXoverTypeButtonControl& selector = AddSelector(0x5000);
    // 208 is the old value that the undo step must hold after the pick.
    SetType(208);
    Open();
    ASSERT_TRUE(selector.IsListOpen());
    EXPECT_EQ(panel.GetCapturedControl(), &selector);
    // The margin keeps it open.
    Mouse(MouseMove, {294, 200});
    // x = 294 is inside the list, which starts at 290, but left of the rows, which start at 300.
    Click({294, 200});
    EXPECT_TRUE(selector.IsListOpen());
    EXPECT_TRUE(Writes().empty());

    Mouse(MouseMove, RowCentre(selector, 2));
    EXPECT_EQ(selector.GetHoverIndex(), 2);
    Click(RowCentre(selector, 2));
    EXPECT_FALSE(selector.IsListOpen());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_EQ(Writes()[0], CParameterValue(TypeAddress(), 202, ValueKind::Enumeration));
    ASSERT_EQ(UndoSteps(), 1u);
    // The step keeps the value from before the write, and only for the type parameter.
    const auto& held = probe.core->GetUndoEntries().back()->GetValues();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]->address, TypeAddress());
    EXPECT_EQ(held[0]->value, 208);

    // A press elsewhere closes it unwritten.
    Open();
    // The press alone closes the list, without a release. The counts below are still those of the
    // first pick.
    Mouse(MouseLeftDown, {50, 50});
    EXPECT_FALSE(selector.IsListOpen());
    EXPECT_EQ(Writes().size(), 1u);
    EXPECT_EQ(UndoSteps(), 1u);
}

TEST_F(XoverTypeButtonTest, AHiddenSelectorDrawsNoListAndADisabledOneTakesNoPress)
{
    CXoverTypeButtonControl& selector = AddSelector();
    // Hiding affects drawing only: the list still opens, but leaves no ink until the address is
    // shown again.
    device.hidden.insert(KeyOf(TypeAddress()));
    Open();
    ASSERT_TRUE(selector.IsListOpen());
    Render(kPanelWidth, kPanelHeight);
    EXPECT_TRUE(InkIn(selector.GetListRect()).IsEmpty());
    device.hidden.clear();
    Render(kPanelWidth, kPanelHeight);
    EXPECT_FALSE(InkIn(selector.GetListRect()).IsEmpty());
    // Closes the list first; otherwise the click in Open() below would close it, and the check
    // would pass without testing the disabled state.
    Click({400, 360});

    Disable(TypeAddress());
    Open();
    EXPECT_FALSE(selector.IsListOpen());
    EXPECT_TRUE(Writes().empty());
}
