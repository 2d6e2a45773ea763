#include "core/transport/DeviceConnection.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/thread/lock_guard.hpp>

#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "core/system/Device.h"
#include "core/system/ExceptionLog.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/ThreadChecks.h"
#include "core/transport/DeviceTransport.h"
#include "core/transport/IdleTickGrid.h"
#include "platform/UsbBridge.h"

namespace asio = boost::asio;
using boost::asio::ip::udp;
using boost::system::error_code;

namespace {

// UTC from the system clock's count: microsec_clock's conversion takes the C
// library's time zone lock, on every idle tick of every device.
boost::posix_time::ptime Now()
{
    static const boost::posix_time::ptime epoch(boost::gregorian::date(1970, 1, 1));
    const auto since = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return epoch + boost::posix_time::microseconds(since.count());
}

bool IsAborted(const error_code& error)
{
    return error == asio::error::operation_aborted;
}

bool IsZeroHeader(const uint8_t* header)
{
    return std::all_of(header, header + kFrameHeaderSize, [](uint8_t b) { return b == 0; });
}

} // namespace

CDeviceConnection::CDeviceConnection(CDevice& device, asio::io_context& ioContext, const CTransportTimings& timings,
                                     std::shared_ptr<CIdleTickGrid> idleGrid)
    : m_device(device), m_ioContext(ioContext), m_timings(timings),
      m_idleGrid(idleGrid ? std::move(idleGrid) : std::make_shared<CIdleTickGrid>(ioContext, timings.idleTickMs)),
      m_lastReceiveTime(Now()), m_lastIdleTickTime(m_lastReceiveTime)
{
}

CDeviceConnection::~CDeviceConnection()
{
    boost::lock_guard<boost::recursive_mutex> lock(m_gate->mutex);
    EndConnection();
}

template <class Handler>
auto CDeviceConnection::Guarded(Handler handler)
{
    return [this, gate = m_gate, connection = m_gate->connection,
            handler = std::move(handler)](auto&&... args) mutable {
        AssertIoThread();
        boost::lock_guard<boost::recursive_mutex> lock(gate->mutex);
        if (gate->connection != connection)
            return; // ended since, and the device may be gone: touch nothing
        try {
            handler(args...);
        } catch (...) {
            // Nothing may leave a handler: it would end the I/O thread. The
            // handler may have ended the device's connection, so the global
            // core logs rather than the device's.
            LogCaughtException("a device handler");
            if (gate->connection == connection) {
                try {
                    CloseConnection();
                } catch (...) {
                    LogCaughtException("closing a device's connection after a handler failed");
                }
            }
        }
    };
}

void CDeviceConnection::Unlock()
{
    if (m_onIdleGrid && !m_queuedWakePosted && !m_queue.IsEmpty()) {
        try {
            asio::post(m_ioContext, Guarded([this] { OnQueued(); }));
            m_queuedWakePosted = true;
        } catch (...) {
            // No memory for the wake-up: the next idle tick sends it.
        }
    }
    m_gate->mutex.unlock();
}

void CDeviceConnection::PostToMain(uint32_t message)
{
    if (CCore* core = m_device.GetCore())
        core->PostMainMessage(message, reinterpret_cast<uintptr_t>(&m_device), 0);
}

bool CDeviceConnection::HasTransport() const
{
    if (m_connected)
        return true;
    boost::lock_guard<boost::recursive_mutex> lock(m_gate->mutex);
    return m_inUse;
}

// --- Connecting and disconnecting --------------------------------------------

void CDeviceConnection::Connect(int direction)
{
    boost::lock_guard<boost::recursive_mutex> lock(m_gate->mutex);
    if (m_connected)
        return;
    m_keepAliveSuspended = false;
    m_reassemblyFill = 0;
    m_queue.ClearQueued();
    m_device.ForgetMeterFrame();
    // Silence counts from this connection: a device that comes back after
    // being closed for silence would otherwise be closed again at once.
    m_lastReceiveTime = Now();
    m_retryCount = 0;
    m_waitTicks = 0;
    if (m_device.GetUsbHandle() != 0) {
        m_inUse = true;
        if (!m_tickTimer)
            m_tickTimer = std::make_unique<asio::steady_timer>(m_ioContext);
        m_device.SyncToDevice(direction);
        StartConnect();
    } else if (!m_device.GetIpAddress().empty()) {
        m_inUse = true;
        if (!m_socket)
            m_socket = std::make_unique<udp::socket>(m_ioContext);
        if (!m_tickTimer)
            m_tickTimer = std::make_unique<asio::steady_timer>(m_ioContext);
        StartConnect();
        m_device.SyncToDevice(direction);
    }
}

