/*
 * Runs the sidebar, the system monitor and the toolbar over a real core that keeps its data in a
 * temporary folder. Device types and panels are registered before the core is built from the
 * registry, and the fake window is attached afterwards. The helpers fill racks and send commands
 * through the core's parameter path; the colour helpers compare rendered pixels.
 */
#include "tests/shell/SystemPanelsFixture.h"

#include <cstdlib>

#include <QDir>

#include "core/codec/TextHelpers.h"
#include "shell/SystemPanels.h"

SystemPanelsTest::SystemPanelsTest() : dataFolder(TempFilePath("system-panels-data"))
{
    SetScreenDpi(96);
    QDir().mkpath(QString::fromStdString(dataFolder));
    for (int type : {DeviceType::Selva, DeviceType::Zepa})
        CTestDevice::Register(registry, type);
    RegisterSystemPanels(registry);
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder);
    core = std::make_unique<CCore>(registry, environment);
    core->SetMainWindow(&window);
}

SystemPanelsTest::~SystemPanelsTest()
{
    // The core is reset here, before the members declared after it are destroyed, so the view and
    // the window have to be detached first.
    view.SetPanel(nullptr);
    core->SetMainWindow(nullptr);
    core.reset();
    QDir(QString::fromStdString(dataFolder)).removeRecursively();
    SetScreenDpi(96);
}

CTestDevice& SystemPanelsTest::AddDevice(const std::string& name, size_t rack)
{
    auto* device = static_cast<CTestDevice*>(core->AddDevice(core->CreateDevice(301, 0, ""), 0, false));
    device->SetName(name);
    // The core has put the device into rack 0, so it leaves that rack before it joins another.
    if (rack != 0) {
        Rack(0).RemoveDevice(device);
        Rack(rack).AddDevice(device);
    }
    return *device;
}

CRack& SystemPanelsTest::AddRack(const std::string& name)
{
    auto rack = std::make_unique<CRack>(core.get());
    rack->SetName(name);
    // Moving the pointer does not move the rack, so this reference stays valid.
    CRack& added = *rack;
    core->AppendRack(std::move(rack));
    return added;
}

void SystemPanelsTest::Command(int32_t code, int32_t value)
{
    std::vector<CRectangle> ignored;
    core->SetParameterValue(CParameterValue(CParameterAddress(-2, 0, 0, code, 0, 0), value, ValueKind::OnOff),
                            ignored, nullptr, true, false, true);
}

bool NearColour(uint32_t a, uint32_t b, int tolerance)
{
    // Alpha is not compared.
    return std::abs(Red(a) - Red(b)) <= tolerance && std::abs(Green(a) - Green(b)) <= tolerance &&
           std::abs(Blue(a) - Blue(b)) <= tolerance;
}

int CountNear(const CSurface& surface, const CRectangle& area, uint32_t colour, int tolerance)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += NearColour(surface.GetPixel(x, y), colour, tolerance);
    return count;
}
