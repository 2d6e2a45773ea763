#pragma once
#include <atomic>

#include "core/system/QueueOnlyConnection.h"

// A connection without a transport that connects at once, as a device on the
// USB bridge does, and that a test puts in the state the transport leaves.
class CFakeDeviceConnection final : public CQueueOnlyConnection
{
public:
    void Connect(int) override { SetConnected(true); }
    void Disconnect() override
    {
        CQueueOnlyConnection::Disconnect();
        SetConnected(false);
    }
    bool IsConnected() const override { return m_connected.load(); }
    bool HasTransport() const override { return m_connected.load(); }

    void SetConnected(bool connected) { m_connected = connected; }

private:
    std::atomic<bool> m_connected{false};
};
