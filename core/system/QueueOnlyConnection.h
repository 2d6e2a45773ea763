#pragma once
#include <boost/thread/recursive_mutex.hpp>

#include "core/system/DeviceConnectionInterface.h"
#include "core/system/SendQueue.h"

// The connection of a device whose core has no network (and of one made
// without a core): it keeps the mutex and the queue, so that the queue rules
// work the same, and never connects.
class CQueueOnlyConnection : public CDeviceConnectionInterface
{
public:
    void Lock() override { m_mutex.lock(); }
    void Unlock() override { m_mutex.unlock(); }
    CSendQueue& GetSendQueue() override { return m_queue; }
    void SuspendKeepAlives(bool) override {}
    void Connect(int) override {}
    void Disconnect() override { m_queue.Clear(); }
    bool IsConnected() const override { return false; }
    bool HasTransport() const override { return false; }

private:
    boost::recursive_mutex m_mutex;
    CSendQueue m_queue;
};
