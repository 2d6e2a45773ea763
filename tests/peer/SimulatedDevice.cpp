/*
 * Plays a device on UDP sockets or behind a bridge: it cuts what arrives into frames, records each
 * one, and answers by a scripted handler or a default rule. Datagrams run from Receive through
 * OnDatagram to TakeFrames, where bridge writes join them; answers leave through Deliver,
 * SendAnswers and SendLocked. One thread runs m_io and works the sockets and the meter timer,
 * while other threads change state under m_lock and post work to it. Stop raises m_generation,
 * which makes UDP work queued for an earlier run do nothing.
 */
#include "tests/peer/SimulatedDevice.h"

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "tests/peer/NetworkNamespace.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <future>
#include <limits>
#include <utility>

namespace asio = boost::asio;
using boost::asio::ip::udp;

namespace {

// The largest UDP datagram: whatever the program sends is taken whole, so an
// oversized one shows up as malformed instead of cut.
constexpr std::size_t kReceiveSize = 65536;
// A socket error that repeats this often in a row ends that socket's loop.
constexpr unsigned kErrorLimit = 100;
// The longest Stop waits for the device's thread to close the sockets.
constexpr auto kStopWait = std::chrono::seconds(2);
// DeviceInfoPayload puts the six MAC bytes at offset 60, so 60 + 6 = 66 is the least that holds
// them.
constexpr uint32_t kMinInfoLength = 66;

std::string Describe(const CFrameView& frame)
{
    return "{" + std::to_string(frame.target) + ", " + std::to_string(frame.index) + ", " +
           std::to_string(frame.command) + ", " + std::to_string(frame.length) + "}";
}

std::string Describe(const udp::endpoint& endpoint)
{
    return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}

const char* LinkName(CSimulatedDevice::ELink link)
{
    switch (link) {
    case CSimulatedDevice::ELink::Discovery:
        return "discovery port";
    case CSimulatedDevice::ELink::Device:
        return "device port";
    case CSimulatedDevice::ELink::Bridge:
        return "bridge";
    }
    return "?";
}

// Builds a bare header of four little-endian words, whose length need not match what follows. A
// target of -1 becomes FF FF FF FF.
std::vector<uint8_t> Header(int32_t target, int32_t index, int32_t command, uint32_t length)
{
    std::vector<uint8_t> bytes(kFrameHeaderSize);
    PutU32LE(bytes.data(), static_cast<uint32_t>(target));
    PutU32LE(bytes.data() + 4, static_cast<uint32_t>(index));
    PutU32LE(bytes.data() + 8, static_cast<uint32_t>(command));
    PutU32LE(bytes.data() + 12, length);
    return bytes;
}

// Cuts an oversized payload to what one frame may carry, instead of refusing it.
std::vector<uint8_t> Capped(std::vector<uint8_t> payload)
{
    if (payload.size() > kMaxFramePayload)
        payload.resize(kMaxFramePayload);
    return payload;
}

} // namespace

// Holds the sockets between binding on the caller's thread and the hand-over to the device's
// thread; whatever is not handed over closes with it.
struct CSimulatedDevice::SOpened {
    std::unique_ptr<udp::socket> discovery;
    std::unique_ptr<udp::socket> broadcast;
    std::unique_ptr<udp::socket> device;
};

// The work guard keeps run() from returning while there are no sockets, so a device that is not
// started can still serve posted work and delayed bridge answers.
CSimulatedDevice::CSimulatedDevice(SSimulatedDeviceConfig config)
    : m_work(asio::make_work_guard(m_io)),
      m_meterTimer(m_io),
      m_config(std::move(config))
{
    m_discovery.link = ELink::Discovery;
    // Broadcasts count as discovery traffic: they follow the same rules, and their answers leave
    // through the discovery socket.
    m_broadcast.link = ELink::Discovery;
    m_device.link = ELink::Device;
    m_infoPayload = DeviceInfoPayload(m_config.modelCode, m_config.mac, m_config.infoLength);
    m_meterPayload = Capped(m_config.meterPayload);
    m_meterPeriod = m_config.meterPeriod;
    // Started last, once the links and payloads it may use are set.
    m_thread = std::thread([this] { m_io.run(); });
}

