/*
 * Sets up a Paxo device and its panel on the core of the Selva fixture, and gives tests short ways
 * to reach controls, repaint areas and count pixels or captions. Build makes the pair and Show
 * then gives it a surface and a layout; pixels can be read only after that. The device's lock,
 * update and connection state are set by the test itself, and the panel reads them back through
 * the device.
 */
#pragma once
// A Paxo device with its drawn panel, laid out at 96 DPI in the panel's own
// 840 x 700 unless a test asks for another size.
#include <algorithm>
#include <memory>
#include <string>

#include "controls/BaseControl.h"
#include "core/codec/DpiScale.h"
#include "devices/paxo/PaxoControlPanel.h"
#include "devices/paxo/PaxoDevice.h"
#include "platform/Surface.h"
#include "tests/selva/SelvaFixture.h"
#include "tests/support/FakeDeviceConnection.h"
#include "tests/support/GuiTest.h"

// What the panel reads of the device and the tests set directly.
class CPaxoPanelDevice : public CPaxoDevice
{
public:
    CPaxoPanelDevice(CCore* core, int32_t id = 77) : CPaxoDevice(core, kModelCode, id, "Stage Left", CMacAddress()) {}
    // Disconnects in the derived destructor, while the base device is still whole.
    ~CPaxoPanelDevice() override { Disconnect(); }

    bool IsFirmwareUpdateAvailable() override { return updateAvailable; }
    void Connect()
    {
        auto connection = std::make_unique<CFakeDeviceConnection>();
        connection->SetConnected(true);
        SetConnection(std::move(connection));
    }
    // Writes the lock state straight into the device info. A set access bit withholds a feature,
    // so Lock(0) gives a locked device with nothing withheld.
    void Lock(uint32_t accessBits, uint32_t pin = 1234)
    {
        GetInfo().lockWord = pin | LockWord::kRestrictedAccess;
        GetInfo().accessBits = accessBits;
    }

    bool updateAvailable = false;
};

class PaxoPanelFixture : public SelvaFixture
{
protected:
    using Panel = CProcessor4x8Panel;

    // Text needs the application's fonts.
    struct CGuiSuite : GuiTest {
        using GuiTest::SetUpTestSuite;
        using GuiTest::TearDownTestSuite;
    };
    static void SetUpTestSuite() { CGuiSuite::SetUpTestSuite(); }
    static void TearDownTestSuite() { CGuiSuite::TearDownTestSuite(); }

    PaxoPanelFixture() { SetScreenDpi(96); }
    // The panel holds a raw pointer to the device, so it goes first. The DPI is put back in case a
    // test changed it.
    ~PaxoPanelFixture() override
    {
        panel.reset();
        device.reset();
        SetScreenDpi(96);
    }

    CPaxoControlPanel& Build()
    {
        // Without this the old panel would outlive the device it points to, as the next line
        // destroys that device.
        panel.reset();
        device = std::make_unique<CPaxoPanelDevice>(core.get());
        panel = std::make_unique<CPaxoControlPanel>(device.get(), core.get());
        return *panel;
    }
    // The host's client area: surface, layout and a full redraw.
    void Show(int width = 840, int height = 700) { panel->RebuildSurface(width, height); }
    const Panel::SControls& C() const { return panel->Controls(); }
    static CRectangle Rect(const CBaseControl* control) { return control->GetBoundingRect(); }

    uint32_t Pixel(int x, int y) const { return panel->GetSurface()->GetPixel(x, y); }
    void Redraw(const CRectangle& r) { panel->RedrawRect(r, false, true); }
    void RedrawAll() { Redraw(CRectangle(0, 0, panel->GetVisibleSize().width, panel->GetVisibleSize().height)); }
    // Pixels of the box matching the test.
    template <class Test>
    int Ink(const CRectangle& box, Test test) const
    {
        // The right and bottom edges are left out, so a box from 0 to 10 both ways covers 100
        // pixels.
        int n = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                n += test(Pixel(x, y));
        return n;
    }
    // Whole texts are compared: "1" does not count "12".
    int Count(const Panel::CaptionLog& log, const std::string& text) const
    {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& e) { return e.second == text; }));
    }
    // The first caption drawn in exactly this rectangle, or null. The pointer leads into the log,
    // so it must be read before the log is cleared.
    const std::string* CaptionIn(const Panel::CaptionLog& log, const CRectangle& box) const
    {
        for (const auto& [rect, text] : log)
            if (rect == box)
                return &text;
        return nullptr;
    }

    std::unique_ptr<CPaxoPanelDevice> device;
    std::unique_ptr<CPaxoControlPanel> panel;
};
