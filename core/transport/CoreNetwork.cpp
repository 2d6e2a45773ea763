// Going online's network: the broadcast sockets, the discovery timer and the
// USB probe; what they find is posted to the user-interface thread.
#include "core/transport/CoreNetwork.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/thread/lock_guard.hpp>

#include "core/codec/DiscoveryFrames.h"
#include "core/system/Core.h"
#include "core/system/CoreEnvironment.h"
#include "core/system/DiscoveryReply.h"
#include "core/system/ExceptionLog.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/ThreadChecks.h"
#include "core/transport/DeviceConnection.h"
#include "core/transport/IdleTickGrid.h"
#include "platform/UsbBridge.h"

namespace asio = boost::asio;
using boost::asio::ip::udp;
using boost::system::error_code;

namespace {

constexpr uint16_t kDiscoveryPort = 7076;
// The local port of the broadcast sockets, and also the destination port in SendToDevicePort.
constexpr uint16_t kBroadcastBindPort = 7077;

// The bridge probe's settings and waits.
constexpr uint8_t kBridgeChannel = 0;
constexpr uint8_t kBridgeSpiControl = 0x0E;
constexpr uint8_t kBridgeChipSelect = 1;
constexpr uint8_t kBridgeDelayMode = 3;
constexpr uint16_t kBridgeInterByteDelay = 0;
constexpr uint16_t kBridgePostAssertDelay = 10;
constexpr uint16_t kBridgePreDeassertDelay = 10;
constexpr uint32_t kBridgeTimeoutMs = 100;
constexpr uint32_t kBridgeReadSize = 256;
constexpr auto kBridgeAnswerWait = std::chrono::milliseconds(20);
constexpr auto kBridgeFailureWait = std::chrono::milliseconds(10);

// Bounds what a network full of such devices can make the set hold.
constexpr std::size_t kMaxLoggedSenders = 256;
const char* const kBridgeSender = "the USB bridge";

// A status after which the bridge is no longer there (unplugged, taken by
// another program): closed, so that the next probe looks for it afresh.
bool IsBridgeLost(CP213xStatus status)
{
    // A timeout only means that nothing was transferred in time, so the handle stays open for the
    // next probe.
    return status != CP213X_SUCCESS && status != CP213X_TIMEOUT;
}

} // namespace

// The initialisers lean on the declaration order in the header: m_interfaceReader comes before the
// watch that replaces it when it is null, and m_timings and m_io come before the idle grid built
// from them.
CCoreNetwork::CCoreNetwork(CCore& core, const CCoreEnvironment& environment)
    : m_core(core), m_interfaceReader(environment.interfaceReader),
      m_interfaceWatch(m_interfaceReader ? nullptr : std::make_unique<platform::CNetworkInterfaceWatch>()),
      m_bridgeBackend(environment.usbBridge),
      m_timings(environment.timings),
      m_idleGrid(std::make_shared<CIdleTickGrid>(m_io.GetContext(), m_timings.idleTickMs))
{
}

CCoreNetwork::~CCoreNetwork()
{
    // The sockets and the timer go before the I/O context they belong to.
    Stop();
    m_io.Stop();
    // A connection that outlives the network keeps the grid, not its timer.
    m_idleGrid->Close();
}

// Wraps a handler so that it runs under the receive lock and only in the generation it was made
// for. The lambda holds its own reference to the state, so the mutex and the counter outlive the
// network. The captured this is not touched until the generation has matched, and the destructor's
// Stop makes it differ.
template <class Handler>
auto CCoreNetwork::Guarded(uint64_t generation, Handler handler)
{
    return [this, state = m_state, generation, handler = std::move(handler)](auto&&... args) mutable {
        AssertIoThread();
        // The mutex is not recursive and stays held while the handler runs. A handler must
        // therefore not call Start, Stop, SendDiscovery, SendFromBroadcastSockets or
        // GetUsbBridgeHandle, which lock it again; SendDiscoveryLocked exists for that reason.
        boost::lock_guard<boost::mutex> lock(state->mutex);
        if (state->generation != generation)
            return; // stopped since: the objects it was made for are gone
        try {
            handler(args...);
        } catch (...) {
            // Nothing may leave a handler: it would end the I/O thread.
            LogCaughtException("a network handler", &m_core);
        }
    };
}

