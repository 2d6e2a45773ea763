/*
 * Turns channel settings and transfer lengths into the bytes the bridge expects, without touching
 * a device. The three setting builders share one helper, which fixes the request type and leaves
 * value and index at 0, so the channel and its settings travel in the data bytes. Ranges are not
 * checked here: channel, mode and length are packed as given.
 */
#include "platform/UsbBridgeCommands.h"

#include <utility>

namespace {

// Vendor request, host to device, addressed to the device.
constexpr uint8_t kVendorOut = 0x40;

constexpr uint8_t kSetGpioChipSelect = 0x25;
constexpr uint8_t kSetSpiWord = 0x31;
constexpr uint8_t kSetSpiDelay = 0x33;

SVendorRequest Request(uint8_t request, std::vector<uint8_t> data)
{
    return {kVendorOut, request, 0, 0, std::move(data)};
}

uint8_t High(uint16_t v)
{
    return static_cast<uint8_t>(v >> 8);
}

// The cast keeps the low eight bits: 0x1234 gives 0x34 here and 0x12 from High.
uint8_t Low(uint16_t v)
{
    return static_cast<uint8_t>(v);
}

} // namespace

std::array<uint8_t, kBulkHeaderSize> BuildBulkHeader(EBulkCommand command, uint32_t length)
{
    // Lowest byte first: a length of 0x00012345 ends the header with 45 23 01 00.
    return {0x00,
            0x00,
            static_cast<uint8_t>(command),
            0x00,
            static_cast<uint8_t>(length),
            static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length >> 16),
            static_cast<uint8_t>(length >> 24)};
}

SVendorRequest BuildSpiWordRequest(uint8_t channel, uint8_t controlByte)
{
    return Request(kSetSpiWord, {channel, controlByte});
}

SVendorRequest BuildChipSelectRequest(uint8_t channel, uint8_t mode)
{
    return Request(kSetGpioChipSelect, {channel, mode});
}

// The three delays go most significant byte first, unlike the bulk length.
SVendorRequest BuildSpiDelayRequest(uint8_t channel, const SSpiDelay& delay)
{
    return Request(kSetSpiDelay,
                   {channel, delay.mode, High(delay.interByte), Low(delay.interByte),
                    High(delay.postAssert), Low(delay.postAssert), High(delay.preDeassert),
                    Low(delay.preDeassert)});
}