CSimulatedDevice::~CSimulatedDevice()
{
    // Stop needs the thread still running to close the sockets. After that m_io.stop() abandons
    // waiting timers, and the join comes before the members go.
    Stop();
    m_work.reset();
    m_io.stop();
    m_thread.join();
}

// Binds on the caller's thread, so a port that is taken is reported as false with a reason. The
// sockets are then posted to the device's thread, which starts receiving.
bool CSimulatedDevice::Start(std::string* error)
{
    auto fail = [error](std::string text) {
        if (error)
            *error = std::move(text);
        return false;
    };
    std::string address;
    uint16_t discoveryPort = 0;
    uint16_t devicePort = 0;
    {
        // Held just to copy the settings; the binding below runs without it.
        std::lock_guard guard(m_lock);
        if (m_started)
            return fail("the simulated device runs already");
        address = m_config.address;
        discoveryPort = m_config.discoveryPort;
        devicePort = m_config.devicePort;
    }

    boost::system::error_code ec;
    const asio::ip::address_v4 local = asio::ip::make_address_v4(address, ec);
    if (ec)
        return fail("not an IPv4 address: \"" + address + "\"");
    std::string reason;
    if (!IsSafeBindAddress(local, reason))
        return fail(reason);
    // A socket bound to one unicast address does not see limited broadcasts;
    // a second one bound to the broadcast address does. Loopback never gets
    // one, and the wildcard address sees them already.
    const bool broadcast = !local.is_loopback() && !local.is_unspecified();

    auto opened = std::make_shared<SOpened>();
    // Only the broadcast sockets share their port: several devices in one
    // namespace all hear a broadcast, but a unicast port that is taken is an
    // error.
    auto bind = [this](std::unique_ptr<udp::socket>& socket, const udp::endpoint& at, bool shared) {
        socket = std::make_unique<udp::socket>(m_io);
        socket->open(udp::v4());
        if (shared)
            socket->set_option(asio::socket_base::reuse_address(true));
        // Throws on failure. The catch below turns that into the error text, and sockets bound
        // before it close with `opened`.
        socket->bind(at);
    };
    udp::endpoint discoveryEndpoint;
    udp::endpoint deviceEndpoint;
    try {
        bind(opened->discovery, udp::endpoint(local, discoveryPort), false);
        // Port 0 lets the system choose, so the real port is read back here. The broadcast socket
        // must use that same number.
        discoveryEndpoint = opened->discovery->local_endpoint();
        if (broadcast)
            bind(opened->broadcast, udp::endpoint(asio::ip::address_v4::broadcast(), discoveryEndpoint.port()), true);
        bind(opened->device, udp::endpoint(local, devicePort), false);
        deviceEndpoint = opened->device->local_endpoint();
    } catch (const boost::system::system_error& e) {
        return fail("cannot bind " + address + ": " + e.what());
    }

    uint64_t generation = 0;
    {
        std::lock_guard guard(m_lock);
        m_started = true;
        // Taken in the same locked step that marks the device started, so a Stop from here on
        // raises the number and the posted hand-over sees the difference.
        generation = m_generation;
        m_discoveryEndpoint = discoveryEndpoint;
        m_deviceEndpoint = deviceEndpoint;
        m_receivesBroadcast = broadcast;
    }
    // From here on the sockets belong to the device's thread.
    asio::post(m_io, [this, opened, generation] {
        {
            std::lock_guard guard(m_lock);
            if (generation != m_generation)
                return; // stopped before it ran: the sockets close with `opened`
        }
        m_discovery.socket = std::move(opened->discovery);
        m_broadcast.socket = std::move(opened->broadcast);
        m_device.socket = std::move(opened->device);
        for (SSocket* slot : {&m_discovery, &m_broadcast, &m_device}) {
            if (!slot->socket)
                continue;
            slot->buffer.assign(kReceiveSize, 0);
            slot->errorsInRow = 0;
            Receive(*slot);
        }
        // A period set before Start takes effect here, because ArmMeterTimer does nothing while
        // the device is stopped.
        ArmMeterTimer();
    });
    Log("discovery on " + Describe(discoveryEndpoint) + (broadcast ? " (broadcasts too)" : "") +
        ", device port on " + Describe(deviceEndpoint));
    return true;
}

