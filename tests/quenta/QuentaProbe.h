#pragma once
// A Quenta device on a connection the test drives: frames go in as the
// transport hands them (mutex held), the queue comes out as copies, the
// values the core hands it are recorded, hand-overs run when the window is
// pumped.
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/codec/ByteOrder.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/MessageWindowInterface.h"
#include "tests/quenta/QuentaFixture.h"
#include "tests/support/FakeDeviceConnection.h"

class CQuentaProbe : public CQuentaDevice
{
public:
    CQuentaProbe(CCore* core, int32_t id, const CMacAddress& mac) : CQuentaDevice(core, 502, id, "Probe", mac)
    {
        auto connection = std::make_unique<CFakeDeviceConnection>();
        m_connection = connection.get();
        SetConnection(std::move(connection));
    }

    using CDevice::GetExpectedReplies;
    using CDevice::GetReceivedReplies;
    using CDevice::StartTransfer;

    struct SReceived {
        CParameterValue value;
        bool send;
        bool suppressing;
    };
    void SetParameterValue(const CParameterValue& value, bool send, bool) override
    {
        received.push_back({value, send, IsSuppressingModified()});
    }
    // The core passes on only values that differ from the device's: with
    // this on every value reads as differing, so the test sees them all.
    CParameterValue GetParameterValue(const CParameterAddress& address) override
    {
        if (!passEveryValue)
            return CQuentaDevice::GetParameterValue(address);
        CParameterValue never(address, INT32_MIN + 1, ValueKind::None);
        never.level = INT32_MIN + 1;
        never.text = "\x01";
        return never;
    }
    bool passEveryValue = true;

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
    void SuspendKeepAlivesForTest() { m_connection->SuspendKeepAlives(true); }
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
    void Channel(int32_t target, int32_t index, int32_t command, const Bytes& payload)
    {
        CScopedLock lock(*this);
        OnParameterMessage(CMessage(target, index, command, static_cast<uint32_t>(payload.size()), payload.data()));
    }
    void Acknowledge(int32_t command)
    {
        CScopedLock lock(*this);
        OnAcknowledged(command);
    }

    std::vector<SReceived> received;

private:
    CFakeDeviceConnection* m_connection = nullptr;
};

// A window that records what reaches it.
class CRecordingWindowForQuenta : public CMessageWindowInterface
{
public:
    bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t) override
    {
        posts.emplace_back(message, wParam);
        return true;
    }
    intptr_t SendMessage(uint32_t, uintptr_t, intptr_t) override { return 0; }
    std::vector<std::pair<uint32_t, uintptr_t>> posts;
};

class CQuentaViewPanel : public CFakeQuentaPanel
{
public:
    int GetView() const override { return view; }
    int view = 0;
};

class QuentaProbeFixture : public QuentaFixture
{
protected:
    QuentaProbeFixture()
    {
        window.SetCore(core.get());
        auto owned = std::make_unique<CQuentaProbe>(core.get(), core->TakeNextId(), CMacAddress(kMac));
        device = owned.get();
        core->AppendDevice(std::move(owned));
    }
    ~QuentaProbeFixture() override { window.SetCore(nullptr); }

    CQuentaViewPanel& GivePanel(int view)
    {
        auto owned = std::make_unique<CQuentaViewPanel>();
        CQuentaViewPanel* panel = owned.get();
        panel->view = view;
        device->SetControlPanel(std::move(owned));
        return *panel;
    }
    int Count(uint32_t message) const
    {
        int n = 0;
        for (uint32_t m : window.PostedNumbers())
            n += m == message;
        return n;
    }

    static constexpr uint8_t kMac[6] = {0x00, 0x1C, 0x44, 0x50, 0x51, 0x52};
    CQuentaProbe* device = nullptr;
};

inline Bytes Words(std::initializer_list<uint32_t> words)
{
    Bytes out(words.size() * 4);
    std::size_t at = 0;
    for (uint32_t w : words) {
        PutU32LE(out.data() + at, w);
        at += 4;
    }
    return out;
}
