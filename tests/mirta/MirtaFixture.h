#pragma once
// A core whose registry holds the Mirta family, with a fake main window, a
// device that keeps its queue for the test to read, and a fake panel.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "core/system/QueueOnlyConnection.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaFamily.h"
#include "devices/mirta/MirtaPanelHooks.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeMainWindow.h"

class CProbeConnection : public CQueueOnlyConnection
{
public:
    void SuspendKeepAlives(bool suspended) override { keepAlivesSuspended = suspended; }
    bool keepAlivesSuspended = false;
};

// A device whose queue the test reads.
class CProbeMirta : public CMirtaDevice
{
public:
    CProbeMirta(CCore* core, int32_t model, int32_t id, const std::string& name = "Hall")
        : CMirtaDevice(core, model, id, name, CMacAddress())
    {
        auto connection = std::make_unique<CProbeConnection>();
        probe = connection.get();
        SetConnection(std::move(connection));
    }
    std::vector<CMessage> Queued()
    {
        CScopedLock lock(*this);
        std::vector<CMessage> out;
        for (const CMessage* m : GetQueuedMessages())
            out.push_back(*m);
        return out;
    }
    using CMirtaDevice::GetTransferTotal;
    CProbeConnection* probe = nullptr;
};

// A drawn panel as far as the device sees it.
class CFakeMirtaPanel : public CControlPanelInterface, public CMirtaPanelHooks
{
public:
    void OnParameterChanged(const CParameterValue&, std::vector<CRectangle>&) override {}
    void OnMeterParameterChanged(const CParameterValue&, std::vector<CRectangle>&) override {}
    void SetView(int view) override { views.push_back(view); }
    bool IsOpen() const override { return open; }
    void InvalidateStrips() override { ++stripInvalidations; }
    void InvalidateCompressorGraphs() override { ++graphInvalidations; }

    std::vector<int> views;
    bool open = false;
    int stripInvalidations = 0;
    int graphInvalidations = 0;
};

class MirtaFixture : public ::testing::Test
{
protected:
    MirtaFixture()
    {
        RegisterMirtaFamily(registry);
        // A data folder of its own: the wrong-PIN table is written there.
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
    }
    ~MirtaFixture() override { core.reset(); }

    CMirtaDevice& Add(int32_t modelCode = 501, const std::string& name = "Hall")
    {
        std::unique_ptr<CDevice> device = core->CreateDevice(modelCode, 0, "");
        EXPECT_NE(dynamic_cast<CMirtaDevice*>(device.get()), nullptr);
        device->SetName(name);
        return *static_cast<CMirtaDevice*>(core->AddDevice(std::move(device), 0, false));
    }
    // The panel it reaches through its hooks.
    CFakeMirtaPanel& GivePanel(CMirtaDevice& device)
    {
        auto panel = std::make_unique<CFakeMirtaPanel>();
        CFakeMirtaPanel& fake = *panel;
        device.SetControlPanel(std::move(panel));
        return fake;
    }

    CTempDir dataFolder;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
};
