#pragma once
// A touch wall panel on a connection the test drives, in a core whose
// registry holds the family beside a test processor family and whose clock
// the test sets: frames go in as the transport hands them (mutex held), the
// queue comes out as copies, hand-overs run when the window is pumped.
#include <memory>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "core/codec/FamilyIds.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/ivra/IvraDevice.h"
#include "devices/ivra/IvraFamily.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/FakeDeviceConnection.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TestDevice.h"

inline const uint8_t kIvraMac[6] = {0, 1, 2, 171, 205, 240};

class CIvraProbe : public CIvraDevice
{
public:
    CIvraProbe(CCore* core, int32_t id, const CMacAddress& mac = CMacAddress(kIvraMac))
        : CIvraDevice(core, ModelCode::Ivra, id, "Panel", mac)
    {
        auto connection = std::make_unique<CFakeDeviceConnection>();
        m_connection = connection.get();
        SetConnection(std::move(connection));
    }
    using CDevice::GetExpectedReplies;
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
class IvraFixture : public GuiTest
{
protected:
    IvraFixture()
    {
        RegisterIvraFamily(registry);
        CTestDevice::Register(registry, DeviceType::Selva);
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        environment.firmwareFolder = firmware.Path().wstring();
        environment.clock = [this] { return now; };
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
        window.SetCore(core.get());
        auto owned = std::make_unique<CIvraProbe>(core.get(), core->TakeNextId());
        ivra = owned.get();
        ivra->SetControlPanel(std::make_unique<CFakeControlPanel>());
        core->AppendDevice(std::move(owned));
    }
    ~IvraFixture() override
    {
        window.Pump();
        core->SetMainWindow(nullptr);
        core.reset();
    }
    CFakeControlPanel& Panel() { return *static_cast<CFakeControlPanel*>(ivra->GetControlPanel()); }

    boost::posix_time::ptime now{boost::gregorian::date(2026, 3, 14), boost::posix_time::time_duration(9, 26, 53)};
    CTempDir dataFolder;
    CTempDir firmware;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    CIvraProbe* ivra = nullptr;
};