std::unique_ptr<CDeviceConnectionInterface> CCoreNetwork::CreateDeviceConnection(CDevice& device)
{
    return std::make_unique<CDeviceConnection>(device, m_io.GetContext(), m_timings, m_idleGrid);
}

std::vector<std::string> CCoreNetwork::GetLocalAdapters() const
{
    return FilterLocalAdapters(m_interfaceReader ? m_interfaceReader() : m_interfaceWatch->Read());
}

// --- Starting and stopping -----------------------------------------------------

void CCoreNetwork::Start()
{
    boost::lock_guard<boost::mutex> lock(m_state->mutex);
    // Makes a start on a running network a restart: old sockets and timer go, and their handlers
    // become stale. The bridge stays open, so the next probe need not open and set it up again.
    Close(false);
    m_state->discoveryTimer = std::make_unique<asio::steady_timer>(m_io.GetContext());
    const std::vector<std::string> adapters = GetLocalAdapters();
    // Adapters beyond kMaxBroadcastAdapters get no socket, as there is one slot for each.
    const std::size_t used = std::min(adapters.size(), kMaxBroadcastAdapters);
    for (std::size_t slot = 0; slot < used; ++slot)
        OpenBroadcastSocket(slot, adapters[slot]);
    StartDiscoveryTimer(m_timings.discoveryFirstRepeatMs);
    SendDiscoveryLocked();
    // Receiving can start after the request went out: the sockets are already bound, so an early
    // reply waits in the system's buffer. Slots whose socket could not be opened are skipped in
    // StartReceive.
    for (std::size_t slot = 0; slot < used; ++slot)
        StartReceive(slot);
}

void CCoreNetwork::OpenBroadcastSocket(std::size_t slot, const std::string& adapter)
{
    auto socket = std::make_unique<udp::socket>(m_io.GetContext());
    error_code error;
    // The first step that fails leaves its error set, and each later step is then skipped.
    const asio::ip::address_v4 address = asio::ip::make_address_v4(adapter, error);
    if (!error)
        socket->open(udp::v4(), error);
    // Both options come before the bind: address reuse has to be set by then, and the system
    // refuses sends to the broadcast address without the broadcast option.
    if (!error)
        socket->set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        socket->set_option(asio::socket_base::broadcast(true), error);
    if (!error)
        socket->bind(udp::endpoint(address, kBroadcastBindPort), error);
    // An adapter that cannot take a socket goes without; stopping the whole
    // network here would end discovery on every other adapter too.
    if (error)
        return;
    // Stored only once every step has succeeded, so a non-null socket in a slot means one that is
    // open and bound.
    m_state->sockets[slot].socket = std::move(socket);
    m_state->sockets[slot].adapter = adapter;
}

void CCoreNetwork::Stop()
{
    boost::lock_guard<boost::mutex> lock(m_state->mutex);
    Close(true);
}

void CCoreNetwork::Close(bool closeBridge)
{
    SState& state = *m_state;
    // Cancelling alone is not enough: a handler whose wait or receive has already completed may be
    // queued with a success code. If it was made in generation 4, the count is now 5 and Guarded
    // drops it.
    ++state.generation;
    state.senderWithoutMac.clear();
    state.eventFromOthers.clear();
    if (closeBridge && state.bridge != 0) {
        CP213x_Close(state.bridge);
        state.bridge = 0;
    }
    if (state.discoveryTimer) {
        state.discoveryTimer->cancel();
        state.discoveryTimer.reset();
    }
    for (SBroadcastSocket& slot : state.sockets) {
        if (!slot.socket)
            continue;
        // The overloads that take an error code do not throw, so one failing socket cannot keep
        // the remaining slots from being closed.
        error_code ignored;
        slot.socket->cancel(ignored);
        slot.socket->close(ignored);
        slot.socket.reset();
        slot.adapter.clear();
    }
}

