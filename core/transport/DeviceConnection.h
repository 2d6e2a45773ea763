#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include "core/codec/FrameParsing.h"
#include "core/system/DeviceConnectionInterface.h"
#include "core/system/SendQueue.h"
#include "core/system/TransportTimings.h"

class CDevice;
class CIdleTickGrid;
class CMessage;

// A device's transport: connecting, the queue tick with its resends and
// keep-alives, receiving over UDP and the USB bridge's transfer cycle, on the
// network's I/O thread. It reaches its device only through the device's
// public operations (its address and handle, its family's frame handlers and
// queue rule, the core to post to). Over UDP a message goes out as soon as
// the one before it is finished, and a connection with nothing to send ticks
// on the network's shared idle grid.
class CDeviceConnection final : public CDeviceConnectionInterface
{
public:
    // Without a grid the connection makes one of its own on the context.
    CDeviceConnection(CDevice& device, boost::asio::io_context& ioContext, const CTransportTimings& timings,
                      std::shared_ptr<CIdleTickGrid> idleGrid = nullptr);
    // Ends whatever is left, without a message.
    ~CDeviceConnection() override;
    CDeviceConnection(const CDeviceConnection&) = delete;
    CDeviceConnection& operator=(const CDeviceConnection&) = delete;

    void Lock() override { m_gate->mutex.lock(); }
    // What was queued on an idle connection is sent on the I/O thread at once.
    void Unlock() override;
    CSendQueue& GetSendQueue() override { return m_queue; }
    void SuspendKeepAlives(bool suspended) override { m_keepAliveSuspended = suspended; }
    void Connect(int direction) override;
    void Disconnect() override;
    bool IsConnected() const override { return m_connected.load(); }
    bool HasTransport() const override;

private:
    // The device mutex and the number of the current connection, shared with
    // every handler so that a handler can tell, without touching the device
    // or this connection, that its connection ended or both are gone.
    struct SHandlerGate {
        // Guards the connection's state, all of it but the connected flag.
        boost::recursive_mutex mutex;
        uint64_t connection = 0;
    };

    static constexpr std::size_t kReceiveBufferSize = 4096;

    // Wraps a handler: it runs under the mutex, only while the connection it
    // was made for lasts, and an exception from it closes the connection.
    template <class Handler>
    auto Guarded(Handler handler);
    // The steps below run under the mutex on the I/O thread (the first
    // connect step within Connect).
    void StartConnect();
    void ArmConnectRetry();
    void OnConnectTimeout(const boost::system::error_code& error);
    void OnConnect(const boost::system::error_code& error);
    // Resends or keep-alives exhausted, or an exception in the queue: ends
    // the connection, fails a load in progress and posts the disconnection;
    // the bridge handle stays. Discovery finds the device again.
    void CloseConnection();
    // The connection ends: pending handlers find the gate moved on.
    void EndConnection();
    void StartTick(uint32_t milliseconds);
    void CancelTick();
    void OnTick(const boost::system::error_code& error);
    // The idle tick, at the grid's next point; it replaces the tick timer's
    // wait, and arming that timer leaves the grid.
    void JoinIdleGrid();
    void LeaveIdleGrid();
    // When an idle tick can first have something to do.
    std::chrono::steady_clock::time_point IdleWorkFrom() const;
    // Something was queued while the connection sat idle on the grid.
    void OnQueued();
    void ProcessQueue();
    void ProcessUdpQueue();
    void AsyncSend(const CMessage& message);
    void OnSent(const boost::system::error_code& error);
    void StartReceive();
    void OnReceive(const boost::system::error_code& error, std::size_t bytes);
    // One received frame: the pending match, the family, the sign of life.
    // True when it released the pending message.
    bool HandleFrame(const CFrameView& frame);
    void ProcessUsbQueue();
    void WriteToBridge(const CMessage& message);
    void ReadFromBridge();
    void PostToMain(uint32_t message);

    CDevice& m_device;
    boost::asio::io_context& m_ioContext;
    const CTransportTimings m_timings;
    std::shared_ptr<SHandlerGate> m_gate = std::make_shared<SHandlerGate>();
    // Read from any thread; changed under the mutex.
    std::atomic<bool> m_connected{false};
    // Set by a connect that started something, cleared by Disconnect.
    bool m_inUse = false;
    CSendQueue m_queue;
    bool m_keepAliveSuspended = false;
    // Created on the first UDP connect and kept across connect retries.
    std::unique_ptr<boost::asio::ip::udp::socket> m_socket;
    // The queue tick, also the connect retry and the bridge's settle wait.
    std::unique_ptr<boost::asio::steady_timer> m_tickTimer;
    const std::shared_ptr<CIdleTickGrid> m_idleGrid;
    // On the grid: nothing pending, nothing queued at the last tick, and no
    // wait on the tick timer.
    bool m_onIdleGrid = false;
    // The tick serial the grid holds this connection's tick under, 0 for
    // none: ticked by the grid and idle again, it is due again without a new
    // tick of its own.
    uint64_t m_gridSerial = 0;
    // A wake-up for what was queued is on its way to the I/O thread.
    bool m_queuedWakePosted = false;
    std::vector<uint8_t> m_receiveBuffer = std::vector<uint8_t>(kReceiveBufferSize);
    // The frames of the datagram being handled, kept for the next one.
    std::vector<CFrameView> m_frames;
    std::vector<uint8_t> m_reassemblyBuffer = std::vector<uint8_t>(kReceiveBufferSize);
    uint32_t m_reassemblyFill = 0;
    // Silence is measured in UTC so that a change of the local clock's
    // offset never looks like silence or like life.
    boost::posix_time::ptime m_lastReceiveTime;
    boost::posix_time::ptime m_lastIdleTickTime;
    uint32_t m_retryCount = 0;
    uint32_t m_waitTicks = 0;
    // Completions of a superseded wait, connect, receive or send are stale:
    // each start takes a new number and its handler compares it.
    uint64_t m_tickSerial = 0;
    uint64_t m_connectSerial = 0;
    uint64_t m_receiveSerial = 0;
    uint64_t m_sendSerial = 0;
};
