// CDevice's transport: connecting, the queue tick with its resends and
// keep-alives, receiving over UDP and the USB bridge's transfer cycle.
#include "core/transport/DeviceTransport.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include <boost/asio/error.hpp>
#include <boost/thread/lock_guard.hpp>

#include "core/codec/ByteOrder.h"
#include "core/system/Core.h"
#include "core/system/Device.h"
#include "core/system/ExceptionLog.h"
#include "core/transport/DeviceLink.h"
#include "core/system/MainWindowMessages.h"
#include "core/codec/ProtocolCommands.h"
#include "platform/UsbBridge.h"

namespace asio = boost::asio;
using boost::asio::ip::udp;
using boost::system::error_code;

namespace {

boost::posix_time::ptime Now()
{
    return boost::posix_time::microsec_clock::universal_time();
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

template <class Handler>
auto CDevice::Guarded(Handler handler)
{
    return [this, gate = m_gate, connection = m_gate->connection,
            handler = std::move(handler)](auto&&... args) mutable {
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

void CDevice::PostToMain(uint32_t message)
{
    if (m_core)
        m_core->PostMainMessage(message, reinterpret_cast<uintptr_t>(this), 0);
}

// --- Connecting and disconnecting --------------------------------------------

void CDevice::Connect(asio::io_context& ioContext, int direction)
{
    CScopedLock lock(*this);
    if (m_connected)
        return;
    m_keepAliveSuspended = false;
    m_reassemblyFill = 0;
    m_queue.clear();
    // Silence counts from this connection: a device that comes back after
    // being closed for silence would otherwise be closed again at once.
    m_lastReceiveTime = Now();
    m_retryCount = 0;
    m_waitTicks = 0;
    if (m_usbHandle != 0) {
        m_ioContext = &ioContext;
        if (!m_link->tickTimer)
            m_link->tickTimer = std::make_unique<asio::steady_timer>(ioContext);
        SyncToDevice(direction);
        StartConnect();
    } else if (!m_ipAddress.empty()) {
        m_ioContext = &ioContext;
        if (!m_link->socket)
            m_link->socket = std::make_unique<udp::socket>(ioContext);
        if (!m_link->tickTimer)
            m_link->tickTimer = std::make_unique<asio::steady_timer>(ioContext);
        StartConnect();
        SyncToDevice(direction);
    }
}

void CDevice::StartConnect()
{
    if (m_usbHandle != 0) {
        m_connected = true;
        // The first cycle at once, but on the I/O thread like every other:
        // the bridge's transfers and the family's handlers stay there.
        StartTick(0);
        PostToMain(UWM_DEVICE_CONNECTED);
        return;
    }
    if (!m_link->socket || m_ipAddress.empty())
        return;
    const uint64_t serial = ++m_connectSerial;
    try {
        const udp::endpoint endpoint(asio::ip::make_address_v4(m_ipAddress), Transport::kDevicePort);
        if (!m_link->socket->is_open())
            m_link->socket->open(udp::v4());
        m_link->socket->async_connect(endpoint, Guarded([this, serial](const error_code& error) {
                                    if (serial == m_connectSerial)
                                        OnConnect(error);
                                }));
    } catch (const std::exception&) {
        // An address text that is no IPv4 address, or no socket to be had:
        // the retry tries again, with the address discovery may have put in.
    }
    ArmConnectRetry();
}

void CDevice::ArmConnectRetry()
{
    if (!m_link->tickTimer)
        return;
    const uint64_t serial = ++m_tickSerial;
    m_link->tickTimer->expires_after(Transport::kConnectRetry); // cancels the tick
    m_link->tickTimer->async_wait(Guarded([this, serial](const error_code& error) {
        if (serial == m_tickSerial)
            OnConnectTimeout(error);
    }));
}

void CDevice::OnConnectTimeout(const error_code& error)
{
    if (IsAborted(error))
        return;
    if (m_link->socket) {
        error_code ignored;
        m_link->socket->cancel(ignored);
        m_link->socket->close(ignored);
    }
    StartConnect();
}

void CDevice::OnConnect(const error_code& error)
{
    if (error || !m_link->socket)
        return; // the 3 s retry tries again
    error_code ignored;
    m_link->socket->cancel(ignored); // a receive of an earlier connect
    CancelTick();
    if (!m_connected)
        PostToMain(UWM_DEVICE_CONNECTED);
    m_connected = true;
    StartReceive();
    ProcessQueue();
}

void CDevice::Disconnect()
{
    {
        CScopedLock lock(*this);
        EndConnection();
        m_loading = false;
        m_usbHandle = 0; // the core closes the bridge
        m_ioContext = nullptr;
    }
    PostToMain(UWM_DEVICE_DISCONNECTED);
}

void CDevice::CloseConnection()
{
    EndConnection();
    PostToMain(UWM_DEVICE_DISCONNECTED);
}

void CDevice::EndConnection()
{
    ++m_gate->connection;
    error_code ignored;
    if (m_link->socket) {
        m_link->socket->shutdown(udp::socket::shutdown_both, ignored);
        m_link->socket->cancel(ignored);
        m_link->socket->close(ignored);
        m_link->socket.reset();
    }
    m_connected = false;
    if (m_link->tickTimer) {
        m_link->tickTimer->cancel();
        m_link->tickTimer.reset();
    }
    m_pendingMessage.reset();
    m_queue.clear();
    m_reassemblyFill = 0;
}

// --- The tick ------------------------------------------------------------------

void CDevice::StartTick(uint32_t milliseconds)
{
    if (!m_link->tickTimer)
        return;
    const uint64_t serial = ++m_tickSerial;
    m_link->tickTimer->expires_after(std::chrono::milliseconds(milliseconds));
    m_link->tickTimer->async_wait(Guarded([this, serial](const error_code& error) {
        if (serial == m_tickSerial)
            OnTick(error);
    }));
}

void CDevice::CancelTick()
{
    ++m_tickSerial;
    if (m_link->tickTimer)
        m_link->tickTimer->cancel();
}

void CDevice::OnTick(const error_code& error)
{
    if (!error) {
        if ((m_link->socket && m_link->socket->is_open()) || m_usbHandle != 0)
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

void CDevice::ProcessQueue()
{
    const uint64_t connection = m_gate->connection;
    try {
        if (m_usbHandle != 0)
            ProcessUsbQueue();
        else
            ProcessUdpQueue();
    } catch (...) {
        // A keep-alive that could not be sent, say.
        LogCaughtException("CDevice::ProcessQueue", m_core);
        if (m_gate->connection == connection)
            CloseConnection();
    }
}

void CDevice::ProcessUdpQueue()
{
    if (!m_link->socket) {
        CloseConnection();
        return;
    }
    if (!m_queue.empty() || m_pendingMessage) {
        if (!m_pendingMessage) {
            m_pendingMessage = std::move(m_queue.front());
            m_queue.pop_front();
            AsyncSend(*m_pendingMessage);
            m_retryCount = 0;
            m_waitTicks = 0;
            return; // the send handler goes on
        }
        if (!m_pendingMessage->ExpectsReply())
            return; // its send handler finishes it
        if (++m_waitTicks <= Transport::kWaitTicksBeforeResend) {
            StartTick(m_pendingMessage->GetTimeout());
            return;
        }
        if (m_retryCount >= Transport::kMaxResends) {
            CloseConnection();
            return;
        }
        ++m_retryCount;
        m_waitTicks = 0;
        AsyncSend(*m_pendingMessage);
        return;
    }

    m_lastIdleTickTime = Now();
    if (!m_keepAliveSuspended) {
        const int64_t silence = (m_lastIdleTickTime - m_lastReceiveTime).total_milliseconds();
        if (silence > static_cast<int64_t>(m_retryCount + 1) * Transport::kKeepAliveStepMs) {
            if (m_retryCount >= Transport::kMaxResends && m_connected) {
                CloseConnection();
                return;
            }
            ++m_retryCount;
            // Straight on the socket: never queued, so nothing waits for it.
            const CMessage keepAlive = CMessage::KeepAlive();
            m_link->socket->send(asio::buffer(keepAlive.GetFrame(), keepAlive.GetTotalLength()));
        }
    }
    StartTick(Transport::kIdleTickMs);
}

void CDevice::AsyncSend(const CMessage& message)
{
    if (!m_link->socket)
        return;
    // The bytes travel with the send, so a reply that deletes the pending
    // message while a resend is still under way frees nothing in use.
    auto bytes = std::make_shared<std::vector<uint8_t>>(message.GetFrame(),
                                                        message.GetFrame() + message.GetTotalLength());
    const uint64_t serial = ++m_sendSerial;
    m_link->socket->async_send(asio::buffer(*bytes), Guarded([this, serial, bytes](const error_code& error, std::size_t) {
                             if (serial == m_sendSerial)
                                 OnSent(error);
                         }));
}

void CDevice::OnSent(const error_code& error)
{
    if (IsAborted(error))
        return;
    if (error) {
        // The datagram did not leave (an unreachable port reported on this
        // send, say). A message awaiting its answer goes through its resends
        // as if the datagram had been lost on the way, one that awaits
        // nothing is lost like such a datagram; either way the tick goes on.
        if (m_pendingMessage && !m_pendingMessage->ExpectsReply())
            m_pendingMessage.reset();
        StartTick(m_pendingMessage ? m_pendingMessage->GetTimeout() : Transport::kIdleTickMs);
        return;
    }
    if (m_pendingMessage && !m_pendingMessage->ExpectsReply())
        m_pendingMessage.reset();
    ProcessQueue();
}

// --- Receiving -----------------------------------------------------------------

void CDevice::StartReceive()
{
    if (!m_link->socket)
        return;
    const uint64_t serial = ++m_receiveSerial;
    m_link->socket->async_receive(asio::buffer(m_receiveBuffer),
                            Guarded([this, serial](const error_code& error, std::size_t bytes) {
                                if (serial == m_receiveSerial)
                                    OnReceive(error, bytes);
                            }));
}

void CDevice::OnReceive(const error_code& error, std::size_t bytes)
{
    if (error)
        return; // the loop ends; the silence rule takes over
    const uint64_t connection = m_gate->connection;
    const auto capacity = static_cast<uint32_t>(std::max(GetChannelCapacity(), 0));
    m_reassemblyFill = 0; // nothing is carried between datagrams
    const std::size_t size = std::min(bytes, m_receiveBuffer.size());
    for (const CFrameView& frame : CutDatagram(m_receiveBuffer.data(), size, capacity)) {
        HandleFrame(frame);
        if (m_gate->connection != connection)
            return; // the family ended the connection
    }
    if (m_link->socket)
        StartReceive();
}

void CDevice::HandleFrame(const CFrameView& frame)
{
    if (m_pendingMessage && m_pendingMessage->ExpectsReply() && m_pendingMessage->GetTarget() == frame.target &&
        m_pendingMessage->GetIndex() == frame.index && m_pendingMessage->GetCommand() == frame.command)
        m_pendingMessage.reset(); // the next tick sends the next message

    bool signOfLife = false;
    switch (ClassifyFrame(frame)) {
    case EFrameKind::Acknowledgement:
        signOfLife = true;
        break;
    case EFrameKind::DeviceLevel:
        OnDeviceMessage(frame.command, frame.length, frame.payload);
        // A device that only streams meters is silent for the transport.
        signOfLife = frame.command != Command::Meters;
        break;
    case EFrameKind::Channel:
        signOfLife = OnParameterMessage(CMessage::FromFrame(frame));
        break;
    }
    if (signOfLife) {
        m_lastReceiveTime = Now();
        m_retryCount = 0;
    }
}

// --- The USB bridge ------------------------------------------------------------

void CDevice::ProcessUsbQueue()
{
    if (m_queue.empty() && !m_pendingMessage) {
        // Meters are polled whenever there is nothing else to say.
        QueueMessage(std::make_unique<CMessage>(-1, 0, Command::Meters, 0u, true));
        StartTick(Transport::kUsbTickMs);
        return;
    }

    uint32_t timeout = CMessage::kDefaultTimeout;
    if (!m_pendingMessage) {
        m_pendingMessage = std::move(m_queue.front());
        m_queue.pop_front();
        m_retryCount = 0;
        m_waitTicks = 0;
        timeout = m_pendingMessage->GetTimeout();
        WriteToBridge(*m_pendingMessage);
        if (!m_pendingMessage->ExpectsReply())
            m_pendingMessage.reset(); // finished once written
    } else {
        // An answer that never comes gets the resends and the disconnection
        // of the UDP path; without them the bridge would wait for ever and
        // even the meter poll would stop.
        timeout = m_pendingMessage->GetTimeout();
        if (++m_waitTicks > Transport::kWaitTicksBeforeResend) {
            if (m_retryCount >= Transport::kMaxResends) {
                CloseConnection();
                return;
            }
            ++m_retryCount;
            m_waitTicks = 0;
            WriteToBridge(*m_pendingMessage);
        }
    }

    if (m_link->tickTimer) {
        ++m_tickSerial;
        m_link->tickTimer->expires_after(std::chrono::milliseconds(UsbSettleMilliseconds(timeout)));
        error_code ignored;
        m_link->tickTimer->wait(ignored);
    }
    ReadFromBridge();
}

void CDevice::WriteToBridge(const CMessage& message)
{
    // A write that fails shows as a missing answer, which the resends handle.
    uint32_t written = 0;
    CP213x_TransferWrite(m_usbHandle, message.GetFrame(), message.GetTotalLength(), true,
                         Transport::kUsbWriteTimeoutMs, &written);
}

void CDevice::ReadFromBridge()
{
    using namespace Transport;
    uint8_t* buffer = m_reassemblyBuffer.data();
    uint32_t got = 0;
    const CP213xStatus status = CP213x_TransferReadSync(m_usbHandle, buffer, kUsbChunk, true, kUsbReadTimeoutMs, &got);
    got = std::min(got, kUsbChunk);
    if (status != CP213X_SUCCESS || got < kFrameHeaderSize) {
        StartTick(kUsbTickMs);
        return;
    }
    if (IsZeroHeader(buffer)) {
        StartTick(kUsbQuietTickMs); // nothing to say
        return;
    }
    CFrameView header;
    ReadFrameHeader(buffer, got, header);
    const uint64_t needed = kFrameHeaderSize + static_cast<uint64_t>(header.length);
    if (needed > kUsbBufferSize) {
        StartTick(kUsbTickMs); // a length no frame over the bridge can have
        return;
    }
    // The rest of a longer frame follows in whole chunks behind the first.
    uint32_t filled = got;
    for (uint32_t offset = kUsbChunk; filled == offset && filled < needed; offset += kUsbChunk) {
        uint32_t more = 0;
        if (CP213x_TransferReadSync(m_usbHandle, buffer + offset, kUsbChunk, true, kUsbReadTimeoutMs, &more) !=
            CP213X_SUCCESS)
            break;
        filled = offset + std::min(more, kUsbChunk);
    }
    m_reassemblyFill = filled;

    const uint64_t connection = m_gate->connection;
    const auto capacity = static_cast<uint32_t>(std::max(GetChannelCapacity(), 0));
    const std::vector<CFrameView> frames =
        CutDatagram(buffer, static_cast<std::size_t>(std::min<uint64_t>(filled, needed)), capacity);
    if (!frames.empty())
        HandleFrame(frames.front());
    m_reassemblyFill = 0;
    if (m_gate->connection == connection)
        StartTick(kUsbTickMs);
}
