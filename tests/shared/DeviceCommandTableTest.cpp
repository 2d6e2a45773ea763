/*
 * Dispatches commands through a small table and checks which rows run, and when. A row is found by
 * its command number; a row that needs a panel runs only if the table's panel function agrees, and
 * a row that asks is handed to the main window and runs during Pump. Row bodies note their calls
 * on the device, where the tests read them. Two further tests cover the lookup by itself and the
 * exchange of the shift key hook.
 */
#include "devices/shared/DeviceCommandTable.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/TestDevice.h"

namespace {

class CCommandDevice : public CTestDevice
{
public:
    using CTestDevice::CTestDevice;
    bool hasPanel = false;
    // {command, value} of every row body that ran.
    std::vector<std::pair<int32_t, int32_t>> ran;
};

// Shared by all the rows that can set, so the command number has to be noted along with the value.
void Record(CCommandDevice& d, const CParameterValue& v) { d.ran.emplace_back(v.address.parameter, v.value); }
CParameterValue Read(CCommandDevice&, const CParameterAddress& a) { return CParameterValue(a, 7); }
bool HasPanel(CCommandDevice& d) { return d.hasPanel; }

using Row = SDeviceCommandRow<CCommandDevice>;
constexpr int kLocal = LinkBehaviour::Local;
constexpr int kWarn = LinkBehaviour::LocalWithWarning;
// Rows 1 to 4 combine needing a panel with asking in all four ways; row 5 can be read but not set.
constexpr Row kRows[] = {
    // command, panel, link, asks, set, get
    {1, false, kLocal, false, &Record, &Read},
    {2, true, kLocal, false, &Record, nullptr},
    {3, false, kWarn, true, &Record, nullptr},
    {4, true, kWarn, true, &Record, nullptr},
    {5, false, kLocal, false, nullptr, &Read},
};
constexpr SDeviceCommandTable<CCommandDevice> kTable{kRows, &HasPanel};

class DeviceCommandTable : public ::testing::Test
{
protected:
    DeviceCommandTable()
    {
        core = std::make_unique<CCore>(registry);
        core->SetMainWindow(&window);
        // Core and window refer to each other, so both directions are wired before a device is
        // added.
        window.SetCore(core.get());
        auto owned = std::make_unique<CCommandDevice>(core.get(), 301, 1);
        // The core takes ownership and the plain pointer is only borrowed, valid as long as the
        // core lives. The cast holds because the object was created as a CCommandDevice just
        // above.
        device = static_cast<CCommandDevice*>(core->AddDevice(std::move(owned), 0, false));
    }
    // Ends the core while the window and the registry it uses still exist.
    ~DeviceCommandTable() override { core.reset(); }

    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    CCommandDevice* device = nullptr;
};

} // namespace

TEST_F(DeviceCommandTable, RowsRunAtOnceOrOnceHandedOverAndOnlyWithTheirPanel)
{
    struct SCase {
        int32_t command;
        bool panel;
        bool atOnce;
        bool afterPump;
    };
    // Command 3 shows the hand-over: nothing at once, one run after the pump. Command 5 has no
    // setter and 9 has no row, so neither runs even with a panel.
    const SCase cases[] = {
        {1, false, true, true},   {2, false, false, false}, {2, true, true, true},  {3, false, false, true},
        {4, false, false, false}, {4, true, false, true},   {5, true, false, false}, {9, true, false, false},
    };
    for (const SCase& c : cases) {
        // One device serves all the cases, so the calls of the case before are dropped.
        device->ran.clear();
        device->hasPanel = c.panel;
        const CParameterValue value({1, -1, 0, c.command, 0, 0}, 42, ValueKind::Enumeration);
        DispatchDeviceCommand(*device, kTable, value);
        EXPECT_EQ(device->ran.size(), c.atOnce ? 1u : 0u) << c.command << " panel " << c.panel;
        window.Pump();
        // Stops on a wrong count, because ran[0] is read next.
        ASSERT_EQ(device->ran.size(), c.afterPump ? 1u : 0u) << c.command << " panel " << c.panel;
        if (c.afterPump) {
            EXPECT_EQ(device->ran[0], std::make_pair(c.command, 42));
        }
    }
}

TEST_F(DeviceCommandTable, APanelGoneBeforeTheHandOverRunsStopsThePanelRow)
{
    device->hasPanel = true;
    // Row 4 needs a panel and asks. The panel is there at dispatch but gone at the pump, so the
    // condition has to be tested again when the message runs.
    DispatchDeviceCommand(*device, kTable, CParameterValue({1, -1, 0, 4, 0, 0}, 1, ValueKind::OnOff));
    device->hasPanel = false;
    window.Pump();
    EXPECT_TRUE(device->ran.empty());
}

TEST(DeviceCommandLookup, FindsTheRowOfANumberAndNothingElse)
{
    ASSERT_NE(FindDeviceCommand(kTable, 3), nullptr);
    EXPECT_EQ(FindDeviceCommand(kTable, 3)->linkBehaviour, kWarn);
    // A row is found even if it has no setter, so a found row alone does not mean that the command
    // can be set.
    EXPECT_EQ(FindDeviceCommand(kTable, 5)->set, nullptr);
    EXPECT_EQ(FindDeviceCommand(kTable, 0), nullptr);
    EXPECT_EQ(FindDeviceCommand(kTable, -1), nullptr);
}

TEST(DeviceCommandShift, TheHookAnswersUntilThePreviousOneIsBack)
{
    // Setting a hook returns the one it replaces. The hook outlives this test, so the first one is
    // kept and put back at the end.
    ShiftStateHook previous = SetShiftStateHook([] { return true; });
    EXPECT_TRUE(IsShiftHeld());
    ShiftStateHook mine = SetShiftStateHook([] { return false; });
    EXPECT_FALSE(IsShiftHeld());
    ASSERT_TRUE(mine);
    // The second exchange gave back the first lambda, the one that answers true.
    EXPECT_TRUE(mine());
    SetShiftStateHook(std::move(previous));
}
