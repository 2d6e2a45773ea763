/*
 * Draws a device's header tile into an off-screen surface and checks the pixels it leaves:
 * background, label, status lamp and update icon. The fixture builds a registry, a core and one
 * device, whose subclass lets a test switch the connection and the update answer and counts how
 * often that answer is asked for. Pixel checks use loose colour thresholds, except for the icon,
 * which is found by comparing with a tile drawn offline.
 */
#include <gtest/gtest.h>

#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/paxo/PaxoDevice.h"
#include "devices/paxo/PaxoFamily.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeDeviceConnection.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/GuiTest.h"

namespace {

// Its connection and the update check set by the test.
class CTilePaxo : public CPaxoDevice
{
public:
    CTilePaxo(CCore* core) : CPaxoDevice(core, kModelCode, 3, "Rack", CMacAddress()) {}
    // Disconnects here because overrides in this class no longer apply once the base destructor
    // runs.
    ~CTilePaxo() override { Disconnect(); }

    bool IsFirmwareUpdateAvailable() override
    {
        ++updateChecks;
        return updateAvailable;
    }
    // The fake already reports connected when the device receives it. Passing true again hands
    // over a new fake.
    void SetConnected(bool connected)
    {
        if (!connected) {
            Disconnect();
            return;
        }
        auto connection = std::make_unique<CFakeDeviceConnection>();
        connection->SetConnected(true);
        SetConnection(std::move(connection));
    }

    bool updateAvailable = false;
    int updateChecks = 0;
};

// Members are initialised in declaration order, so surface has to stand before graphics, which is
// built on it.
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
        device = std::make_unique<CTilePaxo>(core.get());
    }
    ~PaxoTile() override
    {
        // The device was given a raw pointer to the core, so it goes first. The scale returns to
        // 96 so that the 144 dpi test does not affect later ones.
        device.reset();
        core.reset();
        SetScreenDpi(96);
    }

    CTempDir dataFolder;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    std::unique_ptr<CTilePaxo> device;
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
            // Grey has nearly equal channels and fails both conditions. With red at 70, a pixel
            // counts only if blue is above 120 and green above 100.
            if (Blue(p) > Red(p) + 50 && Green(p) > Red(p) + 30)
                ++(py >= 20 ? lower : upper);
        }
    EXPECT_GT(lower, 0);
    EXPECT_EQ(upper, 0);
}

TEST_F(PaxoTile, TheHeaderIsSixtyPixelsHighAt144Dpi)
{
    // 144 / 96 = 1.5, so the 300 x 40 tile becomes 450 x 60 and needs a larger surface than the
    // fixture's.
    SetScreenDpi(144);
    EXPECT_EQ(device->DrawTile(nullptr, CRectangle(0, 0, 450, 60)), 60);
    CSurface large(450, 60);
    CGraphics g(large);
    EXPECT_EQ(device->DrawTile(&g, CRectangle(0, 0, 450, 60)), 60);
    // The lamp, 15 px square at the scale, 30 px from the right and 15 up.
    device->SetConnected(true);
    device->DrawTile(&g, CRectangle(0, 0, 450, 60));
    // Pixel (428, 45) is the middle of the lamp: (285, 30) at 96 dpi, times 1.5.
    const uint32_t lamp = large.GetPixel(450 - 22, 60 - 15);
    EXPECT_GT(Green(lamp), 150u);
    EXPECT_LT(Red(lamp), 60u);
}

// Red offline, green connected, yellow with an update; the update icon
// (PNG 4093, one for every device of every family) beside the lamp only
// while connected with an update, and the update asked only then.
TEST_F(PaxoTile, TheLampAndTheUpdateIconFollowTheConnectionAndTheUpdate)
{
    const CImageResource* icon = GetUpdateIcon();
    ASSERT_NE(icon, nullptr) << "a living device holds the icon";
    ASSERT_NE(icon->GetBitmap(), nullptr);
    const int iw = icon->GetWidth(), ih = icon->GetHeight();
    ASSERT_GT(iw, 0);
    const CRectangle tile(0, 0, 300, 40);
    // The icon's box: left of the lamp (280-290 x 25-35), on the tile's bottom.
    const CRectangle iconBox(280 - 2 - iw, 39 - ih, 278, 39);
    const struct Case {
        const char* what;
        bool connected;
        bool update;
        int lamp; // 0 red, 1 green, 2 yellow
        bool asked;
    } cases[] = {
        {"offline", false, false, 0, false},
        {"offline with an update", false, true, 0, false},
        {"connected", true, false, 1, true},
        {"connected with an update", true, true, 2, true},
    };
    // Each case's icon box, drawn over the plain header.
    CSurface plain(300, 40);
    {
        // Drawn before the first SetConnected, so this reference shows the tile without an icon.
        CGraphics g(plain);
        g.FillRectangle(CBrush(0xFF000000u), CRectF(0, 0, 300, 40));
        device->DrawTile(&g, tile);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->SetConnected(c.connected);
        device->updateAvailable = c.update;
        // Cleared after SetConnected, so that only the checks made while drawing are counted.
        device->updateChecks = 0;
        graphics.FillRectangle(CBrush(0xFF000000u), CRectF(0, 0, 300, 40));
        device->DrawTile(&graphics, tile);
        const uint32_t lamp = surface.GetPixel(285, 30);
        // Yellow is red and green together, so lamp 2 must pass both thresholds, while 0 passes
        // only the red one and 1 only the green one.
        EXPECT_EQ(Red(lamp) > 150, c.lamp != 1) << std::hex << lamp;
        EXPECT_EQ(Green(lamp) > 150, c.lamp != 0) << std::hex << lamp;
        EXPECT_LT(Blue(lamp), 60u);
        int changed = 0;
        for (int py = iconBox.top; py < iconBox.bottom; ++py)
            for (int px = iconBox.left; px < iconBox.right; ++px)
                changed += surface.GetPixel(px, py) != plain.GetPixel(px, py);
        // The comparison is exact: one differing pixel in the box fails the three cases without an
        // icon.
        EXPECT_EQ(changed > 0, c.lamp == 2) << changed;
        EXPECT_EQ(device->updateChecks > 0, c.asked);
    }
}
