#pragma once
// A first-generation device in a core with its drawn panel, at 96 DPI.
#include <memory>
#include <vector>

#include "controls/BaseControl.h"
#include "core/codec/DpiScale.h"
#include "devices/kora/KoraControlPanel.h"
#include "tests/kora/KoraFixture.h"
#include "tests/support/FakeDeviceConnection.h"

// What the panel reads of the device and the tests set directly; every
// value the panel sets is kept.
class CKoraPanelTestDevice : public CKoraDevice
{
public:
    CKoraPanelTestDevice(CCore* core, int32_t model, int32_t id)
        : CKoraDevice(core, model, id, "Stage Left", CMacAddress())
    {
    }

    bool IsFirmwareUpdateAvailable() override { return updateAvailable; }
    void SetParameterValue(const CParameterValue& value, bool send, bool keepQueued) override
    {
        sent.push_back(value);
        CKoraDevice::SetParameterValue(value, send, keepQueued);
    }
    void Lock(uint32_t accessBits, uint32_t pin = 1234)
    {
        GetInfo().lockWord = pin | LockWord::kRestrictedAccess;
        GetInfo().accessBits = accessBits;
    }

    // A connection the test switches; before anything is queued.
    CFakeDeviceConnection& UseFakeConnection()
    {
        auto connection = std::make_unique<CFakeDeviceConnection>();
        CFakeDeviceConnection& fake = *connection;
        SetConnection(std::move(connection));
        return fake;
    }

    bool updateAvailable = false;
    std::vector<CParameterValue> sent;
};

// Counts the layouts the panel asks for.
class CCountingKoraPanel : public CKoraControlPanel
{
public:
    using CKoraControlPanel::CKoraControlPanel;
    void OnSize(const CRectangle& client) override
    {
        layouts.push_back(client);
        CKoraControlPanel::OnSize(client);
    }
    std::vector<CRectangle> layouts;
};

class KoraPanelFixture : public KoraFixture
{
protected:
    KoraPanelFixture() { SetScreenDpi(96); }
    ~KoraPanelFixture() override
    {
        panel.reset();
        SetScreenDpi(96);
    }

    CCountingKoraPanel& Build(int32_t model = 201)
    {
        panel.reset();
        auto owned = std::make_unique<CKoraPanelTestDevice>(core.get(), model, nextId++);
        device = static_cast<CKoraPanelTestDevice*>(core->AddDevice(std::move(owned), 0, false));
        panel = std::make_unique<CCountingKoraPanel>(device, core.get());
        return *panel;
    }
    const CKoraControlPanel::SControls& C() const { return panel->Controls(); }
    // The controls a view's list holds, by position in the full list.
    std::vector<int> ListPositions(const std::vector<CBaseControl*>& list) const
    {
        const auto& all = panel->GetControlList();
        std::vector<int> positions;
        for (CBaseControl* control : list)
            positions.push_back(static_cast<int>(std::find(all.begin(), all.end(), control) - all.begin()));
        return positions;
    }

    CKoraPanelTestDevice* device = nullptr;
    std::unique_ptr<CCountingKoraPanel> panel;
};
