#pragma once
// A matrix device in the core with its drawn panel, which the device owns and
// reaches through its hooks, at 96 DPI.
#include <algorithm>
#include <memory>
#include <vector>

#include "controls/BaseControl.h"
#include "core/codec/DpiScale.h"
#include "devices/mirta/MirtaControlPanel.h"
#include "platform/InputCodes.h"
#include "tests/mirta/MirtaFixture.h"
#include "tests/support/FakeDeviceConnection.h"

// Records every value that reaches it, and answers the firmware question as
// the test sets it.
class CPanelMirta : public CMirtaDevice
{
public:
    CPanelMirta(CCore* core, int32_t model, int32_t id) : CMirtaDevice(core, model, id, "Stage", CMacAddress()) {}

    void SetParameterValue(const CParameterValue& value, bool send, bool keep) override
    {
        received.push_back(value);
        CMirtaDevice::SetParameterValue(value, send, keep);
    }
    bool IsFirmwareUpdateAvailable() override { return updateAvailable; }
    void Lock(uint32_t accessBits, bool restricted = true)
    {
        Info().lockWord = 1234 | (restricted ? LockWord::kRestrictedAccess : 0u);
        Info().accessBits = accessBits;
    }
    void Unlock()
    {
        Info().lockWord = 0;
        Info().accessBits = 0;
    }

    // A connection the test switches; before anything is queued.
    CFakeDeviceConnection& UseFakeConnection()
    {
        auto connection = std::make_unique<CFakeDeviceConnection>();
        CFakeDeviceConnection& fake = *connection;
        SetConnection(std::move(connection));
        return fake;
    }

    std::vector<CParameterValue> received;
    bool updateAvailable = false;
};

class MirtaPanelFixture : public MirtaFixture
{
protected:
    MirtaPanelFixture() { SetScreenDpi(96); }
    ~MirtaPanelFixture() override { SetScreenDpi(96); }

    // A device of the model in the core, its panel built and handed to it.
    CMirtaControlPanel& Build(int32_t model = 501)
    {
        auto made = std::make_unique<CPanelMirta>(core.get(), model, ++m_lastId);
        device = static_cast<CPanelMirta*>(core->AddDevice(std::move(made), 0, false));
        auto built = std::make_unique<CMirtaControlPanel>(device, core.get());
        panel = built.get();
        device->SetControlPanel(std::move(built));
        return *panel;
    }
    const CMirtaControlPanel::SControls& C() const { return panel->Controls(); }
    // Sized as the surface sizes it, which lays the panel out.
    void Show(int width = 1000, int height = 700) { panel->RebuildSurface(width, height); }
    static CRectangle Rect(const CBaseControl* control) { return control->GetBoundingRect(); }
    bool InList(int list, const CBaseControl* control) const
    {
        const auto& controls = panel->GetViewList(list);
        return std::find(controls.begin(), controls.end(), control) != controls.end();
    }
    // The view lists holding the control, one bit per list.
    uint32_t ListsOf(const CBaseControl* control) const
    {
        uint32_t lists = 0;
        for (int list = 0; list < CMirtaControlPanel::kViewCount; ++list)
            if (InList(list, control))
                lists |= 1u << list;
        return lists;
    }
    bool Visible(const CBaseControl* control) const { return const_cast<CBaseControl*>(control)->IsVisible(); }
    // A left click on the control, moved for it where no other control lies
    // (the panel is not laid out) and back.
    void Click(CBaseControl* control)
    {
        const CRectangle r = control->GetBoundingRect();
        control->SetRect(600, 500, 600 + r.Width(), 500 + r.Height());
        const CPointValue centre{600 + r.Width() / 2, 500 + r.Height() / 2};
        std::vector<CRectangle> rects;
        panel->OnMouseEvent(MouseLeftDown, centre, 0, rects, 0);
        panel->OnMouseEvent(MouseLeftUp, centre, 0, rects, 0);
        control->SetRect(r.left, r.top, r.right, r.bottom);
    }

    CPanelMirta* device = nullptr;
    CMirtaControlPanel* panel = nullptr;

private:
    int32_t m_lastId = 40;
};
