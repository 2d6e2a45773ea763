#pragma once
// A Selva device with its drawn panel, laid out at 96 DPI unless a test pins
// another.
#include <memory>

#include "controls/BaseControl.h"
#include "core/codec/DpiScale.h"
#include "devices/selva/SelvaControlPanel.h"
#include "tests/selva/SelvaFixture.h"
#include "tests/support/FakeDeviceConnection.h"

// What the panel reads of the device and the tests set directly.
class CPanelTestDevice : public CSelvaDevice
{
public:
    CPanelTestDevice(CCore* core, int32_t model, bool anyModel = false)
        : CSelvaDevice(core, model, 77, "Stage Left", CMacAddress()), m_anyModel(anyModel)
    {
    }
    ~CPanelTestDevice() override { Disconnect(); }

    bool IsFirmwareUpdateAvailable() override { return updateAvailable; }
    void Connect()
    {
        auto connection = std::make_unique<CFakeDeviceConnection>();
        connection->SetConnected(true);
        SetConnection(std::move(connection));
    }
    void Lock(uint32_t accessBits, uint32_t pin = 1234)
    {
        GetInfo().lockWord = pin | LockWord::kRestrictedAccess;
        GetInfo().accessBits = accessBits;
    }

    bool updateAvailable = false;

protected:
    // Lets a model of another family stand in, for its brand's look.
    bool IsFamilyModel() const override { return m_anyModel || CSelvaDevice::IsFamilyModel(); }

private:
    bool m_anyModel;
};

class SelvaPanelFixture : public SelvaFixture
{
protected:
    SelvaPanelFixture() { SetScreenDpi(96); }
    ~SelvaPanelFixture() override
    {
        panel.reset();
        device.reset();
        SetScreenDpi(96);
    }

    CSelvaControlPanel& Build(int32_t model = 301, bool anyModel = false)
    {
        panel.reset();
        device = std::make_unique<CPanelTestDevice>(core.get(), model, anyModel);
        panel = std::make_unique<CSelvaControlPanel>(device.get(), core.get());
        return *panel;
    }
    // The host's client area: surface, layout and a full redraw.
    void Show(int width = 1000, int height = 700) { panel->RebuildSurface(width, height); }
    const CProcessor4x8Panel::SControls& C() const { return panel->Controls(); }
    static CRectangle Rect(const CBaseControl* control) { return control->GetBoundingRect(); }

    std::unique_ptr<CPanelTestDevice> device;
    std::unique_ptr<CSelvaControlPanel> panel;
};