void CDeviceConnection::StartConnect()
{
    if (m_device.GetUsbHandle() != 0) {
        m_connected = true;
        // The first cycle at once, but on the I/O thread like every other:
        // the bridge's transfers and the family's handlers stay there.
        StartTick(0);
        PostToMain(UWM_DEVICE_CONNECTED);
        return;
    }
    const std::string address = m_device.GetIpAddress();
    if (!m_socket || address.empty())
        return;
    const uint64_t serial = ++m_connectSerial;
    try {
        const udp::endpoint endpoint(asio::ip::make_address_v4(address), Transport::kDevicePort);
        if (!m_socket->is_open())
            m_socket->open(udp::v4());
        m_socket->async_connect(endpoint, Guarded([this, serial](const error_code& error) {
                                    if (serial == m_connectSerial)
                                        OnConnect(error);
                                }));
    } catch (const std::exception&) {
        // An address text that is no IPv4 address, or no socket to be had:
        // the retry tries again, with the address discovery may have put in.
    }
    ArmConnectRetry();
}

void CDeviceConnection::ArmConnectRetry()
{
    if (!m_tickTimer)
        return;
    LeaveIdleGrid();
    const uint64_t serial = ++m_tickSerial;
    m_tickTimer->expires_after(std::chrono::milliseconds(m_timings.connectRetryMs)); // cancels the tick
    m_tickTimer->async_wait(Guarded([this, serial](const error_code& error) {
        if (serial == m_tickSerial)
            OnConnectTimeout(error);
    }));
}

void CDeviceConnection::OnConnectTimeout(const error_code& error)
{
    if (IsAborted(error))
        return;
    if (m_socket) {
        error_code ignored;
        m_socket->cancel(ignored);
        m_socket->close(ignored);
    }
    StartConnect();
}

void CDeviceConnection::OnConnect(const error_code& error)
{
    if (error || !m_socket)
        return; // the connect retry tries again
    error_code ignored;
    m_socket->cancel(ignored); // a receive of an earlier connect
    CancelTick();
    if (!m_connected)
        PostToMain(UWM_DEVICE_CONNECTED);
    m_connected = true;
    StartReceive();
    ProcessQueue();
}

void CDeviceConnection::Disconnect()
{
    boost::lock_guard<boost::recursive_mutex> lock(m_gate->mutex);
    EndConnection();
    m_inUse = false;
}

void CDeviceConnection::CloseConnection()
{
    EndConnection();
    // What the load awaited went with the queue: left set, the next
    // connection's pull would queue as if this load still ran.
    m_device.FailLoading();
    PostToMain(UWM_DEVICE_DISCONNECTED);
}

void CDeviceConnection::EndConnection()
{
    ++m_gate->connection;
    LeaveIdleGrid();
    m_queuedWakePosted = false; // a wake-up on its way finds the connection gone
    error_code ignored;
    if (m_socket) {
        m_socket->shutdown(udp::socket::shutdown_both, ignored);
        m_socket->cancel(ignored);
        m_socket->close(ignored);
        m_socket.reset();
    }
    m_connected = false;
    if (m_tickTimer) {
        m_tickTimer->cancel();
        m_tickTimer.reset();
    }
    m_queue.Clear();
    m_reassemblyFill = 0;
}

// --- The tick ------------------------------------------------------------------

void CDeviceConnection::StartTick(uint32_t milliseconds)
{
    if (!m_tickTimer)
        return;
    LeaveIdleGrid();
    const uint64_t serial = ++m_tickSerial;
    m_tickTimer->expires_after(std::chrono::milliseconds(milliseconds));
    m_tickTimer->async_wait(Guarded([this, serial](const error_code& error) {
        if (serial == m_tickSerial)
            OnTick(error);
    }));
}

void CDeviceConnection::CancelTick()
{
    LeaveIdleGrid();
    ++m_tickSerial;
    if (m_tickTimer)
        m_tickTimer->cancel();
}

