#pragma once
// What discovery reads from the broadcast sockets and from the USB bridge.
#include <cstddef>
#include <cstdint>

#include "core/codec/FrameParsing.h"

// Where a device's information reply (104) carries its identity: the model
// code at payload byte 0, the MAC at bytes 60 to 65.
constexpr uint32_t kReplyModelOffset = 0;
constexpr uint32_t kReplyMacOffset = 60;
constexpr uint32_t kReplyIdentityLength = kReplyMacOffset + 6;

// What the first frame of a datagram on a broadcast socket asks for.
enum class EBroadcastFrame {
    Ignored,
    DeviceReply,    // an information reply that holds a model code and a MAC
    WallPanelRelay, // a wall panel's event for every device of the system
};

// Reads the header of the first frame only. A datagram shorter than a
// header, a frame of length 0, one that does not lie whole inside the
// datagram, an information reply too short for the identity and every other
// command are ignored. frame points into data.
EBroadcastFrame ReadBroadcastFrame(const uint8_t* data, std::size_t size, CFrameView& frame);

// The bridge's answer to the discovery request: true for an information
// reply (target not 0, length not 0) that holds the identity in the bytes
// read. A reply longer than what was read is taken with the part that came.
bool ReadBridgeReply(const uint8_t* data, std::size_t size, CFrameView& frame);
