/*
 * Checks what a base control stores and answers by itself, and which questions about its parameter
 * go on to the core and the owning device. The first three tests build a bare control with a null
 * first argument, so they need no core or device. The last two create a probe core, add a device
 * and set its hidden, locked or disabled state, then ask through a control or through the router.
 * Tables hold the expectations, and each row's label is streamed into the failure message.
 */
#include "tests/controls/ProbePanel.h"

#include <gtest/gtest.h>

namespace {

// A device that hides one address of its own and locks another.
class CHidingDevice : public CTestDevice
{
public:
    using CTestDevice::CTestDevice;
    bool IsParameterHidden(const CParameterAddress& address) override { return address == hidden; }
    bool IsParameterLocked(const CParameterAddress& address) override { return address == locked; }
    CParameterAddress hidden;
    CParameterAddress locked;
};

// GetRect repaints more than the control rectangle.
class CWideControl : public CProbeControl
{
public:
    using CProbeControl::CProbeControl;
    // The stored rectangle is ignored, so a result of 0, 0, 500, 500 shows that the base code went
    // through the virtual GetRect.
    CRectangle GetRect() override { return CRectangle(0, 0, 500, 500); }
};

} // namespace

TEST(BaseControl, KeepsItsRectangleAsGivenAndAnswersWithTheBaseBehaviour)
{
    const CParameterAddress address(3, 1, 0, 2, 0, 0);
    CProbeControl control(nullptr, CRectangle(), address, 0);
    control.SetRect(50, 40, 10, 20); // right < left and bottom < top stay so
    EXPECT_EQ(control.GetBoundingRect().left, 50);
    EXPECT_EQ(control.GetBoundingRect().right, 10);
    EXPECT_EQ(control.GetBoundingRect().bottom, 20);
    EXPECT_EQ(control.GetTopLeft(), CPointValue(50, 40));
    // The qualified name bypasses virtual dispatch, so the base body answers even if the probe
    // class overrides the method.
    EXPECT_EQ(control.CBaseControl::GetDrawRect().left, 50);
    EXPECT_EQ(control.GetClassName(), "CBaseControl");
    EXPECT_TRUE(control.CBaseControl::OnKey(38, 0).IsEmpty());
    EXPECT_FALSE(control.ObjectQuery());
    EXPECT_TRUE(control.IsVisible());
    control.SetVisible(false);
    EXPECT_FALSE(control.IsVisible());
    EXPECT_EQ(control.GetToolTip(), "");
    control.SetToolTip("Mute");
    EXPECT_EQ(control.GetToolTip(), "Mute");

    const CParameterAddress other(4, 2, 3, 4, 5, 6);
    control.SetAddress(other);
    EXPECT_EQ(control.GetAddress(), other);
}