// Does nothing when not started, and the device can be started again afterwards. Called on the
// device's own thread it would wait out kStopWait, since the posted close cannot run until it
// returns.
void CSimulatedDevice::Stop()
{
    {
        std::lock_guard guard(m_lock);
        if (!m_started)
            return;
        m_started = false;
        // Raised before the close is posted, so answers and meters of this run are already refused
        // while the sockets are still open.
        ++m_generation;
    }
    // Shared with the handler, which may still set it after the wait below has timed out.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    asio::post(m_io, [this, done] {
        boost::system::error_code ignored;
        for (SSocket* slot : {&m_discovery, &m_broadcast, &m_device}) {
            if (slot->socket)
                slot->socket->close(ignored);
            // The emptied pointer tells SendLocked and a pending receive handler that the socket
            // is gone.
            slot->socket.reset();
        }
        m_meterTimer.cancel();
        done->set_value();
    });
    finished.wait_for(kStopWait);
    Log("stopped");
}

bool CSimulatedDevice::IsStarted() const
{
    std::lock_guard guard(m_lock);
    return m_started;
}

udp::endpoint CSimulatedDevice::DiscoveryEndpoint() const
{
    std::lock_guard guard(m_lock);
    return m_discoveryEndpoint;
}

udp::endpoint CSimulatedDevice::DeviceEndpoint() const
{
    std::lock_guard guard(m_lock);
    return m_deviceEndpoint;
}

// False after Stop, whereas the two endpoints keep the values of the last run.
bool CSimulatedDevice::ReceivesBroadcast() const
{
    std::lock_guard guard(m_lock);
    return m_started && m_receivesBroadcast;
}

void CSimulatedDevice::SetEventLog(EventLog log)
{
    std::lock_guard guard(m_lock);
    m_log = std::move(log);
}

// Calls a copy of the log function outside the lock, so the function may call the device back.
// Callers must have released m_lock first.
void CSimulatedDevice::Log(const std::string& line) const
{
    EventLog log;
    {
        std::lock_guard guard(m_lock);
        log = m_log;
    }
    if (log)
        log(line);
}

// --- Answers -----------------------------------------------------------------

void CSimulatedDevice::SetAnswer(int32_t command, AnswerHandler handler)
{
    // An empty handler brings the default answer for that command back.
    std::lock_guard guard(m_lock);
    if (handler)
        m_answers[command] = std::move(handler);
    else
        m_answers.erase(command);
}

