#pragma once
#include "core/codec/FrameParsing.h"
#include "core/codec/MacAddress.h"
#include "core/codec/Message.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct SSimulatedDeviceConfig {
    // Both ports bind this IPv4 address. Anything but loopback is refused in
    // the machine's own network namespace.
    std::string address = "127.0.0.1";
    uint16_t discoveryPort = 7076; // 0: any free port (see DiscoveryEndpoint)
    uint16_t devicePort = 7077;    // 0: any free port (see DeviceEndpoint)
    int32_t modelCode = 301;
    CMacAddress mac{std::array<uint8_t, 6>{0x02, 0x00, 0x00, 0x00, 0x00, 0x01}.data()};
    // Payload bytes of the information reply: the model code at 0, the MAC at
    // 60 to 65 and zeros elsewhere; at least 66, at most 4096.
    uint32_t infoLength = 92;
    // Meter frames sent unasked to the peer; 0 sends none.
    std::chrono::milliseconds meterPeriod{0};
    std::vector<uint8_t> meterPayload = std::vector<uint8_t>(4, 0);
};

// One device on the network, from the device's side of the protocol: it
// answers discovery on its discovery port, answers every frame that reaches
// its device port (an acknowledgement of 2222 unless a reply is due), streams
// meters and records what it received. Tests steer it with the fault
// controls; the program qv_peer runs one by hand.
//
// Its I/O context runs on a thread of its own from construction. Every member
// may be called from any thread, except that Stop and the destructor must not
// run inside an answer handler or the event log. Every wait is bounded.
class CSimulatedDevice
{
public:
    enum class ELink {
        Discovery, // the discovery port, unicast or broadcast
        Device,    // the device port
        Bridge,    // written through the USB bridge (CSimulatedBridgeDevice)
    };

    enum class EMalformed {
        CutShort,      // {-1, 0, 111, 8} with 4 payload bytes
        HostileLength, // {-1, 0, 111, 0xFFFFFFFF} with 4 payload bytes
        HostileTarget, // {-2, 0, 0, 4, u32 0}: a negative channel
    };

    struct SReceivedFrame {
        uint64_t sequence = 0; // from 1, in order of arrival
        ELink link = ELink::Device;
        boost::asio::ip::udp::endpoint from; // unset for the bridge
        CMessage frame;
        bool dropped = false; // taken and left unanswered (drop or silence)
        std::chrono::steady_clock::time_point at;
    };

    // Answers one frame of the device link with the frames to send back, each
    // in a datagram of its own (or a bridge reply); none for silence. Runs on
    // the device's thread, or on the bridge writer's, without the device lock.
    using AnswerHandler = std::function<std::vector<CMessage>(const CFrameView& frame)>;
    // What the device does, one line each, for qv_peer.
    using EventLog = std::function<void(const std::string& line)>;

    // The record keeps the latest this many frames.
    static constexpr std::size_t kRecordLimit = 4096;
    // Shorter meter periods are raised to this.
    static constexpr std::chrono::milliseconds kMinMeterPeriod{5};

    explicit CSimulatedDevice(SSimulatedDeviceConfig config = {});
    // Virtual: qv_peer holds every kind as a simulated device.
    virtual ~CSimulatedDevice();
    CSimulatedDevice(const CSimulatedDevice&) = delete;
    CSimulatedDevice& operator=(const CSimulatedDevice&) = delete;

    // Binds the sockets on the calling thread (so in its network namespace)
    // and starts listening. False with a reason when the address is bad or not
    // allowed here, a port is taken, or it already runs.
    bool Start(std::string* error = nullptr);
    // Closes the sockets; Start may follow. The bridge link stays.
    void Stop();
    bool IsStarted() const;
    boost::asio::ip::udp::endpoint DiscoveryEndpoint() const;
    boost::asio::ip::udp::endpoint DeviceEndpoint() const;
    // Whether broadcasts to 255.255.255.255 reach the discovery port: only
    // when bound to a specific address that is not loopback.
    bool ReceivesBroadcast() const;

    void SetEventLog(EventLog log);

    // --- What it answers -----------------------------------------------
    // Replaces the answer to one command (on the device link and the bridge);
    // a null handler restores the default.
    void SetAnswer(int32_t command, AnswerHandler handler);
    // The default: the information reply to a device-level 104, a meter frame
    // to 111, the same header with u32 0 to the firmware steps 100 to 102,
    // nothing to 108 and to a parameter request (-1), an acknowledgement to
    // everything else, keep-alives included.
    std::vector<CMessage> DefaultAnswer(const CFrameView& frame) const;
    // {-1, 0, 104, n, information payload}.
    CMessage DeviceInfoReply() const;
    // {-1, 0, 111, n, meter payload}.
    CMessage MeterFrame() const;
    // The information payload that the configuration describes.
    static std::vector<uint8_t> DeviceInfoPayload(int32_t modelCode, const CMacAddress& mac, uint32_t length);
    // A family's own information record; at most 4096 bytes are kept.
    void SetDeviceInfoPayload(std::vector<uint8_t> payload);
    void SetMeterPayload(std::vector<uint8_t> payload);
    void SetMeterPeriod(std::chrono::milliseconds period);

    // --- Faults ----------------------------------------------------------
    // Drop and silence concern what the device takes in; the explicit sends
    // below go out whatever they say. Drops count device-link and bridge
    // frames only, so that discovery does not use them up.
    void DropNext(unsigned count);
    void SetDropAll(bool drop);
    // Every answer (discovery replies too) leaves this long after its frame
    // came in; meters are not held back.
    void SetAnswerDelay(std::chrono::milliseconds delay);
    // Answers nothing, sends no meters; answers already held back by a delay
    // are not sent either. false comes back.
    void SetSilent(bool silent);
    // Falls silent as the next frame of this command reaches the device link
    // (or the bridge), which goes unanswered; SetSilent(false) ends it.
    void SetSilentAt(int32_t command);