CP213xHandle CCoreNetwork::GetUsbBridgeHandle() const
{
    boost::lock_guard<boost::mutex> lock(m_state->mutex);
    return m_state->bridge;
}

// --- Discovery ---------------------------------------------------------------

void CCoreNetwork::StartDiscoveryTimer(uint32_t milliseconds)
{
    SState& state = *m_state;
    if (!state.discoveryTimer)
        return;
    // Setting a new expiry cancels a wait still pending, whose handler then sees operation_aborted
    // and returns, so two repeat chains cannot run side by side.
    state.discoveryTimer->expires_after(std::chrono::milliseconds(milliseconds));
    state.discoveryTimer->async_wait(
        Guarded(state.generation, [this](const error_code& error) { OnDiscoveryTimer(error); }));
}

void CCoreNetwork::OnDiscoveryTimer(const error_code& error)
{
    if (!error) {
        // When the core is offline the timer is not armed again, and the repeats end until Start
        // arms it anew.
        if (m_core.IsOnline()) {
            SendDiscoveryLocked();
            // Armed only after the sending, so the interval counts from the end of the bridge
            // probe, including its waits, and a slow probe cannot make rounds pile up.
            StartDiscoveryTimer(m_timings.discoveryRepeatMs);
        }
        return;
    }
    if (error == asio::error::operation_aborted || error == asio::error::connection_reset)
        return;
    std::printf("vOnTimeout error, %s\n", error.message().c_str());
}

void CCoreNetwork::SendDiscovery()
{
    boost::lock_guard<boost::mutex> lock(m_state->mutex);
    SendDiscoveryLocked();
}

bool CCoreNetwork::SendToDevicePort(udp::socket& socket, const std::string& ip, const uint8_t* frame,
                                   std::size_t length)
{
    error_code error;
    const asio::ip::address_v4 address = asio::ip::make_address_v4(ip, error);
    if (!error)
        socket.send_to(asio::buffer(frame, length), udp::endpoint(address, kBroadcastBindPort), 0, error);
    // True means only that the system took the datagram; UDP does not tell whether it arrived.
    return !error;
}

void CCoreNetwork::SendFromBroadcastSockets(const std::string& ip, const uint8_t* frame, std::size_t length)
{
    // The frame leaves through every open socket, and a failure on one neither stops the others
    // nor reaches the caller.
    boost::lock_guard<boost::mutex> lock(m_state->mutex);
    for (SBroadcastSocket& slot : m_state->sockets) {
        if (slot.socket)
            SendToDevicePort(*slot.socket, ip, frame, length);
    }
}

void CCoreNetwork::SendDiscoveryLocked()
{
    const CMessage request = CMessage::DiscoveryRequest();
    // The adapters are counted again: a socket sends while its own adapter
    // is still usable. Counting by position would silence the second
    // adapter whenever the first one goes.
    const std::vector<std::string> adapters = GetLocalAdapters();
    const udp::endpoint everyone(asio::ip::address_v4::broadcast(), kDiscoveryPort);
    for (SBroadcastSocket& slot : m_state->sockets) {
        udp::socket* socket = slot.socket.get();
        if (!socket || std::find(adapters.begin(), adapters.end(), slot.adapter) == adapters.end())
            continue;
        // A send that fails is logged; the other adapter and the bridge are
        // still asked.
        error_code error;
        socket->send_to(asio::buffer(request.GetFrame(), request.GetTotalLength()), everyone, 0, error);
        if (error)
            m_core.WriteLog("vSendDiscoveryMessage() error - " + error.message());
    }
    ProbeUsbBridge(request);
}