// The answer when no handler is set for the command. DeviceInfo and Meters get their own reply for
// target -1 alone; with another target they break out and are acknowledged like an ordinary
// command.
std::vector<CMessage> CSimulatedDevice::DefaultAnswer(const CFrameView& frame) const
{
    switch (frame.command) {
    case Command::DeviceInfo:
        if (frame.target == -1)
            return {DeviceInfoReply()};
        break;
    case Command::Meters:
        if (frame.target == -1)
            return {MeterFrame()};
        break;
    case Command::FirmwareStart:
    case Command::FirmwareChunk:
    case Command::FirmwareFinished:
        // The step went through: status 0, and the program sends the next one.
        return {CMessage(frame.target, frame.index, frame.command, 0u, false)};
    case Command::FirmwareComplete:
    case Command::ParameterRequest:
        return {}; // the program waits for nothing here
    default:
        break;
    }
    return {CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
}

CMessage CSimulatedDevice::DeviceInfoReply() const
{
    std::lock_guard guard(m_lock);
    return CMessage(-1, 0, Command::DeviceInfo, static_cast<uint32_t>(m_infoPayload.size()), m_infoPayload.data());
}

CMessage CSimulatedDevice::MeterFrame() const
{
    std::lock_guard guard(m_lock);
    return CMessage(-1, 0, Command::Meters, static_cast<uint32_t>(m_meterPayload.size()), m_meterPayload.data());
}

std::vector<uint8_t> CSimulatedDevice::DeviceInfoPayload(int32_t modelCode, const CMacAddress& mac, uint32_t length)
{
    // The length is forced into range: 10 becomes 66, and anything above kMaxFramePayload becomes
    // that limit. Bytes that are not set below stay zero.
    std::vector<uint8_t> payload(std::clamp(length, kMinInfoLength, kMaxFramePayload), 0);
    PutU32LE(payload.data(), static_cast<uint32_t>(modelCode));
    // The model code takes bytes 0 to 3, low one first (235 gives EB 00 00 00), and the MAC bytes
    // 60 to 65.
    std::copy(mac.bytes.begin(), mac.bytes.end(), payload.begin() + 60);
    return payload;
}

void CSimulatedDevice::SetDeviceInfoPayload(std::vector<uint8_t> payload)
{
    std::lock_guard guard(m_lock);
    // Capped at the top only: unlike DeviceInfoPayload, this accepts a payload shorter than 66
    // bytes.
    m_infoPayload = Capped(std::move(payload));
}

void CSimulatedDevice::SetMeterPayload(std::vector<uint8_t> payload)
{
    std::lock_guard guard(m_lock);
    m_meterPayload = Capped(std::move(payload));
}

void CSimulatedDevice::SetMeterPeriod(std::chrono::milliseconds period)
{
    {
        std::lock_guard guard(m_lock);
        m_meterPeriod = period;
    }
    // Posted because the timer belongs to the device's thread. The new period replaces a running
    // wait at once; zero or less stops the meters.
    asio::post(m_io, [this] { ArmMeterTimer(); });
}

// --- Faults --------------------------------------------------------------------

void CSimulatedDevice::DropNext(unsigned count)
{
    std::lock_guard guard(m_lock);
    // Sets the count, not adds to it: DropNext(3) followed at once by DropNext(1) drops one frame.
    // Discovery frames do not use it up.
    m_dropNext = count;
}

void CSimulatedDevice::SetDropAll(bool drop)
{
    std::lock_guard guard(m_lock);
    m_dropAll = drop;
}

void CSimulatedDevice::SetAnswerDelay(std::chrono::milliseconds delay)
{
    std::lock_guard guard(m_lock);
    // A negative delay counts as none.
    m_delay = std::max(delay, std::chrono::milliseconds(0));
}

void CSimulatedDevice::SetSilent(bool silent)
{
    {
        std::lock_guard guard(m_lock);
        // A repeated setting returns early, so the log shows changes only.
        if (m_silent == silent)
            return;
        m_silent = silent;
    }
    Log(silent ? "silent" : "speaking again");
}

void CSimulatedDevice::SetSilentAt(int32_t command)
{
    std::lock_guard guard(m_lock);
    // Works once: the next such frame outside the discovery port silences the device and itself
    // goes unanswered.
    m_silentAt = command;
}

// Sends to whoever wrote last, without regard to silence, drops or delay. For a UDP peer true
// means queued, not sent; with no peer, no sink or a stopped device the result is false.
bool CSimulatedDevice::SendRaw(std::vector<uint8_t> datagram)
{
    std::lock_guard guard(m_lock);
    switch (m_peerKind) {
    case EPeer::None:
        return false;
    case EPeer::Bridge:
        if (!m_bridgeSink)
            return false;
        // Called with m_lock held, so the sink must not call back into the device.
        m_bridgeSink(datagram);
        return true;
    case EPeer::Udp:
        break;
    }
    if (!m_started)
        return false;
    // Peer and generation are those of the moment of the call: a later peer does not get this
    // datagram, and a Stop in between cancels it.
    asio::post(m_io, [this, to = m_peer, datagram = std::move(datagram), generation = m_generation] {
        std::lock_guard inner(m_lock);
        if (generation == m_generation)
            SendLocked(ELink::Device, to, datagram);
    });
    return true;
}

// Joins the frames into a single datagram, in order, leaving out messages that have no frame.
bool CSimulatedDevice::SendFrames(const std::vector<CMessage>& frames)
{
    std::vector<uint8_t> datagram;
    for (const CMessage& frame : frames)
        if (frame.GetFrame())
            datagram.insert(datagram.end(), frame.GetFrame(), frame.GetFrame() + frame.GetTotalLength());
    return SendRaw(std::move(datagram));
}

bool CSimulatedDevice::SendMalformed(EMalformed kind)
{
    return SendRaw(MalformedDatagram(kind));
}

// Each kind is a 16-byte header and four zero bytes, 20 in all. CutShort claims 8 payload bytes
// but has 4, HostileLength claims 4294967295, and HostileTarget has a matching length with target
// -2.
std::vector<uint8_t> CSimulatedDevice::MalformedDatagram(EMalformed kind)
{
    std::vector<uint8_t> bytes;
    switch (kind) {
    case EMalformed::CutShort:
        bytes = Header(-1, 0, Command::Meters, 8);
        break;
    case EMalformed::HostileLength:
        bytes = Header(-1, 0, Command::Meters, std::numeric_limits<uint32_t>::max());
        break;
    case EMalformed::HostileTarget:
        bytes = Header(-2, 0, Command::BlockChange, 4);
        break;
    }
    bytes.resize(bytes.size() + 4, 0);
    return bytes;
}

// Leaves from the device port whatever the destination, and leaves the current peer unchanged.
bool CSimulatedDevice::SendRawTo(const udp::endpoint& to, std::vector<uint8_t> datagram)
{
    std::lock_guard guard(m_lock);
    if (!m_started)
        return false;
    asio::post(m_io, [this, to, datagram = std::move(datagram), generation = m_generation] {
        std::lock_guard inner(m_lock);
        if (generation == m_generation)
            SendLocked(ELink::Device, to, datagram);
    });
    return true;
}

bool CSimulatedDevice::SendRelay(const std::vector<uint8_t>& payload)
{
    // Goes to the sender of the latest DeviceInfo request on the discovery port, not to the
    // current peer. Before such a request there is nobody to send to.
    const std::optional<udp::endpoint> to = LastDiscoverySender();
    if (!to)
        return false;
    const auto length = static_cast<uint32_t>(std::min<std::size_t>(payload.size(), kMaxFramePayload));
    const CMessage relay(-1, 0, Command::WallPanelRelay, length, payload.data());
    return SendRawTo(*to, std::vector<uint8_t>(relay.GetFrame(), relay.GetFrame() + relay.GetTotalLength()));
}

// Gives explicit sends and meters a destination before anything has arrived on the device port;
// the next datagram there replaces it.
void CSimulatedDevice::SetPeer(const udp::endpoint& peer)
{
    std::lock_guard guard(m_lock);
    m_peerKind = EPeer::Udp;
    m_peer = peer;
}

std::optional<udp::endpoint> CSimulatedDevice::LastDiscoverySender() const
{
    std::lock_guard guard(m_lock);
    return m_discoverySender;
}

// --- The record ----------------------------------------------------------------

std::vector<CSimulatedDevice::SReceivedFrame> CSimulatedDevice::Received() const
{
    std::lock_guard guard(m_lock);
    return {m_record.begin(), m_record.end()};
}

void CSimulatedDevice::ClearReceived()
{
    std::lock_guard guard(m_lock);
    m_record.clear();
}

// Read this before triggering an action and pass it as `after` to the waits below, so that earlier
// frames of the same command do not match.
uint64_t CSimulatedDevice::LastSequence() const
{
    std::lock_guard guard(m_lock);
    return m_sequence;
}

std::optional<CSimulatedDevice::SReceivedFrame> CSimulatedDevice::WaitForFrame(int32_t command,
                                                                               std::chrono::milliseconds timeout,
                                                                               uint64_t after) const
{
    std::unique_lock guard(m_lock);
    std::optional<SReceivedFrame> found;
    // The record is searched before waiting, so a frame that has already come is returned at once,
    // the oldest match first. Frames that were dropped match too.
    m_recorded.wait_for(guard, timeout, [&] {
        for (const SReceivedFrame& entry : m_record)
            if (entry.sequence > after && entry.frame.GetCommand() == command) {
                found = entry;
                return true;
            }
        return false;
    });
    return found;
}

bool CSimulatedDevice::WaitForFrames(int32_t command, std::size_t count, std::chrono::milliseconds timeout,
                                     uint64_t after) const
{
    std::unique_lock guard(m_lock);
    // Counts what the record still holds, so a count above kRecordLimit cannot be reached.
    return m_recorded.wait_for(guard, timeout, [&] {
        return static_cast<std::size_t>(std::count_if(m_record.begin(), m_record.end(), [&](const SReceivedFrame& e) {
                   return e.sequence > after && e.frame.GetCommand() == command;
               })) >= count;
    });
}

std::size_t CSimulatedDevice::MalformedCount() const
{
    std::lock_guard guard(m_lock);
    return m_malformed;
}

uint64_t CSimulatedDevice::MetersSent() const
{
    std::lock_guard guard(m_lock);
    return m_metersSent;
}

// --- The bridge link -----------------------------------------------------------

void CSimulatedDevice::SetBridgeSink(BridgeSink sink)
{
    std::lock_guard guard(m_lock);
    m_bridgeSink = std::move(sink);
    // Without a sink the bridge can no longer be the peer: SendRaw then returns false. A UDP peer
    // is kept.
    if (!m_bridgeSink && m_peerKind == EPeer::Bridge)
        m_peerKind = EPeer::None;
}

void CSimulatedDevice::TakeBridgeWrite(const std::vector<uint8_t>& bytes)
{
    // Runs on the thread that writes to the bridge. The empty endpoint stands in for a sender
    // address, which a bridge does not have.
    TakeFrames(ELink::Bridge, udp::endpoint(), bytes.data(), bytes.size());
}

// --- Receiving and answering ---------------------------------------------------

void CSimulatedDevice::Receive(SSocket& slot)
{
    // One receive at a time per socket: the buffer and sender are reused, so a datagram is handled
    // in full before the next receive is started.
    slot.socket->async_receive_from(
        asio::buffer(slot.buffer), slot.from, [this, &slot](const boost::system::error_code& ec, std::size_t size) {
            // Ends the loop after Stop, which closes the socket and empties the slot.
            if (ec == asio::error::operation_aborted || !slot.socket)
                return;
            if (ec) {
                // A port-unreachable from an earlier send comes back here once;
                // only an error that keeps coming ends the loop.
                if (++slot.errorsInRow >= kErrorLimit) {
                    Log(std::string("receive on the ") + LinkName(slot.link) + " stopped: " + ec.message());
                    return;
                }
            } else {
                slot.errorsInRow = 0;
                OnDatagram(slot.link, slot.from, slot.buffer.data(), size);
            }
            if (slot.socket && slot.socket->is_open())
                Receive(slot);
        });
}

void CSimulatedDevice::OnDatagram(ELink link, const udp::endpoint& from, const uint8_t* data, std::size_t size)
{
    // Traffic on the discovery port leaves the peer alone, so a probe from elsewhere does not
    // redirect the meters.
    if (link == ELink::Device) {
        bool changed = false;
        {
            std::lock_guard guard(m_lock);
            changed = m_peerKind != EPeer::Udp || m_peer != from;
            m_peerKind = EPeer::Udp;
            m_peer = from;
        }
        if (changed)
            Log("peer is now " + Describe(from));
    }
    TakeFrames(link, from, data, size);
}

void CSimulatedDevice::TakeFrames(ELink link, const udp::endpoint& from, const uint8_t* data, std::size_t size)
{
    // The device takes any channel number: what the program sends is recorded
    // as it came.
    const std::vector<CFrameView> frames = CutDatagram(data, size, std::numeric_limits<uint32_t>::max());
    // Adds up the bytes of the whole frames. If a 23-byte datagram yields one 20-byte frame, 3
    // bytes are left over, and the check at the end counts the datagram once as malformed.
    std::size_t used = 0;
    for (const CFrameView& frame : frames)
        used += kFrameHeaderSize + frame.length;

    const std::string source = link == ELink::Bridge ? std::string("the bridge") : Describe(from);
    for (const CFrameView& frame : frames) {
        bool answer = true;
        bool fellSilent = false;
        AnswerHandler handler;
        {
            // Dropping, silence, handler lookup and recording happen in one locked step; logging,
            // the handler and the answer follow without the lock.
            std::lock_guard guard(m_lock);
            if (link == ELink::Bridge && m_bridgeSink)
                m_peerKind = EPeer::Bridge;
            if (link != ELink::Discovery) {
                if (m_dropAll) {
                    answer = false;
                } else if (m_dropNext > 0) {
                    --m_dropNext;
                    answer = false;
                }
            } else if (frame.command == Command::DeviceInfo) {
                m_discoverySender = from;
            }
            // Tested before m_silent is read, so the frame that triggers the silence is already
            // unanswered.
            if (link != ELink::Discovery && m_silentAt == frame.command) {
                m_silentAt.reset();
                m_silent = true;
                fellSilent = true;
            }
            // Silence covers the discovery port as well, unlike the drops above. A drop count is
            // still used up while the device is silent.
            if (m_silent)
                answer = false;
            if (link != ELink::Discovery) {
                const auto it = m_answers.find(frame.command);
                if (it != m_answers.end())
                    handler = it->second;
            }
            SReceivedFrame entry;
            entry.sequence = ++m_sequence;
            entry.link = link;
            entry.from = from;
            entry.frame = CMessage::FromFrame(frame);
            // Set for silence as well as for drops. An answer withheld later, during its delay,
            // does not change it.
            entry.dropped = !answer;
            entry.at = std::chrono::steady_clock::now();
            if (m_record.size() == kRecordLimit)
                m_record.pop_front();
            m_record.push_back(std::move(entry));
        }
        // Wakes the waits before the answer goes out, so a test that sees a frame cannot conclude
        // that its answer was sent.
        m_recorded.notify_all();
        if (fellSilent)
            Log("silent");

        // The meter poll of the bridge would flood the log.
        const bool quiet = link == ELink::Bridge && frame.command == Command::Meters;
        if (!quiet)
            Log(std::string(answer ? "" : "dropped ") + Describe(frame) + " from " + source + " on the " +
                LinkName(link));
        if (!answer)
            continue;

        std::vector<CMessage> answers;
        if (link == ELink::Discovery) {
            // The discovery port only answers who is there.
            if (frame.command == Command::DeviceInfo && frame.length != 0)
                answers.push_back(DeviceInfoReply());
        } else {
            // The handler runs unlocked and may call the device's setters. An empty result sends
            // nothing, not the default answer.
            answers = handler ? handler(frame) : DefaultAnswer(frame);
        }
        if (!answers.empty())
            Deliver(link, from, std::move(answers));
    }
    if (used != size) {
        {
            std::lock_guard guard(m_lock);
            ++m_malformed;
        }
        Log("ignored " + std::to_string(size - used) + " bytes that are no whole frame from " + source);
    }
}

// Sends at once or after the delay in force now; changing the delay later does not move answers
// already waiting. Delayed answers go out on the device's thread, for the bridge too.
void CSimulatedDevice::Deliver(ELink link, const udp::endpoint& to, std::vector<CMessage> answers)
{
    std::chrono::milliseconds delay{0};
    uint64_t generation = 0;
    {
        std::lock_guard guard(m_lock);
        delay = m_delay;
        generation = m_generation;
    }
    if (delay.count() == 0) {
        // On the device's thread for UDP; on the writer's for the bridge, so
        // the answer is there for the host's next read.
        SendAnswers(link, to, answers, generation);
        return;
    }
    auto timer = std::make_shared<asio::steady_timer>(m_io, delay);
    // The handler holds the timer itself, because destroying the timer at the end of this method
    // would cancel the wait.
    timer->async_wait([this, timer, link, to, answers = std::move(answers), generation](
                          const boost::system::error_code& ec) {
        if (!ec)
            SendAnswers(link, to, answers, generation);
    });
}

void CSimulatedDevice::SendAnswers(ELink link, const udp::endpoint& to, const std::vector<CMessage>& answers,
                                   uint64_t generation)
{
    // Gathered under the lock and logged after it, since Log takes the same lock.
    std::vector<std::string> lines;
    {
        std::lock_guard guard(m_lock);
        // A bridge link outlives Stop; a UDP answer of a stopped run does not.
        if (m_silent || (link != ELink::Bridge && generation != m_generation))
            return;
        for (const CMessage& answer : answers) {
            if (!answer.GetFrame())
                continue;
            SendLocked(link, to, std::vector<uint8_t>(answer.GetFrame(), answer.GetFrame() + answer.GetTotalLength()));
            if (!(link == ELink::Bridge && answer.GetCommand() == Command::Meters))
                lines.push_back("answered " + Describe(answer.GetView()));
        }
    }
    for (const std::string& line : lines)
        Log(line);
}

// The caller holds m_lock, and for UDP runs on the device's thread, which owns the sockets.
// Discovery answers leave from the discovery port, all other datagrams from the device port.
void CSimulatedDevice::SendLocked(ELink link, const udp::endpoint& to, const std::vector<uint8_t>& bytes)
{
    if (link == ELink::Bridge) {
        if (m_bridgeSink)
            m_bridgeSink(bytes);
        return;
    }
    SSocket& slot = link == ELink::Discovery ? m_discovery : m_device;
    if (!slot.socket)
        return;
    boost::system::error_code ignored; // a lost datagram is what UDP does
    slot.socket->send_to(asio::buffer(bytes), to, 0, ignored);
}

// --- Meters --------------------------------------------------------------------

void CSimulatedDevice::ArmMeterTimer()
{
    std::chrono::milliseconds period{0};
    uint64_t generation = 0;
    {
        std::lock_guard guard(m_lock);
        if (!m_started)
            return;
        period = m_meterPeriod;
        generation = m_generation;
    }
    // Ends the earlier wait first, so repeated calls leave one timer running instead of several.
    m_meterTimer.cancel();
    if (period.count() <= 0)
        return;
    // A period below kMinMeterPeriod is raised to it, so a tiny value cannot keep the thread busy.
    m_meterTimer.expires_after(std::max(period, kMinMeterPeriod));
    m_meterTimer.async_wait([this, generation](const boost::system::error_code& ec) {
        if (!ec)
            OnMeterTimer(generation);
    });
}

void CSimulatedDevice::OnMeterTimer(uint64_t generation)
{
    {
        std::lock_guard guard(m_lock);
        // Returning without arming again ends the timer chain of a stopped run; Start arms a new
        // one.
        if (generation != m_generation)
            return;
        // Checked here too, so that no meter leaves once SetMeterPeriod(0) or
        // SetSilent(true) has returned.
        if (!m_silent && m_meterPeriod.count() > 0 && m_peerKind == EPeer::Udp) {
            const CMessage meters(-1, 0, Command::Meters, static_cast<uint32_t>(m_meterPayload.size()),
                                  m_meterPayload.data());
            SendLocked(ELink::Device, m_peer,
                       std::vector<uint8_t>(meters.GetFrame(), meters.GetFrame() + meters.GetTotalLength()));
            ++m_metersSent;
        }
    }
    // Armed again even when nothing was sent, so meters begin by themselves once a peer appears or
    // the silence ends. With a period of zero ArmMeterTimer stops here.
    ArmMeterTimer();
}
