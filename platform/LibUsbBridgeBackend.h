#pragma once
#include "platform/UsbBridgeBackend.h"

// The bridges attached to this computer, found and opened through libusb.
// Built as a module of its own, so that libusb loads with the first look
// for a bridge, not with the program.
class CLibUsbBridgeBackend final : public CUsbBridgeBackend
{
public:
    CP213xStatus CountBridges(uint32_t& count) override;
    CP213xStatus OpenBridge(uint32_t index, std::unique_ptr<CUsbBridgeLink>& link) override;
};

// The module's one entry point, looked up by this name: its backend, kept
// for the rest of the run.
using LibUsbBridgeBackendFunction = CUsbBridgeBackend* (*)();
inline constexpr const char* kLibUsbBridgeBackendName = "QvLibUsbBridgeBackend";
