/*
 * Builds the device name message: a little-endian word with the field's full size, then the name
 * in a zero-filled field.
 */
#include "devices/shared/DeviceNameFrame.h"

#include <cstring>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "devices/shared/FixedText.h"

std::unique_ptr<CMessage> BuildDeviceNameMessage(const std::string& name, uint32_t timeout)
{
    uint8_t payload[4 + kDeviceNameFieldSize] = {};
    PutU32LE(payload, kDeviceNameFieldSize);
    // Leaves at least one zero byte after the longest name.
    const std::string cut = CutAtCharacter(name, kDeviceNameFieldSize - 1);
    std::memcpy(payload + 4, cut.data(), cut.size());
    auto message = std::make_unique<CMessage>(-1, 0, Command::DeviceName, sizeof payload, payload);
    message->SetTimeout(timeout);
    return message;
}
