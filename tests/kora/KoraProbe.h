/*
 * Puts a device between a fake connection, a fake main window and a recording panel, so that tests
 * need no network and no screen. The fixture builds the registry, the core and the device in that
 * order; the core owns the device and the tests reach it through a raw pointer. An injected frame
 * is handled at once on the calling thread, but values it posts to the window take effect only
 * when the test calls window.Pump(). The word helpers at the end build and read little-endian
 * payloads.
 */
#pragma once
// A Kora device on a connection the test drives, in a core with a system
// monitor panel: frames go in as the transport hands them (mutex held), the
// queue comes out as copies, hand-overs run when the window is pumped.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraFamily.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/FakeDeviceConnection.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/TestDevice.h"

// Holds a raw pointer to a connection that the base class owns after SetConnection, so the pointer
// is good only while that connection stays in place. The using lines make the named base members
// callable from tests.
class CKoraProbe : public CKoraDevice
{
public:
    CKoraProbe(CCore* core, int32_t model, int32_t id, const CMacAddress& mac, UsbHandle usb = 0)
        : CKoraDevice(core, model, id, "Probe", mac, usb)
    {
        auto connection = std::make_unique<CFakeDeviceConnection>();
        m_connection = connection.get();
        SetConnection(std::move(connection));
    }

    using CDevice::GetExpectedReplies;
    using CDevice::GetFailedLoads;
    using CDevice::GetReceivedReplies;
    using CDevice::StartLoading;
    using CDevice::StartTransfer;

    // Copies the messages while the lock is held, so the result can be read later even if the
    // queue has changed or been emptied since.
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
        // Disconnecting is what empties the queue, so the connected state is read first and put
        // back after it. Clearing then does not look like a lost connection to the rest of the
        // test.
        const bool connected = m_connection->IsConnected();
        m_connection->Disconnect();
        m_connection->SetConnected(connected);
    }
    void SetConnected(bool connected) { m_connection->SetConnected(connected); }
    void Frame(int32_t command, const Bytes& payload)
    {
        CScopedLock lock(*this);
        OnDeviceMessage(command, static_cast<uint32_t>(payload.size()), payload.data());
    }
    // As the core hands a wall panel's event: 4 bytes into the payload.
    void Relay(const Bytes& payload)
    {
        CScopedLock lock(*this);
        OnDeviceMessage(135, static_cast<uint32_t>(payload.size()), payload.data() + 4);
    }
    // Returns the handler's own answer, which tests read as a sign of life: true for a whole
    // channel record, false for a single-object reply.
    bool Channel(int32_t target, int32_t index, int32_t command, const Bytes& payload)
    {
        CScopedLock lock(*this);
        return OnParameterMessage(CMessage(target, index, command, static_cast<uint32_t>(payload.size()), payload.data()));
    }
    void Acknowledge(int32_t command)
    {
        CScopedLock lock(*this);
        OnAcknowledged(command);
    }
    void SetStatusByte(int at, uint8_t value) { m_status[at] = value; }
    uint8_t StatusByte(int at) const { return m_status[at]; }

private:
    CFakeDeviceConnection* m_connection = nullptr;
};

// A drawn panel that answers its view and selected channel.
class CKoraViewPanel : public CControlPanelInterface, public CProcessor4x8PanelHooks
{
public:
    void OnParameterChanged(const CParameterValue&, std::vector<CRectangle>&) override {}
    void OnMeterParameterChanged(const CParameterValue&, std::vector<CRectangle>&) override {}
    void ApplySampleRate(uint32_t rate) override { rates.push_back(rate); }
    bool IsOpen() const override { return open; }
    void InvalidateGraphs() override { ++graphInvalidations; }
    // Only records the request; GetView() goes on answering with view until the test changes it.
    void SetView(int shown) override { views.push_back(shown); }
    int GetView() const override { return view; }
    int GetSelectedChannel() const override { return channel; }
    int GetSubMode() const override { return subMode; }

    bool open = true;
    int view = 0;
    int channel = -1;
    int subMode = 9;
    std::vector<uint32_t> rates;
    std::vector<int> views;
    int graphInvalidations = 0;
};

// Members are destroyed in reverse order of declaration, so the registry, the window and the data
// folder must stay declared before the core that uses them.
class KoraProbeFixture : public ::testing::Test
{
protected:
    explicit KoraProbeFixture(int32_t model = 201)
    {
        RegisterKoraFamily(registry);
        CTestDevice::Register(registry, DeviceType::Zepa); // takes the gains reports
        registry.RegisterSystemPanel(ESystemPanel::SystemMonitor,
                                     [](CCore&) { return std::make_unique<CFakeControlPanel>(); });
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
        window.SetCore(core.get());
        // Begins with no current panel, so a test that wants the system monitor in view has to
        // select it.
        core->SetCurrentPanel(nullptr);
        auto owned = std::make_unique<CKoraProbe>(core.get(), model, core->TakeNextId(), CMacAddress(kMac));
        device = owned.get();
        core->AppendDevice(std::move(owned));
    }
    ~KoraProbeFixture() override
    {
        // The window drops its pointer before the core goes. Resetting the core here also destroys
        // the device while the window still exists.
        window.SetCore(nullptr);
        core.reset();
    }

    CKoraViewPanel& GivePanel(int view, bool open = true)
    {
        auto owned = std::make_unique<CKoraViewPanel>();
        CKoraViewPanel* panel = owned.get();
        panel->view = view;
        panel->open = open;
        device->SetControlPanel(std::move(owned));
        // The device is told the panel's state by hand here. Changing the panel's view later does
        // not reach it, so such a test calls NotePanelState again.
        device->NotePanelState(view, -1, open);
        return *panel;
    }
    // The information reply of a device with that firmware.
    void ReportFirmware(uint32_t version)
    {
        Bytes info(92, 0);
        PutU32LE(info.data() + 8 + 60, version);
        // Reports the rate the device already has, so that the firmware version is the only news
        // in the reply.
        PutU32LE(info.data() + 8 + 64, device->GetSampleRate());
        device->Frame(104, info);
        window.Pump();
        // What the report itself queued or posted is dropped, so later counts cover only the
        // test's own steps.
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
    CParameterValue Value(int32_t channel, int32_t object, int32_t parameter, int32_t band = 0, int32_t sub = 0)
    {
        return device->GetParameterValue({device->GetId(), channel, object, parameter, band, sub});
    }

    static constexpr uint8_t kMac[6] = {0x00, 0x1C, 0x44, 0x40, 0x41, 0x42};
    CTempDir dataFolder;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    CKoraProbe* device = nullptr;
};

// Each value takes four bytes, lowest first: Words({7, 1}) gives 07 00 00 00 01 00 00 00.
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

// Word n begins at byte 4n, so n = 1 reads bytes 4 to 7. The length is not checked; the caller
// picks a word the payload holds.
inline uint32_t Word(const CMessage& m, uint32_t n)
{
    return GetU32LE(m.GetPayload() + 4 * n);
}
