#pragma once
// A Quenta device in a core, online over a fake connection, with its drawn
// panel, laid out at 96 DPI unless a test pins another.
#include <memory>
#include <vector>

#include "controls/BaseControl.h"
#include "core/codec/DpiScale.h"
#include "devices/quenta/QuentaPanel.h"
#include "platform/Surface.h"
#include "tests/quenta/QuentaFixture.h"
#include "tests/support/FakeDeviceConnection.h"

// What the panel reads of the device and the tests set directly.
class CPanelQuenta : public CQuentaDevice
{
public:
    CPanelQuenta(CCore* core, int32_t model) : CQuentaDevice(core, model, 77, "Stage Left", CMacAddress())
    {
        auto connection = std::make_unique<CFakeDeviceConnection>();
        m_connection = connection.get();
        connection->SetConnected(true);
        SetConnection(std::move(connection));
    }
    ~CPanelQuenta() override { Disconnect(); }

    bool IsFirmwareUpdateAvailable() override { return updateAvailable; }
    void SetOnline(bool online) { m_connection->SetConnected(online); }
    // Locked with restricted access: the bits hide their controls.
    void Lock(uint32_t accessBits, uint32_t pin = 1234)
    {
        Info().lockWord = pin | LockWord::kRestrictedAccess;
        Info().accessBits = accessBits;
    }
    std::vector<CMessage> Queued()
    {
        CScopedLock lock(*this);
        std::vector<CMessage> out;
        for (const CMessage* m : GetQueuedMessages())
            out.push_back(*m);
        return out;
    }

    bool updateAvailable = false;

private:
    CFakeDeviceConnection* m_connection = nullptr;
};

class QuentaPanelFixture : public QuentaFixture
{
protected:
    QuentaPanelFixture() { SetScreenDpi(96); }
    ~QuentaPanelFixture() override { SetScreenDpi(96); }

    // The device joins the core, which owns it and, through it, the panel.
    CQuentaControlPanel& Build(int32_t model = 502)
    {
        auto made = std::make_unique<CPanelQuenta>(core.get(), model);
        device = made.get();
        core->AddDevice(std::move(made), 0, false);
        device->SetControlPanel(std::make_unique<CQuentaControlPanel>(device, core.get()));
        panel = static_cast<CQuentaControlPanel*>(device->GetBuiltControlPanel());
        return *panel;
    }
    // The host's client area: surface, layout and a full redraw.
    void Show(int width = 840, int height = 700) { panel->RebuildSurface(width, height); }
    const CQuentaControlPanel::SControls& C() const { return panel->Controls(); }
    static CRectangle Rect(const CBaseControl* control) { return control->GetBoundingRect(); }
    static bool Visible(const CBaseControl* control) { return const_cast<CBaseControl*>(control)->IsVisible(); }
    uint32_t Pixel(int x, int y) const { return panel->GetSurface()->GetPixel(x, y); }
    // A left click at the centre of a control.
    void Click(const CBaseControl* control)
    {
        const CRectangle r = Rect(control);
        const CPointValue centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        std::vector<CRectangle> rects;
        panel->OnMouseEvent(1, centre, 0, rects, 0);
        panel->OnMouseEvent(2, centre, 0, rects, 0);
    }

    CPanelQuenta* device = nullptr;
    CQuentaControlPanel* panel = nullptr;
};
