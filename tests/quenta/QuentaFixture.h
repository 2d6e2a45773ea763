/*
 * Common ground for the Quenta tests: a fixture with a core that can build Quenta devices, and two
 * helpers for watching them. Add goes through the core's own creation by model code, so the family
 * registration is exercised too. CFakeQuentaPanel records what a device tells its panel, and
 * CQueuedQuenta exposes the messages a device has queued.
 */
#pragma once
// A core whose registry holds the Quenta family, with a fake main window.
#include <memory>

#include <gtest/gtest.h>

#include "core/codec/TextHelpers.h"
#include "core/system/QueueOnlyConnection.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaFamily.h"
#include "devices/quenta/QuentaPanelHooks.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/TestDevice.h"

class QuentaFixture : public ::testing::Test
{
protected:
    QuentaFixture()
    {
        // Must come before Add is used, because the core finds the family for a model code through
        // this registry.
        RegisterQuentaFamily(registry);
        // Two wall panels' families, which take the gains record.
        CTestDevice::Register(registry, DeviceType::Zepa);
        CTestDevice::Register(registry, DeviceType::Ivra);
        // A data folder of its own: the wrong-PIN table is written there.
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
    }
    // The core uses the window, the registry and the data folder, so it goes first.
    ~QuentaFixture() override { core.reset(); }

    CQuentaDevice& Add(int32_t modelCode = 502, const std::string& name = "Hall")
    {
        std::unique_ptr<CDevice> device = core->CreateDevice(modelCode, 0, "");
        // A check that does not stop the test, since gtest's ASSERT macros cannot be used in a
        // function that returns a value.
        EXPECT_NE(dynamic_cast<CQuentaDevice*>(device.get()), nullptr);
        device->SetName(name);
        // The core owns the device; the reference is good as long as the device stays in it.
        return *static_cast<CQuentaDevice*>(core->AddDevice(std::move(device), 0, false));
    }

    int Count(uint32_t message) const
    {
        int n = 0;
        for (uint32_t m : window.PostedNumbers())
            n += m == message;
        return n;
    }

    // The order matters: members are destroyed in reverse, so the core, declared last, goes before
    // what it uses.
    CTempDir dataFolder;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
};

// A drawn panel as far as the device sees it.
class CFakeQuentaPanel : public CControlPanelInterface, public CQuentaPanelHooks
{
public:
    void OnParameterChanged(const CParameterValue& value, std::vector<CRectangle>&) override
    {
        // Keeps the address alone; a test that needs the new value reads it from the device.
        changed.push_back(value.address);
    }
    void OnMeterParameterChanged(const CParameterValue&, std::vector<CRectangle>&) override {}
    void SetView(int view) override { views.push_back(view); }
    void InvalidateEqGraphs() override { ++eqInvalidations; }

    std::vector<int> views;
    std::vector<CParameterAddress> changed;
    int eqInvalidations = 0;
};

// A device outside any core whose queue the test reads.
class CQueuedQuenta : public CQuentaDevice
{
public:
    CQueuedQuenta(CCore* core, int32_t id, int32_t modelCode = 502)
        : CQuentaDevice(core, modelCode, id, "Hall", CMacAddress())
    {
        auto connection = std::make_unique<CQueueOnlyConnection>();
        // Kept before ownership passes to the device, and usable while the device keeps this
        // connection.
        m_queue = connection.get();
        SetConnection(std::move(connection));
    }
    using CDevice::GetTransferTotal;
    void ClearQueue()
    {
        // The queue is touched only under the device's lock, here and in Queued.
        CScopedLock lock(*this);
        m_queue->Disconnect();
    }
    std::vector<CMessage> Queued()
    {
        CScopedLock lock(*this);
        std::vector<CMessage> out;
        // Copies the messages, so the result stays usable after the lock is released and the queue
        // changes.
        for (const CMessage* m : GetQueuedMessages())
            out.push_back(*m);
        return out;
    }

private:
    CQueueOnlyConnection* m_queue = nullptr;
};
