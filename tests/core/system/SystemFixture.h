#pragma once
// A core whose test family builds every model code, with a main window, a
// sidebar, a linking manager and a system monitor of the fake kind.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/FakeLinkingPanel.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeSidebar.h"
#include "tests/support/TestDevice.h"

// Model codes of each family, for tests.
namespace TestModel {
constexpr int32_t Kora = 201;
constexpr int32_t Selva = 301;
constexpr int32_t Loma = 203;
constexpr int32_t Zepa = 401;
constexpr int32_t Mirta = 501;
constexpr int32_t Quenta = 502;
constexpr int32_t Ivra = 405;
constexpr int32_t Paxo = 319;
} // namespace TestModel

inline CMacAddress MacEndingIn(uint8_t last)
{
    const uint8_t raw[6] = {0x00, 0x1B, 0x2C, 0x00, 0x00, last};
    return CMacAddress(raw);
}

class SystemFixture : public ::testing::Test
{
protected:
    SystemFixture()
    {
        for (int type = 1; type <= kDeviceFamilyCount; ++type)
            CTestDevice::Register(m_registry, type, [this](CTestDevice& d) {
                d.events = &events;
                d.handOvers = handOvers;
            });
        m_registry.RegisterSystemPanel(ESystemPanel::SystemMonitor,
                                       [](CCore&) { return std::make_unique<CFakeControlPanel>(); });
        m_registry.RegisterSystemPanel(ESystemPanel::Linking,
                                       [](CCore&) { return std::make_unique<CFakeLinkingPanel>(); });
        m_registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore&) { return std::make_unique<CFakeSidebar>(); });
        core = std::make_unique<CCore>(m_registry);
        core->SetMainWindow(&window);
        // Going online fetches the devices' settings without asking.
        core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
    }
    ~SystemFixture() override
    {
        core->SetOnline(false);
        core.reset();
    }

    // A device by the menu's road: created with the next id and added.
    CTestDevice& Add(int32_t modelCode = TestModel::Selva, bool recordUndo = false)
    {
        std::unique_ptr<CDevice> device = core->CreateDevice(modelCode, 0, "");
        EXPECT_NE(device, nullptr);
        return *static_cast<CTestDevice*>(core->AddDevice(std::move(device), 0, recordUndo));
    }
    CTestDevice* Device(int32_t id) { return static_cast<CTestDevice*>(core->FindDeviceById(id)); }

    CFakeSidebar& Sidebar() { return *static_cast<CFakeSidebar*>(core->GetSystemPanel(ESystemPanel::Sidebar)); }
    CFakeLinkingPanel& Linking()
    {
        return *static_cast<CFakeLinkingPanel*>(core->GetSystemPanel(ESystemPanel::Linking));
    }
    static uintptr_t AsWParam(const void* p) { return reinterpret_cast<uintptr_t>(p); }

    void Set(const CParameterValue& value)
    {
        std::vector<CRectangle> rects;
        core->SetParameterValue(value, rects, nullptr, true, false, true);
    }

    CFamilyRegistry m_registry;
    CFakeMainWindow window;
    std::vector<std::string> events; // connect, disconnect, delete
    // Set before devices are made: they hand over every device-level frame.
    std::shared_ptr<SHandOverProbe> handOvers;
    std::unique_ptr<CCore> core;
};
