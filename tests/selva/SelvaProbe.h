#pragma once
// A 4x8 device of a family row on a connection the test drives, in a core
// with a system monitor panel: frames go in as the transport hands them
// (mutex held), the queue comes out as copies, hand-overs run when the
// window is pumped.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "core/system/MessageWindowInterface.h"
#include "devices/paxo/PaxoDevice.h"
#include "devices/paxo/PaxoFamily.h"
#include "devices/selva/SelvaDevice.h"
#include "devices/selva/SelvaFamily.h"
#include "tests/selva/SelvaFixture.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/FakeDeviceConnection.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FrameProbe.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TestDevice.h"

// Over a family row: the row's device class with one of its models.
template <class Device, int32_t Model>
class TFrameProbe4x8 : public CFrameProbe<Device>
{
public:
    TFrameProbe4x8(CCore* core, int32_t id, const CMacAddress& mac) : CFrameProbe<Device>(core, Model, id, "Probe", mac)
    {
    }

    using CDevice::GetExpectedReplies;
    using CDevice::GetFirmwareFile;
    using CDevice::GetReceivedReplies;
    using CDevice::StartLoading;
    using CDevice::StartTransfer;
};

using CSelvaProbe = TFrameProbe4x8<CSelvaDevice, 301>;
using CPaxoProbe = TFrameProbe4x8<CPaxoDevice, CPaxoDevice::kModelCode>;

// A drawn panel that answers its view.
class CViewPanel : public CFakeSelvaPanel
{
public:
    int GetView() const override { return view; }
    int GetSelectedChannel() const override { return channel; }
    int view = 0;
    int channel = -1;
};

template <class Probe>
class TProbeFixture : public ::testing::Test
{
protected:
    TProbeFixture()
    {
        RegisterSelvaFamily(registry);
        RegisterPaxoFamily(registry);
        CTestDevice::Register(registry, DeviceType::Zepa); // takes the gains reports
        registry.RegisterSystemPanel(ESystemPanel::SystemMonitor,
                                     [](CCore&) { return std::make_unique<CFakeControlPanel>(); });
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
        window.SetCore(core.get());
        core->SetCurrentPanel(nullptr);
        auto owned = std::make_unique<Probe>(core.get(), core->TakeNextId(), CMacAddress(kMac));
        device = owned.get();
        core->AppendDevice(std::move(owned));
    }
    ~TProbeFixture() override
    {
        window.SetCore(nullptr);
        core.reset();
    }

    // A panel of the given view, open or not.
    CViewPanel& GivePanel(int view, bool open = true)
    {
        auto owned = std::make_unique<CViewPanel>();
        CViewPanel* panel = owned.get();
        panel->view = view;
        panel->open = open;
        device->SetControlPanel(std::move(owned));
        return *panel;
    }
    void GoOnline()
    {
        core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
        ASSERT_TRUE(core->SetOnline(true));
        device->SetConnected(true);
        device->ClearQueue();
        window.Pump();
        window.ClearPosted();
    }
    // The information reply of a device with that firmware.
    void ReportFirmware(uint32_t version)
    {
        Bytes info(92, 0);
        PutU32LE(info.data() + 8 + 60, version);
        PutU32LE(info.data() + 8 + 64, 96000);
        device->Frame(104, info);
        window.Pump();
        device->ClearQueue();
        window.ClearPosted();
    }
    int Count(uint32_t message) const
    {
        int n = 0;
        for (uint32_t m : window.PostedNumbers())
            n += m == message;
        return n;
    }

    static constexpr uint8_t kMac[6] = {0x00, 0x1C, 0x44, 0x30, 0x31, 0x32};
    CTempDir dataFolder;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    Probe* device = nullptr;
};

using SelvaProbeFixture = TProbeFixture<CSelvaProbe>;

// A typed suite's rows, named by their family.
using ProbeRows = ::testing::Types<CSelvaProbe, CPaxoProbe>;
struct SProbeRowNames {
    template <class Probe>
    static std::string GetName(int)
    {
        return std::is_same_v<Probe, CPaxoProbe> ? "Paxo" : "Selva";
    }
};

inline Bytes Words(std::initializer_list<uint32_t> words)
{
    Bytes out(words.size() * 4);
    size_t at = 0;
    for (uint32_t w : words) {
        PutU32LE(out.data() + at, w);
        at += 4;
    }
    return out;
}

inline uint32_t Word(const CMessage& m, uint32_t n)
{
    return GetU32LE(m.GetPayload() + 4 * n);
}