void CDeviceConnection::JoinIdleGrid()
{
    if (!m_tickTimer)
        return;
    const CIdleTickGrid::TimePoint notBefore = IdleWorkFrom();
    // Back from the grid's tick with no other wait started since: nothing to
    // cancel, and the grid's tick is still the right one.
    if (!m_onIdleGrid && m_gridSerial != 0 && m_gridSerial == m_tickSerial && m_idleGrid->Rejoin(this, notBefore)) {
        m_onIdleGrid = true;
        return;
    }
    CancelTick();
    const uint64_t serial = m_tickSerial;
    m_idleGrid->Join(this,
                     Guarded([this, serial] {
                         if (serial != m_tickSerial)
                             return;
                         m_onIdleGrid = false; // not due until it joins again
                         OnTick(error_code());
                     }),
                     notBefore);
    m_gridSerial = serial;
    m_onIdleGrid = true;
}

// An idle tick only sends a keep-alive once the silence passes its step, and
// until then nothing but time changes that: a reply only puts it off, what is
// queued wakes the connection at once, and an end leaves the grid. The grid
// need not tick the connection before.
std::chrono::steady_clock::time_point CDeviceConnection::IdleWorkFrom() const
{
    if (m_keepAliveSuspended || !m_queue.IsEmpty() || m_device.GetUsbHandle() != 0)
        return {};
    const int64_t step = static_cast<int64_t>(m_retryCount + 1) * m_timings.keepAliveStepMs;
    const int64_t silence = (Now() - m_lastReceiveTime).total_milliseconds();
    // A millisecond short, for the silence's whole milliseconds.
    if (silence < 0 || silence + 1 >= step)
        return {};
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(step - silence - 1);
}

void CDeviceConnection::LeaveIdleGrid()
{
    if (!m_onIdleGrid && m_gridSerial == 0)
        return;
    m_onIdleGrid = false;
    m_gridSerial = 0;
    m_idleGrid->Leave(this);
}

void CDeviceConnection::OnQueued()
{
    m_queuedWakePosted = false;
    if (!m_onIdleGrid || m_queue.IsEmpty())
        return; // a tick came first
    CancelTick();
    OnTick(error_code());
}

void CDeviceConnection::OnTick(const error_code& error)
{
    if (!error) {
        if ((m_socket && m_socket->is_open()) || m_device.GetUsbHandle() != 0)
            ProcessQueue();
        else
            StartConnect();
        return;
    }
    if (IsAborted(error))
        return;
    if (error != asio::error::connection_reset)
        std::printf("vOnTimeout error, %s trying to reconnect\n", error.message().c_str());
    StartConnect();
}

void CDeviceConnection::ProcessQueue()
{
    const uint64_t connection = m_gate->connection;
    try {
        if (m_device.GetUsbHandle() != 0)
            ProcessUsbQueue();
        else
            ProcessUdpQueue();
    } catch (...) {
        // A keep-alive that could not be sent, say.
        LogCaughtException("CDeviceConnection::ProcessQueue", m_device.GetCore());
        if (m_gate->connection == connection)
            CloseConnection();
    }
}

void CDeviceConnection::ProcessUdpQueue()
{
    if (!m_socket) {
        CloseConnection();
        return;
    }
    if (CMessage* pending = m_queue.GetPending()) {
        if (!pending->ExpectsReply())
            return; // its send handler finishes it
        if (++m_waitTicks <= m_timings.waitTicksBeforeResend) {
            StartTick(pending->GetTimeout());
            return;
        }
        if (m_retryCount >= m_timings.maxResends) {
            CloseConnection();
            return;
        }
        ++m_retryCount;
        m_waitTicks = 0;
        AsyncSend(*pending);
        return;
    }
    if (CMessage* next = m_queue.TakeNext()) {
        AsyncSend(*next);
        m_retryCount = 0;
        m_waitTicks = 0;
        return; // the send handler goes on
    }

    m_lastIdleTickTime = Now();
    if (!m_keepAliveSuspended) {
        const int64_t silence = (m_lastIdleTickTime - m_lastReceiveTime).total_milliseconds();
        if (silence > static_cast<int64_t>(m_retryCount + 1) * m_timings.keepAliveStepMs) {
            if (m_retryCount >= m_timings.maxResends && m_connected) {
                CloseConnection();
                return;
            }
            ++m_retryCount;
            // Straight on the socket: never queued, so nothing waits for it.
            const CMessage keepAlive = CMessage::KeepAlive();
            m_socket->send(asio::buffer(keepAlive.GetFrame(), keepAlive.GetTotalLength()));
        }
    }
    JoinIdleGrid();
}

