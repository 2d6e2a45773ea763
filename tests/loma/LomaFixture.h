/*
 * Lets a test feed frames into a Loma device and read back what it queues, over a fake connection.
 * The fixture's core owns the devices, and the tests work through references to them. Frames and
 * acknowledgements enter through the probe under the device lock; requests are queued at once,
 * while decoded values wait until the test pumps the window. MakeCore replaces the core and ends
 * its devices, so it has to come before any device is added.
 */
#pragma once
// A core whose registry holds the Loma family, with a fake main window that
// runs hand-overs when pumped, and a Loma device on a connection the test
// drives.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaFamily.h"
#include "devices/loma/LomaPanelHooks.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/FakeDeviceConnection.h"
#include "tests/support/FakeMainWindow.h"

class CLomaProbe : public CLomaDevice
{
public:
    CLomaProbe(CCore* core, int32_t model, int32_t id) : CLomaDevice(core, model, id, "Probe", CMacAddress())
    {
        auto connection = std::make_unique<CFakeDeviceConnection>();
        // Taken before the move below empties the local pointer. The device owns the connection
        // from then on.
        m_connection = connection.get();
        SetConnection(std::move(connection));
    }

    using CDevice::GetTransferTotal;
    using CDevice::StartTransfer;

    std::vector<CMessage> Queued()
    {
        // The queue is read under the device lock and its messages are copied out, so the caller
        // can examine the list after the lock is released.
        CScopedLock lock(*this);
        std::vector<CMessage> out;
        for (const CMessage* m : GetQueuedMessages())
            out.push_back(*m);
        return out;
    }
    void ClearQueue()
    {
        CScopedLock lock(*this);
        // Disconnecting is what empties the queue, and it would also change the link state. The
        // state is therefore read first and put back afterwards.
        const bool connected = m_connection->IsConnected();
        m_connection->Disconnect();
        m_connection->SetConnected(connected);
    }
    void SetConnected(bool connected) { m_connection->SetConnected(connected); }
    void SuspendKeepAlivesForTest() { m_connection->SuspendKeepAlives(true); }
    // As the transport delivers a device-level frame.
    void Frame(int32_t command, const Bytes& payload)
    {
        // The handler runs on the test's own thread with the lock held. What it hands to the
        // window is not applied before the next Pump.
        CScopedLock lock(*this);
        OnDeviceMessage(command, static_cast<uint32_t>(payload.size()), payload.data());
    }
    void Acknowledge(int32_t command)
    {
        CScopedLock lock(*this);
        OnAcknowledged(command);
    }
    bool KeepAlivesSuspended() const { return m_connection->AreKeepAlivesSuspended(); }
    // As the transport delivers a channel frame.
    bool Channel(int32_t target, const Bytes& payload, uint32_t length)
    {
        CScopedLock lock(*this);
        // The length is passed apart from the payload's own size, so a test can announce fewer
        // bytes than it holds. The index is -1, as in the channel requests a pull sends.
        return OnParameterMessage(CMessage(target, -1, 104, length, payload.data()));
    }

private:
    // Not owned; it stays valid as long as the device keeps the connection set in the constructor.
    CFakeDeviceConnection* m_connection = nullptr;
};

// A drawn panel as far as the device sees it.
class CFakeLomaPanel : public CFakeControlPanel, public CLomaPanelHooks
{
public:
    int GetView() const override { return view; }
    int GetSelectedChannel() const override { return channel; }
    void Add48dBTypes(int output) override { steps.push_back("48 dB " + std::to_string(output)); }
    void ShowDeqButton(bool shown) override { steps.push_back(shown ? "DEQ shown" : "DEQ hidden"); }
    void Relayout() override { steps.push_back("layout"); }

    // Only logs the call. The view field stays as it was, so a test that wants another view must
    // write the field itself.
    void SetView(int shown) override { steps.push_back("view " + std::to_string(shown)); }
    void SelectChannel(int selected) override { channel = selected; }

    int view = 0;
    int channel = 0;
    std::vector<std::string> steps;
};

class LomaFixture : public ::testing::Test
{
protected:
    LomaFixture()
    {
        // The family goes in first, since the core is built on this registry and creates its
        // devices by model code.
        RegisterLomaFamily(registry);
        MakeCore({});
    }
    ~LomaFixture() override
    {
        // The window is declared before the core and so outlives it. It must drop its pointer
        // before the core goes.
        window.SetCore(nullptr);
        core.reset();
    }

    void MakeCore(const std::filesystem::path& firmwareFolder)
    {
        window.SetCore(nullptr);
        core.reset();
        // A data folder of its own: the core writes its tables there.
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        // An empty path leaves the environment's own default firmware folder in place.
        if (!firmwareFolder.empty())
            environment.firmwareFolder = firmwareFolder.wstring();
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
        window.SetCore(core.get());
    }

    // Goes through the registry, as the program does, so the device has no fake connection. Tests
    // that look at the queue need AddProbe.
    CLomaDevice& Add(int32_t modelCode = 226, const std::string& name = "Stage")
    {
        std::unique_ptr<CDevice> device = core->CreateDevice(modelCode, 0, "");
        EXPECT_NE(dynamic_cast<CLomaDevice*>(device.get()), nullptr);
        device->SetName(name);
        return *static_cast<CLomaDevice*>(core->AddDevice(std::move(device), 0, false));
    }

    // A probe in the system, so that the core routes its values.
    CLomaProbe& AddProbe(int32_t modelCode = 226)
    {
        auto owned = std::make_unique<CLomaProbe>(core.get(), modelCode, core->TakeNextId());
        CLomaProbe* probe = owned.get();
        core->AppendDevice(std::move(owned));
        return *probe;
    }

    CFakeLomaPanel& GivePanel(CLomaDevice& device)
    {
        auto owned = std::make_unique<CFakeLomaPanel>();
        CFakeLomaPanel* panel = owned.get();
        device.SetControlPanel(std::move(owned));
        return *panel;
    }

    // The order matters: members are destroyed in reverse, so the core would always go before the
    // window, registry and data folder it uses.
    CTempDir dataFolder;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
};