// Runs with the receive lock held and blocks its thread, which may be the one calling Start or
// SendDiscovery. If both transfers use up their 100 ms and the read brings nothing, the waits add
// up to 100 + 10 + 20 + 100 + 10 = 240 ms, during which the receive handlers wait too.
void CCoreNetwork::ProbeUsbBridge(const CMessage& request)
{
    SState& state = *m_state;
    // A connected device runs its own transfers over this handle; a probe in between could take
    // the answer meant for it.
    if (state.bridge != 0 && IsBridgeInUse(state.bridge))
        return;
    if (state.bridge == 0) {
        uint32_t count = 0;
        if (CP213x_GetNumDevices(&count, m_bridgeBackend.get()) != CP213X_SUCCESS || count < 1)
            return;
        CP213xHandle handle = 0;
        // Only the first bridge is opened, whatever the count. Zero marks a closed bridge in the
        // state, so a zero handle counts as a failure.
        if (CP213x_OpenByIndex(0, &handle, m_bridgeBackend.get()) != CP213X_SUCCESS || handle == 0)
            return;
        state.bridge = handle;
        CP213x_SetSpiControlByte(handle, kBridgeChannel, kBridgeSpiControl);
        CP213x_SetChipSelect(handle, kBridgeChannel, kBridgeChipSelect);
        CP213x_SetSpiDelay(handle, kBridgeChannel, kBridgeDelayMode, kBridgeInterByteDelay, kBridgePostAssertDelay,
                           kBridgePreDeassertDelay);
    }
    // An open bridge that no connected device uses is asked again, so that a
    // device closed for silence is found on it once it answers.
    const CP213xHandle bridge = state.bridge;
    uint32_t written = 0;
    const CP213xStatus writeStatus =
        CP213x_TransferWrite(bridge, request.GetFrame(), request.GetTotalLength(), true, kBridgeTimeoutMs, &written);
    if (writeStatus != CP213X_SUCCESS)
        std::this_thread::sleep_for(kBridgeFailureWait);
    std::this_thread::sleep_for(kBridgeAnswerWait);
    std::array<uint8_t, kBridgeReadSize> answer{};
    uint32_t read = 0;
    const CP213xStatus readStatus =
        CP213x_TransferReadSync(bridge, answer.data(), kBridgeReadSize, true, kBridgeTimeoutMs, &read);
    if (read == 0)
        std::this_thread::sleep_for(kBridgeFailureWait);
    // Checked only after both transfers, so a write that timed out still gets its read. A timeout
    // in either keeps the bridge open; any other failure closes it, and the next probe starts
    // again from the device count.
    if (IsBridgeLost(writeStatus) || IsBridgeLost(readStatus)) {
        CP213x_Close(bridge);
        state.bridge = 0;
        return;
    }
    CFrameView frame;
    // The length is capped at the buffer size before parsing. HasMac must come second, because it
    // reads the identity bytes that ReadBridgeReply has checked for.
    if (!ReadBridgeReply(answer.data(), std::min(read, kBridgeReadSize), frame) || !HasMac(frame, kBridgeSender))
        return;
    auto found = std::make_unique<CDiscoveryReply>();
    found->reply = CMessage::FromFrame(frame);
    found->usbHandle = bridge;
    m_core.PostMainRecord(UWM_DISCOVERY_REPLY, 0, std::move(found));
}

bool CCoreNetwork::HasMac(const CFrameView& reply, const std::string& sender)
{
    // The readers of the replies made sure the identity is there.
    const uint8_t* mac = reply.payload + kReplyMacOffset;
    std::set<std::string>& logged = m_state->senderWithoutMac;
    // One non-zero byte anywhere in the MAC is enough. The sender is then forgotten, so a later
    // reply without a MAC is logged again.
    if (std::any_of(mac, mac + (kReplyIdentityLength - kReplyMacOffset), [](uint8_t b) { return b != 0; })) {
        logged.erase(sender);
        return true;
    }
    // The size is tested first: with 256 senders in the set, a new one is neither added nor
    // logged. Below that, insert reports false for a sender already present, which keeps its
    // repeats out of the log.
    if (logged.size() < kMaxLoggedSenders && logged.insert(sender).second)
        m_core.WriteLog("Discovery reply without a MAC address from " + sender + " ignored");
    return false;
}