void CDeviceConnection::AsyncSend(const CMessage& message)
{
    if (!m_socket)
        return;
    // The bytes travel with the send, so a reply that deletes the pending
    // message while a resend is still under way frees nothing in use.
    auto bytes = std::make_shared<std::vector<uint8_t>>(message.GetFrame(),
                                                        message.GetFrame() + message.GetTotalLength());
    const uint64_t serial = ++m_sendSerial;
    m_socket->async_send(asio::buffer(*bytes), Guarded([this, serial, bytes](const error_code& error, std::size_t) {
                             if (serial == m_sendSerial)
                                 OnSent(error);
                         }));
}

void CDeviceConnection::OnSent(const error_code& error)
{
    if (IsAborted(error))
        return;
    CMessage* pending = m_queue.GetPending();
    if (pending && !pending->ExpectsReply()) {
        m_queue.FinishPending();
        pending = nullptr;
    }
    if (error) {
        // The datagram did not leave (an unreachable port reported on this
        // send, say). A message awaiting its answer goes through its resends
        // as if the datagram had been lost on the way, one that awaits
        // nothing is lost like such a datagram; either way the tick goes on.
        if (pending)
            StartTick(pending->GetTimeout());
        else
            JoinIdleGrid();
        return;
    }
    ProcessQueue();
}

// --- Receiving -----------------------------------------------------------------

void CDeviceConnection::StartReceive()
{
    if (!m_socket)
        return;
    const uint64_t serial = ++m_receiveSerial;
    m_socket->async_receive(asio::buffer(m_receiveBuffer),
                            Guarded([this, serial](const error_code& error, std::size_t bytes) {
                                if (serial == m_receiveSerial)
                                    OnReceive(error, bytes);
                            }));
}

void CDeviceConnection::OnReceive(const error_code& error, std::size_t bytes)
{
    if (error)
        return; // the loop ends; the silence rule takes over
    const uint64_t connection = m_gate->connection;
    const auto capacity = static_cast<uint32_t>(std::max(m_device.GetChannelCapacity(), 0));
    m_reassemblyFill = 0; // nothing is carried between datagrams
    const std::size_t size = std::min(bytes, m_receiveBuffer.size());
    bool released = false;
    CutDatagram(m_receiveBuffer.data(), size, capacity, m_frames);
    for (const CFrameView& frame : m_frames) {
        released = HandleFrame(frame) || released;
        if (m_gate->connection != connection)
            return; // the family ended the connection
    }
    if (m_socket)
        StartReceive();
    if (released) {
        // The next message goes now, as after a send that awaits no reply,
        // not at the released message's next tick.
        CancelTick();
        ProcessQueue();
    } else if (m_onIdleGrid && !m_queue.IsEmpty()) {
        // What the family queued in answer to an unasked frame.
        CancelTick();
        ProcessQueue();
    }
}

bool CDeviceConnection::HandleFrame(const CFrameView& frame)
{
    AssertIoThread();
    const EFrameKind kind = ClassifyFrame(frame);
    // Any reply but a keep-alive's may change what the meters read; a
    // meters frame tells by itself.
    const bool keepAlive = kind == EFrameKind::Acknowledgement && frame.command == Command::KeepAlive;
    const bool meters = kind == EFrameKind::DeviceLevel && frame.command == Command::Meters;
    if (!keepAlive && !meters)
        m_device.ForgetMeterFrame();
    const CMessage* pending = m_queue.GetPending();
    bool acknowledged = false;
    bool released = false;
    if (pending && pending->ExpectsReply() && pending->GetTarget() == frame.target &&
        pending->GetIndex() == frame.index && pending->GetCommand() == frame.command) {
        acknowledged = kind == EFrameKind::Acknowledgement && frame.command != Command::KeepAlive &&
                       frame.command != Command::Meters;
        m_queue.FinishPending();
        released = true;
    }

    bool signOfLife = false;
    switch (kind) {
    case EFrameKind::Acknowledgement:
        // Finished first, so that what the family queues goes out next.
        if (acknowledged)
            m_device.OnAcknowledged(frame.command);
        signOfLife = true;
        break;
    case EFrameKind::DeviceLevel:
        m_device.OnDeviceMessage(frame.command, frame.length, frame.payload);
        // A device that only streams meters is silent for the transport.
        signOfLife = frame.command != Command::Meters;
        break;
    case EFrameKind::Channel:
        signOfLife = m_device.OnParameterMessage(CMessage::FromFrame(frame));
        break;
    }
    if (signOfLife) {
        m_lastReceiveTime = Now();
        m_retryCount = 0;
    }
    return released;
}

