#pragma once
#include "platform/UsbBridgeBackend.h"

// The bridges attached to this computer, found and opened through libusb.
class CLibUsbBridgeBackend final : public CUsbBridgeBackend
{
public:
    CP213xStatus CountBridges(uint32_t& count) override;
    CP213xStatus OpenBridge(uint32_t index, std::unique_ptr<CUsbBridgeLink>& link) override;
};
