#pragma once
// A first wall panel on a connection the test drives, in a core whose
// registry holds the family beside the test families of a processor and the
// other wall panel: frames go in as the transport hands them (mutex held),
// the queue comes out as copies, hand-overs run when the window is pumped.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec/FamilyIds.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/zepa/ZepaDevice.h"
#include "devices/zepa/ZepaFamily.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/FakeDeviceConnection.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TestDevice.h"

inline const uint8_t kZepaMac[6] = {0, 1, 2, 171, 205, 239};

class CZepaProbe : public CZepaDevice
{
public:
    CZepaProbe(CCore* core, int32_t id, const CMacAddress& mac = CMacAddress(kZepaMac))
        : CZepaDevice(core, ModelCode::Zepa, id, "Panel", mac)
    {
        auto connection = std::make_unique<CFakeDeviceConnection>();
        m_connection = connection.get();
        SetConnection(std::move(connection));
    }
    using CDevice::GetExpectedReplies;
    using CDevice::GetFirmwareFile;
    using CDevice::GetReceivedReplies;

    std::vector<CMessage> Queued()
    {
        CScopedLock lock(*this);
        std::vector<CMessage> out;
        for (const CMessage* m : GetQueuedMessages())
            out.push_back(*m);
        return out;
    }
    void ClearQueue()
    {
        CScopedLock lock(*this);
        const bool connected = m_connection->IsConnected();
        m_connection->Disconnect();
        m_connection->SetConnected(connected);
    }
    void SetConnected(bool connected) { m_connection->SetConnected(connected); }
    bool KeepAlivesSuspended() const { return m_connection->AreKeepAlivesSuspended(); }
    // As the transport delivers a device-level frame.
    void Frame(int32_t command, const Bytes& payload)
    {
        CScopedLock lock(*this);
        OnDeviceMessage(command, static_cast<uint32_t>(payload.size()), payload.data());
    }
    void Sync(int direction)
    {
        CScopedLock lock(*this);
        SyncToDevice(direction);
    }

private:
    CFakeDeviceConnection* m_connection = nullptr;
};

// On a widget application: the tile tests draw text.
class ZepaFixture : public GuiTest
{
protected:
    ZepaFixture()
    {
        RegisterZepaFamily(registry);
        CTestDevice::Register(registry, DeviceType::Selva);
        CTestDevice::Register(registry, DeviceType::Ivra);
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        environment.firmwareFolder = firmware.Path().wstring();
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
        window.SetCore(core.get());
        auto owned = std::make_unique<CZepaProbe>(core.get(), core->TakeNextId());
        zepa = owned.get();
        zepa->SetControlPanel(std::make_unique<CFakeControlPanel>());
        core->AppendDevice(std::move(owned));
    }
    ~ZepaFixture() override
    {
        window.Pump();
        core->SetMainWindow(nullptr);
        core.reset();
    }
    CFakeControlPanel& Panel() { return *static_cast<CFakeControlPanel*>(zepa->GetControlPanel()); }

    CTempDir dataFolder;
    CTempDir firmware;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    CZepaProbe* zepa = nullptr;
};
