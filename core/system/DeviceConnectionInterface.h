#pragma once
class CSendQueue;

// A device's end of its transport, as CDevice reaches it: the device mutex,
// the send queue and the connection itself. The core's network makes the
// real one; a device whose core has none holds a CQueueOnlyConnection. The
// threads and the mutex are CDevice's (see its class comment).
class CDeviceConnectionInterface
{
public:
    virtual ~CDeviceConnectionInterface() = default;

    // The device mutex; recursive.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;

    // Mutex held.
    virtual CSendQueue& GetSendQueue() = 0;
    // Mutex held: while suspended the idle tick neither sends keep-alives nor
    // tests for silence. Connecting lifts it.
    virtual void SuspendKeepAlives(bool suspended) = 0;

    // Any thread (discovery connects a known device from the I/O thread); as
    // CDevice::Connect.
    virtual void Connect(int direction) = 0;
    // Mutex held: ends the connection (queue, pending message, socket, timer)
    // and lets go of the transport; no handler of it touches the device
    // afterwards. Posts nothing.
    virtual void Disconnect() = 0;

    // Any thread.
    virtual bool IsConnected() const = 0;
    // Connected, or holding what a connection left (its socket, its timer):
    // true from a connect until Disconnect.
    virtual bool HasTransport() const = 0;
};
