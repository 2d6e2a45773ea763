#pragma once
// The bridge chip's command set: vendor control requests for the per-channel
// settings and the 8-byte header that opens every bulk transfer. Pure, so the
// bytes can be checked without a bridge.
#include "platform/UsbBridgeTypes.h"

#include <array>
#include <cstddef>
#include <vector>

inline constexpr uint16_t kBridgeVendorId = 0x10C4;
inline constexpr uint16_t kBridgeProductId = 0x87A0;

inline constexpr size_t kBulkHeaderSize = 8;

enum class EBulkCommand : uint8_t {
    Read = 0x00,
    Write = 0x01,
    WriteRead = 0x02,
};

// Two reserved bytes, the command, a reserved byte, then the byte count of the
// transfer, little-endian. Write data follows the header in the same transfer.
std::array<uint8_t, kBulkHeaderSize> BuildBulkHeader(EBulkCommand command, uint32_t length);

// A vendor control request to the device, host to device.
struct SVendorRequest {
    uint8_t requestType = 0;
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
    std::vector<uint8_t> data;
};

SVendorRequest BuildSpiWordRequest(uint8_t channel, uint8_t controlByte);
SVendorRequest BuildChipSelectRequest(uint8_t channel, uint8_t mode);
SVendorRequest BuildSpiDelayRequest(uint8_t channel, const SSpiDelay& delay);