bool CCoreNetwork::IsBridgeInUse(CP213xHandle bridge) const
{
    // Taken while the receive lock is already held. A thread that held the device list and then
    // called into a function taking the receive lock could deadlock with this one.
    CCore::CDeviceListLock lock(m_core);
    const auto& devices = m_core.GetDevices();
    return std::any_of(devices.begin(), devices.end(), [&](const std::unique_ptr<CDevice>& device) {
        // Both conditions count: a device that was closed may still carry the handle, and the
        // bridge has to be probed again for it to be found.
        return device->IsConnected() && device->GetUsbHandle() == bridge;
    });
}

// --- The broadcast sockets' receive handlers -----------------------------------

void CCoreNetwork::StartReceive(std::size_t slot)
{
    SState& state = *m_state;
    SBroadcastSocket& entry = state.sockets[slot];
    if (!entry.socket)
        return;
    // The buffer and the sender belong to the slot, so one receive per slot may be pending at a
    // time. They live in the shared state, which the guarded handler keeps alive until it
    // completes.
    entry.socket->async_receive_from(
        asio::buffer(entry.buffer), entry.sender,
        Guarded(state.generation,
                [this, slot](const error_code& error, std::size_t bytes) { OnReceive(slot, error, bytes); }));
}

void CCoreNetwork::OnReceive(std::size_t slot, const error_code& error, std::size_t bytes)
{
    if (error)
        return; // this socket's loop ends until the network starts again
    SBroadcastSocket& entry = m_state->sockets[slot];
    // Guarded would catch an exception as well, but it would then skip the StartReceive at the end
    // and this socket would fall silent.
    try {
        CFrameView frame;
        switch (ReadBroadcastFrame(entry.buffer.data(), std::min(bytes, entry.buffer.size()), frame)) {
        case EBroadcastFrame::DeviceReply: {
            const std::string sender = entry.sender.address().to_string();
            if (!HasMac(frame, sender))
                break;
            // The user-interface thread binds it: a new device builds its
            // panel, and the system belongs to that thread.
            auto found = std::make_unique<CDiscoveryReply>();
            found->reply = CMessage::FromFrame(frame);
            found->ipText = sender;
            m_core.PostMainRecord(UWM_DISCOVERY_REPLY, 0, std::move(found));
            break;
        }
        case EBroadcastFrame::WallPanelRelay:
            RelayToDevices(frame, entry.sender.address().to_string());
            break;
        case EBroadcastFrame::Ignored:
            break;
        }
    } catch (...) {
        // The next datagram is taken all the same.
        LogCaughtException("CCoreNetwork::OnReceive", &m_core);
    }
    // Comes last because the frame read above points into the slot's buffer, which the next
    // receive overwrites.
    StartReceive(slot);
}

void CCoreNetwork::RelayToDevices(const CFrameView& frame, const std::string& sender)
{
    AssertIoThread();
    {
        // The list is locked for the address check alone; the block ends before the event is
        // delivered.
        CCore::CDeviceListLock lock(m_core);
        if (!m_core.IsWallPanelAddress(sender)) {
            std::set<std::string>& logged = m_state->eventFromOthers;
            if (logged.size() < kMaxLoggedSenders && logged.insert(sender).second)
                m_core.WriteLog("Wall panel event from " + sender + ", which is no wall panel of the system, ignored");
            return;
        }
    }
    m_core.DeliverWallPanelEvent(frame.payload, frame.length);
}

void CCoreNetwork::RelayWallPanelEvent(std::vector<uint8_t> payload)
{
    // Moves the work to the I/O thread, with the payload owned by the handler until it has run. It
    // is not wrapped in Guarded: it takes no receive lock, ignores the generation and so still
    // runs after a Stop if the context does, and needs its own catch to keep exceptions off the
    // I/O thread.
    boost::asio::post(m_io.GetContext(), [this, payload = std::move(payload)] {
        try {
            m_core.DeliverWallPanelEvent(payload.data(), static_cast<uint32_t>(payload.size()));
        } catch (...) {
            LogCaughtException("CCoreNetwork::RelayWallPanelEvent", &m_core);
        }
    });
}