    // To the peer: the link that last delivered a frame to the device (the
    // UDP sender on the device port, or the bridge). False without one.
    bool SendRaw(std::vector<uint8_t> datagram);
    bool SendFrames(const std::vector<CMessage>& frames); // back to back, one datagram
    bool SendMalformed(EMalformed kind);
    static std::vector<uint8_t> MalformedDatagram(EMalformed kind);
    // From the device port to any endpoint.
    bool SendRawTo(const boost::asio::ip::udp::endpoint& to, std::vector<uint8_t> datagram);
    // A wall-panel relay {-1, 0, 135, n, payload} to the last sender of a
    // discovery request (the program's discovery socket). False without one.
    bool SendRelay(const std::vector<uint8_t>& payload);
    // Makes the endpoint the peer, so meters flow before it has sent anything.
    void SetPeer(const boost::asio::ip::udp::endpoint& peer);
    std::optional<boost::asio::ip::udp::endpoint> LastDiscoverySender() const;

    // --- What it received --------------------------------------------------
    std::vector<SReceivedFrame> Received() const;
    void ClearReceived();
    // The sequence number of the latest frame (0 before the first).
    uint64_t LastSequence() const;
    // The first frame of that command with a sequence above `after`, waiting
    // up to timeout for it.
    std::optional<SReceivedFrame> WaitForFrame(int32_t command, std::chrono::milliseconds timeout,
                                               uint64_t after = 0) const;
    // Waits until `count` frames of that command above `after` are recorded.
    bool WaitForFrames(int32_t command, std::size_t count, std::chrono::milliseconds timeout,
                       uint64_t after = 0) const;
    // Datagrams (or bridge writes) holding bytes that were not whole frames.
    std::size_t MalformedCount() const;
    uint64_t MetersSent() const;

    // --- The bridge link (CSimulatedBridgeDevice) ------------------------
    using BridgeSink = std::function<void(const std::vector<uint8_t>& reply)>;
    // Where answers to bridge writes go; null detaches.
    void SetBridgeSink(BridgeSink sink);
    // One write of the host through the bridge. Answers that are not held
    // back are in the sink when this returns.
    void TakeBridgeWrite(const std::vector<uint8_t>& bytes);

private:
    struct SSocket {
        ELink link = ELink::Device;
        std::unique_ptr<boost::asio::ip::udp::socket> socket;
        boost::asio::ip::udp::endpoint from;
        std::vector<uint8_t> buffer;
        unsigned errorsInRow = 0;
    };
    struct SOpened; // sockets bound by Start, handed to the device's thread

    enum class EPeer { None, Udp, Bridge };

    void Receive(SSocket& slot);                                            // device thread
    void OnDatagram(ELink link, const boost::asio::ip::udp::endpoint& from, // device thread
                    const uint8_t* data, std::size_t size);
    // Records the frames of one datagram or write and works out the answers;
    // answers are sent through Deliver.
    void TakeFrames(ELink link, const boost::asio::ip::udp::endpoint& from, const uint8_t* data,
                    std::size_t size);
    // Sends now or after the answer delay; `to` is the UDP destination.
    void Deliver(ELink link, const boost::asio::ip::udp::endpoint& to, std::vector<CMessage> answers);
    // Sends unless silent (checked then) or stopped since `generation`.
    void SendAnswers(ELink link, const boost::asio::ip::udp::endpoint& to, const std::vector<CMessage>& answers,
                     uint64_t generation);
    // Lock held; device thread for the UDP links.
    void SendLocked(ELink link, const boost::asio::ip::udp::endpoint& to, const std::vector<uint8_t>& bytes);
    void ArmMeterTimer(); // device thread
    void OnMeterTimer(uint64_t generation);
    void Log(const std::string& line) const; // never with the lock held

    // Declared first, destroyed last: the sockets and timers use it.
    boost::asio::io_context m_io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work;
    // Device thread only.
    SSocket m_discovery;
    SSocket m_broadcast;
    SSocket m_device;
    boost::asio::steady_timer m_meterTimer;

    mutable std::mutex m_lock; // over everything below
    mutable std::condition_variable m_recorded;
    SSimulatedDeviceConfig m_config;
    bool m_started = false;
    uint64_t m_generation = 0; // counts Stop calls: what a stopped run held back is not sent
    boost::asio::ip::udp::endpoint m_discoveryEndpoint;
    boost::asio::ip::udp::endpoint m_deviceEndpoint;
    bool m_receivesBroadcast = false;
    std::vector<uint8_t> m_infoPayload;
    std::vector<uint8_t> m_meterPayload;
    std::chrono::milliseconds m_meterPeriod{0};
    std::map<int32_t, AnswerHandler> m_answers;
    unsigned m_dropNext = 0;
    bool m_dropAll = false;
    std::chrono::milliseconds m_delay{0};
    bool m_silent = false;
    std::optional<int32_t> m_silentAt;
    EPeer m_peerKind = EPeer::None;
    boost::asio::ip::udp::endpoint m_peer;
    std::optional<boost::asio::ip::udp::endpoint> m_discoverySender;
    BridgeSink m_bridgeSink;
    EventLog m_log;
    std::deque<SReceivedFrame> m_record;
    uint64_t m_sequence = 0;
    std::size_t m_malformed = 0;
    uint64_t m_metersSent = 0;

    std::thread m_thread; // last: starts once everything above exists
};
