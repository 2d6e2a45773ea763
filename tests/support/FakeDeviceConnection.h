#pragma once
#include <atomic>
#include <thread>

#include "core/system/QueueOnlyConnection.h"

// A connection without a transport that connects at once, as a device on the
// USB bridge does, and that a test puts in the state the transport leaves. It
// knows which thread holds the device mutex, so that a family can tell
// whether it was called under it.
class CFakeDeviceConnection final : public CQueueOnlyConnection
{
public:
    void Lock() override
    {
        CQueueOnlyConnection::Lock();
        if (m_depth++ == 0)
            m_holder = std::this_thread::get_id();
    }
    void Unlock() override
    {
        if (--m_depth == 0)
            m_holder = std::thread::id();
        CQueueOnlyConnection::Unlock();
    }
    void Connect(int) override { SetConnected(true); }
    void Disconnect() override
    {
        CQueueOnlyConnection::Disconnect();
        SetConnected(false);
    }
    void SuspendKeepAlives(bool suspended) override { m_keepAlivesSuspended = suspended; }
    bool IsConnected() const override { return m_connected.load(); }
    bool HasTransport() const override { return m_connected.load(); }

    void SetConnected(bool connected) { m_connected = connected; }
    bool IsHeldHere() const { return m_holder.load() == std::this_thread::get_id(); }
    bool AreKeepAlivesSuspended() const { return m_keepAlivesSuspended.load(); }

private:
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_keepAlivesSuspended{false};
    int m_depth = 0; // changed only by the holder
    std::atomic<std::thread::id> m_holder{};
};
