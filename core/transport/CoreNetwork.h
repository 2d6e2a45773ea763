#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/thread/mutex.hpp>

#include "core/codec/FrameParsing.h"
#include "core/system/CoreNetworkInterface.h"
#include "core/system/TransportTimings.h"
#include "core/transport/IoThread.h"
#include "core/transport/LocalAdapters.h"
#include "platform/NetworkInterfaceWatch.h"

class CCore;
class CIdleTickGrid;
class CMessage;
class CUsbBridgeBackend;
struct CCoreEnvironment;

// The core's network: the I/O thread, the broadcast sockets with the
// discovery timer, the USB probe, the relay of the wall panels' frames to the
// devices, and the devices' connections. It reaches the core only through the
// core's public operations: posting, the log, the device list under its lock.
class CCoreNetwork final : public CCoreNetworkInterface
{
public:
    // Takes the interface reader, the bridge backend and the timings from the
    // environment; throws the thread library's resource error when no thread
    // can be made.
    CCoreNetwork(CCore& core, const CCoreEnvironment& environment);
    ~CCoreNetwork() override;
    CCoreNetwork(const CCoreNetwork&) = delete;
    CCoreNetwork& operator=(const CCoreNetwork&) = delete;

    void Start() override;
    void Stop() override;
    void SendDiscovery() override;
    void SendFromBroadcastSockets(const std::string& ip, const uint8_t* frame, std::size_t length) override;
    // One datagram to the dotted address's port 7077; false when the address
    // does not parse or the send fails.
    static bool SendToDevicePort(boost::asio::ip::udp::socket& socket, const std::string& ip, const uint8_t* frame,
                                 std::size_t length);
    void RelayWallPanelEvent(std::vector<uint8_t> payload) override;
    CP213xHandle GetUsbBridgeHandle() const override;
    std::vector<std::string> GetLocalAdapters() const override;
    std::unique_ptr<CDeviceConnectionInterface> CreateDeviceConnection(CDevice& device) override;
    boost::asio::io_context& GetIoContext() override { return m_io.GetContext(); }
    bool IsIoThread() const override { return m_io.IsCurrentThread(); }

private:
    static constexpr std::size_t kReceiveSize = 4096;

    struct SBroadcastSocket {
        std::unique_ptr<boost::asio::ip::udp::socket> socket; // null: no socket in this slot
        std::string adapter; // the address it is bound to
        std::array<uint8_t, kReceiveSize> buffer{};
        boost::asio::ip::udp::endpoint sender;
    };
    // What the handlers share with the network.
    struct SState {
        // The receive lock: every handler of the sockets and the timer holds
        // it for its whole run, and the user-interface thread holds it while
        // it starts, stops or sends. Comes before the device list in the lock
        // order.
        boost::mutex mutex;
        // Advanced by every start and stop: a handler of another generation
        // finds its objects gone and touches nothing.
        uint64_t generation = 0;
        std::unique_ptr<boost::asio::steady_timer> discoveryTimer; // null while offline
        std::array<SBroadcastSocket, kMaxBroadcastAdapters> sockets;
        CP213xHandle bridge = 0; // 0 while closed
        // The senders whose replies carry no MAC, each logged once until it
        // sends a MAC again or the network starts again.
        std::set<std::string> senderWithoutMac;
        // The same for the senders of events that are no wall panel.
        std::set<std::string> eventFromOthers;
    };

    template <class Handler>
    auto Guarded(uint64_t generation, Handler handler);
    // The lock held, from here on.
    void Close(bool closeBridge);
    void OpenBroadcastSocket(std::size_t slot, const std::string& adapter);
    void StartDiscoveryTimer(uint32_t milliseconds);
    void OnDiscoveryTimer(const boost::system::error_code& error);
    void SendDiscoveryLocked();
    void ProbeUsbBridge(const CMessage& request);
    // Whether a connected device of the system talks over it.
    bool IsBridgeInUse(CP213xHandle bridge) const;
    void StartReceive(std::size_t slot);
    void OnReceive(std::size_t slot, const boost::system::error_code& error, std::size_t bytes);
    // The lock held: an event only from a wall panel's address (any host
    // could otherwise rewrite the model a push then sends).
    void RelayToDevices(const CFrameView& frame, const std::string& sender);
    // The lock held. False for an information reply whose MAC is all zeros:
    // no device has it, and each round of such replies would add another.
    bool HasMac(const CFrameView& reply, const std::string& sender);

    CCore& m_core;
    const std::function<std::vector<CNetworkInterface>()> m_interfaceReader; // null: the machine's
    // The machine's, without a reader.
    const std::unique_ptr<platform::CNetworkInterfaceWatch> m_interfaceWatch;
    const std::shared_ptr<CUsbBridgeBackend> m_bridgeBackend;                // null: libusb
    const CTransportTimings m_timings;
    CIoThread m_io;
    // The idle ticks of every device connection; closed before m_io goes.
    const std::shared_ptr<CIdleTickGrid> m_idleGrid;
    std::shared_ptr<SState> m_state = std::make_shared<SState>();
};
