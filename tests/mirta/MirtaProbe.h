/*
 * Sets up one device inside a real core, with a fake connection under it and a fake window above
 * it. The fixture builds the core, which owns the device; tests reach it by plain pointer. A frame
 * passes under the device's mutex into its handler, values applied on the way are recorded and
 * then carried out, and outgoing messages are read from the queue. Going online leaves messages
 * and posts of its own, so the fixture drains them before a test starts counting.
 */
#pragma once
// A matrix device on a connection the test drives, in a core with a system
// monitor panel: frames go in as the transport hands them (mutex held), the
// queue comes out as copies, hand-overs run when the window is pumped, and
// every value the core applies to it is recorded with the flags it found.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/MessageWindowInterface.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaFamily.h"
#include "devices/mirta/MirtaPanelHooks.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/FakeDeviceConnection.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/TestDevice.h"
#include "core/system/ModelCodes.h"

class CMirtaProbe : public CMirtaDevice
{
public:
    struct SApplied {
        CParameterValue value;
        bool receiving;
        bool busy;
    };

    CMirtaProbe(CCore* core, int32_t model, int32_t id, const CMacAddress& mac)
        : CMirtaDevice(core, model, id, "Probe", mac)
    {
        auto connection = std::make_unique<CFakeDeviceConnection>();
        // The raw pointer is taken before ownership passes to the device; it stays usable as long
        // as that connection is the one set.
        m_connection = connection.get();
        SetConnection(std::move(connection));
    }

    using CDevice::GetExpectedReplies;
    using CDevice::GetReceivedReplies;
    using CDevice::StartLoading;
    using CDevice::StartTransfer;

    void SetParameterValue(const CParameterValue& value, bool send, bool keep) override
    {
        // The flags are read before the base class runs, so they show the state in which the value
        // arrived, not what applying it led to.
        applied.push_back({value, IsReceiving(), IsBusy()});
        CMirtaDevice::SetParameterValue(value, send, keep);
    }

    // Until the test asks for the model's answers, reads answer a value no
    // record holds, so the core passes every reported value on.
    CParameterValue GetParameterValue(const CParameterAddress& address) override
    {
        if (modelReads)
            return CMirtaDevice::GetParameterValue(address);
        // Level and text are both set apart, so a comparison by either one finds a difference.
        CParameterValue none(address, kNoValue, ValueKind::Enumeration);
        none.level = kNoValue;
        none.text = "\x01";
        return none;
    }
    static constexpr int32_t kNoValue = INT32_MIN + 7;
    bool modelReads = false;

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
        // The connected state is remembered across Disconnect and put back, so the device carries
        // on as it was, without its waiting messages.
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
    void Acknowledge(int32_t command)
    {
        CScopedLock lock(*this);
        OnAcknowledged(command);
    }

    std::vector<SApplied> applied;

private:
    CFakeDeviceConnection* m_connection = nullptr;
};

// A drawn panel that answers its view and records the views it was shown.
class CMirtaViewPanel : public CFakeControlPanel, public CMirtaPanelHooks
{
public:
    int GetView() const override { return view; }
    // The call is only recorded: view keeps its value, so a test that wants the panel to follow
    // has to set it.
    void SetView(int shown) override { views.push_back(shown); }
    int GetSelectedChannel() const override { return channel; }
    bool IsOpen() const override { return open; }
    int view = 0;
    int channel = 0;
    bool open = true;
    std::vector<int> views;
};

class CRecordingWindow : public CMessageWindowInterface
{
public:
    // A post is noted and reported as delivered, but nothing runs; the third argument is not kept.
    bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t) override
    {
        posts.emplace_back(message, wParam);
        return true;
    }
    intptr_t SendMessage(uint32_t, uintptr_t, intptr_t) override { return 0; }
    std::vector<std::pair<uint32_t, uintptr_t>> posts;
};

class MirtaProbeFixture : public ::testing::Test
{
protected:
    MirtaProbeFixture()
    {
        // The families go into the registry before the core is built on it, and the window and the
        // core are tied both ways before the device is added.
        RegisterMirtaFamily(registry);
        CTestDevice::Register(registry, DeviceType::Zepa); // takes the gains reports
        registry.RegisterSystemPanel(ESystemPanel::SystemMonitor,
                                     [](CCore&) { return std::make_unique<CFakeControlPanel>(); });
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
        window.SetCore(core.get());
        core->SetCurrentPanel(nullptr);
        auto owned = std::make_unique<CMirtaProbe>(core.get(), 501, core->TakeNextId(), CMacAddress(kMac));
        device = owned.get();
        core->AppendDevice(std::move(owned));
    }
    ~MirtaProbeFixture() override
    {
        // The window lets go of the core before the core is destroyed, so it is not left with a
        // dangling pointer.
        window.SetCore(nullptr);
        core.reset();
    }

    CMirtaViewPanel& GivePanel(int view, int channel = 0, bool open = true)
    {
        auto owned = std::make_unique<CMirtaViewPanel>();
        CMirtaViewPanel* panel = owned.get();
        panel->view = view;
        panel->channel = channel;
        panel->open = open;
        device->SetControlPanel(std::move(owned));
        // Tells the device the same view, channel and open state the panel answers, so both start
        // out agreeing.
        device->NotePanelState(view, channel, open);
        return *panel;
    }
    void GoOnline()
    {
        core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
        ASSERT_TRUE(core->SetOnline(true));
        device->SetConnected(true);
        // What going online left behind is dropped in this order: the queue, the work waiting for
        // the pump, then the record of posts, so Count starts from the test's own actions.
        device->ClearQueue();
        window.Pump();
        window.ClearPosted();
    }
    CTestDevice& AddWallPanel()
    {
        // The cast holds because the constructor registered CTestDevice for this type.
        return *static_cast<CTestDevice*>(core->AddDevice(core->CreateDevice(ModelCode::Zepa, 0, ""), 0, false));
    }
    int Count(uint32_t message) const
    {
        int n = 0;
        for (uint32_t m : window.PostedNumbers())
            n += m == message;
        return n;
    }
    int Sent(uint32_t message) const
    {
        int n = 0;
        for (const auto& m : window.sent)
            n += m.message == message;
        return n;
    }

    static constexpr uint8_t kMac[6] = {0x00, 0x1C, 0x44, 0x50, 0x51, 0x52};
    CTempDir dataFolder;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    // Owned by the core and valid until the core is reset.
    CMirtaProbe* device = nullptr;
};

// Each word takes four bytes, low byte first: {1, 0x102} becomes 01 00 00 00 02 01 00 00.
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

// n counts words, not bytes: n = 2 reads bytes 8 to 11, which the payload must hold.
inline uint32_t Word(const CMessage& m, uint32_t n)
{
    return GetU32LE(m.GetPayload() + 4 * n);
}
