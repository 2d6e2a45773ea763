#pragma once
// A family's device on a connection the test drives: frames go in as the
// transport hands them (mutex held), the queue comes out as copies.
#include <memory>
#include <utility>
#include <vector>

#include "core/codec/Message.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeDeviceConnection.h"

template <class Device>
class CFrameProbe : public Device
{
public:
    template <class... Args>
    explicit CFrameProbe(Args&&... args) : Device(std::forward<Args>(args)...)
    {
        auto connection = std::make_unique<CFakeDeviceConnection>();
        m_connection = connection.get();
        this->SetConnection(std::move(connection));
    }

    std::vector<CMessage> Queued()
    {
        typename Device::CScopedLock lock(*this);
        std::vector<CMessage> out;
        for (const CMessage* m : this->GetQueuedMessages())
            out.push_back(*m);
        return out;
    }
    void ClearQueue()
    {
        typename Device::CScopedLock lock(*this);
        const bool connected = m_connection->IsConnected();
        m_connection->Disconnect();
        m_connection->SetConnected(connected);
    }
    void SetConnected(bool connected) { m_connection->SetConnected(connected); }
    bool KeepAlivesSuspended() const { return m_connection->AreKeepAlivesSuspended(); }
    void SuspendKeepAlivesForTest() { m_connection->SuspendKeepAlives(true); }
    // As the transport delivers a device-level frame.
    void Frame(int32_t command, const Bytes& payload)
    {
        typename Device::CScopedLock lock(*this);
        this->OnDeviceMessage(command, static_cast<uint32_t>(payload.size()), payload.data());
    }
    // As the core hands a wall panel's event: 4 bytes into the payload.
    void Relay(const Bytes& payload)
    {
        typename Device::CScopedLock lock(*this);
        this->OnDeviceMessage(135, static_cast<uint32_t>(payload.size()), payload.data() + 4);
    }
    bool Channel(int32_t target, int32_t index, int32_t command, const Bytes& payload)
    {
        typename Device::CScopedLock lock(*this);
        return this->OnParameterMessage(
            CMessage(target, index, command, static_cast<uint32_t>(payload.size()), payload.data()));
    }
    void Acknowledge(int32_t command)
    {
        typename Device::CScopedLock lock(*this);
        this->OnAcknowledged(command);
    }

private:
    CFakeDeviceConnection* m_connection = nullptr;
};