TEST(BaseControl, MatchesOnlyAValueWhoseSixAddressFieldsAllEqualItsOwn)
{
    const CParameterAddress own(3, 1, 5, 2, 0, 7);
    CProbeControl control(nullptr, CRectangle(0, 0, 1, 1), own, 0);
    struct Case {
        const char* what;
        CParameterAddress address;
        bool matches;
    };
    // Each row after the first raises one field of the address by one, such as sub from 7 to 8. A
    // comparison that skipped a field would therefore fail in the row named after it.
    const Case cases[] = {
        {"same", own, true},
        {"device", {4, 1, 5, 2, 0, 7}, false},
        {"channel", {3, 2, 5, 2, 0, 7}, false},
        {"object", {3, 1, 6, 2, 0, 7}, false},
        {"parameter", {3, 1, 5, 3, 0, 7}, false},
        {"band", {3, 1, 5, 2, 1, 7}, false},
        {"sub", {3, 1, 5, 2, 0, 8}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(control.CBaseControl::Matches(CParameterValue(c.address, 0)), c.matches) << c.what;
    control.SetVisible(false); // hidden controls still match
    EXPECT_TRUE(control.CBaseControl::Matches(CParameterValue(own, 0)));
}

TEST(BaseControl, EnterAndLeaveSetHoveredAndRepaintTheVirtualRectangle)
{
    CWideControl control(nullptr, CRectangle(10, 10, 20, 20), CParameterAddress(), 0);
    CBaseControl& base = control;
    EXPECT_EQ(base.OnMouseEnter(), CRectangle(0, 0, 500, 500));
    EXPECT_TRUE(base.IsHovered());
    EXPECT_EQ(base.OnMouseEnter(), CRectangle(0, 0, 500, 500)); // already hovered: still repainted
    // The call itself is bound to the base body, yet the wide rectangle comes back because that
    // body still reaches GetRect virtually.
    EXPECT_EQ(base.CBaseControl::OnFocusLost(), CRectangle(0, 0, 500, 500));
    EXPECT_EQ(base.OnMouseLeave(), CRectangle(0, 0, 500, 500));
    EXPECT_FALSE(base.IsHovered());
    // The draw rectangle stays the stored one, so GetDrawRect must not be routed through GetRect.
    EXPECT_EQ(base.CBaseControl::GetDrawRect(), CRectangle(10, 10, 20, 20));
}

TEST(BaseControl, AsksTheOwningDeviceWhetherItsParameterIsHiddenAndTheCoreWhetherItIsEnabled)
{
    CProbeCore probe;
    CHidingDevice& device = probe.AddDevice<CHidingDevice>();
    // Device id 1 belongs to the device added above; the addresses depend on it being the first
    // one added.
    const CParameterAddress shown(1, 0, 0, 0, 0, 0);
    const CParameterAddress hidden(1, 0, 0, 1, 0, 0);
    device.hidden = hidden;
    device.disabled.insert(KeyOf(hidden));
    CProbePanel panel(probe.core.get());

    struct Case {
        const char* what;
        CParameterAddress address;
        bool hidden;
        bool disabled;
    };
    // Without an owning device the two answers differ: the parameter is not hidden, but it counts
    // as disabled. Core commands are the exception and stay enabled although no added device owns
    // them.
    const Case cases[] = {
        {"shown", shown, false, false},
        {"hidden and disabled", hidden, true, true},
        {"no device", {0, 0, 0, 1, 0, 0}, false, true},
        {"core command", {kCoreDeviceId, 0, 0, 1, 0, 0}, false, false},
        {"device not in the system", {9, 0, 0, 1, 0, 0}, false, true},
    };
    for (const Case& c : cases) {
        CProbeControl& control = panel.Add(CRectangle(0, 0, 1, 1), c.address);
        EXPECT_EQ(control.IsParameterHidden(), c.hidden) << c.what;
        EXPECT_EQ(control.IsDisabled(), c.disabled) << c.what;
    }
}

TEST(BaseControl, TheCoreRoutesAControlsQuestionsAndChangesToTheOwningDevice)
{
    CProbeCore probe;
    CHidingDevice& device = probe.AddDevice<CHidingDevice>();
    const CParameterAddress hidden(1, 0, 0, 1, 0, 0);
    const CParameterAddress locked(1, 0, 0, 2, 0, 0);
    device.hidden = hidden;
    device.locked = locked;
    CParameterRouter& router = *probe.core;

    struct Case {
        const char* what;
        CParameterAddress address;
        bool hidden;
        bool locked;
    };
    // The first two rows have opposite answers, which would expose a router that mixed up the two
    // questions. Addresses without an owning device get false for both.
    const Case cases[] = {
        {"hidden", hidden, true, false},
        {"locked", locked, false, true},
        {"no device", {0, 0, 0, 2, 0, 0}, false, false},
        {"core command", {kCoreDeviceId, 0, 0, 2, 0, 0}, false, false},
        {"device not in the system", {9, 0, 0, 2, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(router.IsParameterHidden(c.address), c.hidden) << c.what;
        EXPECT_EQ(router.IsParameterLocked(c.address), c.locked) << c.what;
    }

    std::vector<CRectangle> rects;
    // The target is the address the device reports as locked, yet the write reaches the device and
    // reads back as 7. Locking is an answer for callers to act on, not a barrier on this path, and
    // it does not make the parameter disabled either.
    router.SetParameterValue(CParameterValue(locked, 7, ValueKind::Enumeration), rects, nullptr, false, true, false);
    ASSERT_EQ(device.setCalls.size(), 1u);
    EXPECT_FALSE(device.setCalls[0].send);
    EXPECT_TRUE(device.setCalls[0].messageFlag);
    EXPECT_EQ(router.GetParameterValue(locked).value, 7);
    EXPECT_TRUE(router.IsParameterEnabled(locked));
}