// --- The USB bridge ------------------------------------------------------------

void CDeviceConnection::ProcessUsbQueue()
{
    if (m_queue.IsIdle()) {
        // Meters are polled whenever there is nothing else to say.
        m_device.QueueMessage(std::make_unique<CMessage>(-1, 0, Command::Meters, 0u, true));
        StartTick(m_timings.usbTickMs);
        return;
    }

    uint32_t timeout = CMessage::kDefaultTimeout;
    if (CMessage* pending = m_queue.GetPending()) {
        // An answer that never comes gets the resends and the disconnection
        // of the UDP path; without them the bridge would wait for ever and
        // even the meter poll would stop.
        timeout = pending->GetTimeout();
        if (++m_waitTicks > m_timings.waitTicksBeforeResend) {
            if (m_retryCount >= m_timings.maxResends) {
                CloseConnection();
                return;
            }
            ++m_retryCount;
            m_waitTicks = 0;
            WriteToBridge(*pending);
        }
    } else {
        CMessage* next = m_queue.TakeNext();
        m_retryCount = 0;
        m_waitTicks = 0;
        timeout = next->GetTimeout();
        WriteToBridge(*next);
        if (!next->ExpectsReply())
            m_queue.FinishPending(); // finished once written
    }

    if (m_tickTimer) {
        ++m_tickSerial;
        m_tickTimer->expires_after(std::chrono::milliseconds(UsbSettleMilliseconds(timeout)));
        error_code ignored;
        m_tickTimer->wait(ignored);
    }
    ReadFromBridge();
}

void CDeviceConnection::WriteToBridge(const CMessage& message)
{
    // A write that fails shows as a missing answer, which the resends handle.
    uint32_t written = 0;
    CP213x_TransferWrite(m_device.GetUsbHandle(), message.GetFrame(), message.GetTotalLength(), true,
                         Transport::kUsbWriteTimeoutMs, &written);
}

void CDeviceConnection::ReadFromBridge()
{
    using namespace Transport;
    const CP213xHandle bridge = m_device.GetUsbHandle();
    uint8_t* buffer = m_reassemblyBuffer.data();
    uint32_t got = 0;
    const CP213xStatus status = CP213x_TransferReadSync(bridge, buffer, kUsbChunk, true, kUsbReadTimeoutMs, &got);
    got = std::min(got, kUsbChunk);
    if (status != CP213X_SUCCESS || got < kFrameHeaderSize) {
        StartTick(m_timings.usbTickMs);
        return;
    }
    if (IsZeroHeader(buffer)) {
        StartTick(m_timings.usbQuietTickMs); // nothing to say
        return;
    }
    CFrameView header;
    ReadFrameHeader(buffer, got, header);
    const uint64_t needed = kFrameHeaderSize + static_cast<uint64_t>(header.length);
    if (needed > kUsbBufferSize) {
        StartTick(m_timings.usbTickMs); // a length no frame over the bridge can have
        return;
    }
    // The rest of a longer frame follows in whole chunks behind the first.
    uint32_t filled = got;
    for (uint32_t offset = kUsbChunk; filled == offset && filled < needed; offset += kUsbChunk) {
        uint32_t more = 0;
        if (CP213x_TransferReadSync(bridge, buffer + offset, kUsbChunk, true, kUsbReadTimeoutMs, &more) !=
            CP213X_SUCCESS)
            break;
        filled = offset + std::min(more, kUsbChunk);
    }
    m_reassemblyFill = filled;

    const uint64_t connection = m_gate->connection;
    const auto capacity = static_cast<uint32_t>(std::max(m_device.GetChannelCapacity(), 0));
    const std::vector<CFrameView> frames =
        CutDatagram(buffer, static_cast<std::size_t>(std::min<uint64_t>(filled, needed)), capacity);
    if (!frames.empty())
        HandleFrame(frames.front());
    m_reassemblyFill = 0;
    if (m_gate->connection == connection)
        StartTick(m_timings.usbTickMs);
}
