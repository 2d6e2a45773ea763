#pragma once
#include "platform/UsbBridgeTypes.h"

#include <memory>

class CUsbBridgeLink;

// Where the bridge calls find bridges: libusb by default, a simulated bridge
// in the tests. Called from any thread, so implementations lock for themselves.
class CUsbBridgeBackend
{
public:
    virtual ~CUsbBridgeBackend() = default;

    // count comes in as 0.
    virtual CP213xStatus CountBridges(uint32_t& count) = 0;
    // On success link holds the opened bridge.
    virtual CP213xStatus OpenBridge(uint32_t index, std::unique_ptr<CUsbBridgeLink>& link) = 0;
};
