#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/UsbBridgeTypes.h"

namespace boost::asio {
class io_context;
}

class CDevice;
class CDeviceConnectionInterface;

// The core's network: the I/O thread, discovery over the broadcast sockets
// and the USB bridge, and the devices' connections on that thread. The core
// owns it when its environment can make one (CCoreEnvironment::createNetwork)
// and forwards to it; see CCore for what each call does and on which thread.
class CCoreNetworkInterface
{
public:
    // Stops the network and joins the I/O thread.
    virtual ~CCoreNetworkInterface() = default;

    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void SendDiscovery() = 0;
    // One datagram to the address's port 7077 from each broadcast socket;
    // send errors are dropped.
    virtual void SendFromBroadcastSockets(const std::string& /*ip*/, const uint8_t* /*frame*/, std::size_t /*length*/) {}
    // Any thread: CCore::DeliverWallPanelEvent with the payload on the I/O
    // thread, after the caller's own device mutex is released.
    virtual void RelayWallPanelEvent(std::vector<uint8_t> /*payload*/) {}
    virtual CP213xHandle GetUsbBridgeHandle() const = 0;
    virtual std::vector<std::string> GetLocalAdapters() const = 0;

    // A connection of the device on the I/O thread, under this network's
    // timings. It must go before the network does.
    virtual std::unique_ptr<CDeviceConnectionInterface> CreateDeviceConnection(CDevice& device) = 0;

    virtual boost::asio::io_context& GetIoContext() = 0;
    virtual bool IsIoThread() const = 0;
};
