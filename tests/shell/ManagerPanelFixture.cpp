/*
 * Builds a fresh core over a temporary data folder for a test, and supplies helpers that add
 * devices, send commands and mouse events, and measure painted pixels. The constructor fills the
 * registry before the core is made from it, and the destructor cuts the links to the view and
 * window before the core goes.
 */
#include "tests/shell/ManagerPanelFixture.h"

#include <algorithm>

#include <QDir>

#include "core/codec/TextHelpers.h"
#include "platform/Surface.h"
#include "shell/LinkingPanel.h"
#include "shell/SystemSnapshotPanel.h"

ManagerPanelTest::ManagerPanelTest() : dataFolder(TempFilePath("manager-data"))
{
    SetScreenDpi(96);
    QDir().mkpath(QString::fromStdString(dataFolder));
    for (int type : {DeviceType::Kora, DeviceType::Selva, DeviceType::Zepa})
        CTestDevice::Register(registry, type);
    RegisterLinkingPanel(registry);
    RegisterSystemSnapshotPanel(registry);
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder);
    core = std::make_unique<CCore>(registry, environment);
    core->SetMainWindow(&window);
}

ManagerPanelTest::~ManagerPanelTest()
{
    // The folder is removed only once the core that was using it is gone.
    view.SetPanel(nullptr);
    core->SetMainWindow(nullptr);
    core.reset();
    QDir(QString::fromStdString(dataFolder)).removeRecursively();
    SetScreenDpi(96);
}

CTestDevice& ManagerPanelTest::AddDevice(int32_t modelCode, const std::string& name)
{
    // The cast relies on the constructor having registered CTestDevice for the device types.
    auto* device = static_cast<CTestDevice*>(core->AddDevice(core->CreateDevice(modelCode, 0, ""), 0, false));
    device->SetName(name);
    return *device;
}

void ManagerPanelTest::Command(int32_t code, int32_t index, int32_t value)
{
    std::vector<CRectangle> ignored;
    core->SetParameterValue(CParameterValue(CParameterAddress(-2, 0, 0, code, index, 0), value, ValueKind::OnOff),
                            ignored, nullptr, true, false, true);
}

void ManagerPanelTest::Mouse(CBaseControlPanel& panel, int code, CPointValue point)
{
    panel.OnMouseEvent(code, point, 0, rects, 0);
}

int ManagerPanelTest::InkAgainstRow(const CSurface& surface, const CRectangle& area, int x)
{
    int ink = 0;
    // Each pixel is compared with column x of its own row, so a vertical gradient adds nothing.
    // Column x must itself be free of ink.
    for (int y = area.top; y < area.bottom; ++y)
        for (int px = area.left; px < area.right; ++px)
            ink += surface.GetPixel(px, y) != surface.GetPixel(x, y);
    return ink;
}

int ManagerPanelTest::Brightest(const CSurface& surface, const CRectangle& area)
{
    // An empty area gives 0.
    int brightest = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            brightest = std::max(brightest, Red(surface.GetPixel(x, y)));
    return brightest;
}
