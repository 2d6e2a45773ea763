#pragma once
// A Quenta device in a core, on a connection the test drives, whose later
// parts (lock, output names, linking, files) are stand-ins that count.
#include <memory>
#include <vector>

#include "core/system/MainWindowMessages.h"
#include "tests/quenta/QuentaProbe.h"

class CQuentaUnderTest : public CFrameProbe<CQuentaDevice>
{
public:
    CQuentaUnderTest(CCore* core, int32_t id, int32_t modelCode = 502)
        : CFrameProbe(core, modelCode, id, "Stage", CMacAddress(kMac))
    {
    }
    static constexpr uint8_t kMac[6] = {0x00, 0x1C, 0x44, 0x50, 0x51, 0x52};

    std::vector<std::string> calls;
    // The busy byte as the linking dialog saw it.
    bool busyInDialog = false;

protected:
    void RunLockCommand() override { calls.push_back("lock"); }
    void SendOutputNames() override { calls.push_back("output names"); }
    void RunLinkingDialog() override
    {
        calls.push_back("linking");
        busyInDialog = IsBusy();
    }
    void RunFileCommand(int32_t command) override { calls.push_back("file " + std::to_string(command)); }
};

class QuentaCoreFixture : public QuentaFixture
{
protected:
    QuentaCoreFixture()
    {
        window.SetCore(core.get());
        auto owned = std::make_unique<CQuentaUnderTest>(core.get(), core->TakeNextId());
        device = owned.get();
        core->AppendDevice(std::move(owned));
    }
    ~QuentaCoreFixture() override { window.SetCore(nullptr); }

    void GoOnline()
    {
        core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
        ASSERT_TRUE(core->SetOnline(true));
        device->SetConnected(true);
        device->ClearQueue();
        window.Pump();
        device->ClearQueue();
        window.ClearPosted();
    }
    // As a control's change arrives: from the user, passed on to link groups.
    void SetThroughCore(const CParameterValue& value)
    {
        std::vector<CRectangle> rects;
        core->SetParameterValue(value, rects, nullptr, true, false, true);
        window.Pump();
    }
    CQuentaViewPanel& GivePanel(int view) { return GiveViewPanel(*device, view); }

    CQuentaUnderTest* device = nullptr;
};
