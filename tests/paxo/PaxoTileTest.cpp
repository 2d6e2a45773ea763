#include <gtest/gtest.h>

#include "core/codec/DrawingHelpers.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/paxo/PaxoDevice.h"
#include "devices/paxo/PaxoFamily.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/GuiTest.h"

namespace {

class PaxoTile : public GuiTest
{
protected:
    PaxoTile() : surface(300, 40), graphics(surface)
    {
        RegisterPaxoFamily(registry);
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
        device = std::make_unique<CPaxoDevice>(core.get(), CPaxoDevice::kModelCode, 3, "Rack", CMacAddress());
    }
    ~PaxoTile() override
    {
        device.reset();
        core.reset();
    }

    CTempDir dataFolder;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    std::unique_ptr<CPaxoDevice> device;
    CSurface surface;
    CGraphics graphics;
};

} // namespace

TEST_F(PaxoTile, TheHeaderIsGreyWithTheBlueLabelBelowTheName)
{
    const CRectangle tile(0, 0, 300, 40);
    graphics.FillRectangle(CBrush(0xFF000000u), CRectF(0, 0, 300, 40));
    EXPECT_EQ(device->DrawTile(nullptr, tile), 40);
    EXPECT_EQ(surface.GetPixel(150, 20), 0xFF000000u) << "nothing drawn without graphics";

    EXPECT_EQ(device->DrawTile(&graphics, tile), 40);
    const uint32_t middle = surface.GetPixel(250, 20);
    EXPECT_NEAR(Red(middle), 70, 8);
    EXPECT_NEAR(Blue(middle), 70, 8);
    // Right of the logo: bluish label ink in the lower half only, under
    // the grey name.
    int lower = 0, upper = 0;
    for (int py = 0; py < 40; ++py)
        for (int px = 60; px < 240; ++px) {
            const uint32_t p = surface.GetPixel(px, py);
            if (Blue(p) > Red(p) + 50 && Green(p) > Red(p) + 30)
                ++(py >= 20 ? lower : upper);
        }
    EXPECT_GT(lower, 0);
    EXPECT_EQ(upper, 0);
}
