#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// One frame inside a received byte run: the header fields and a pointer to the
// payload, which stays in the caller's buffer.
struct CFrameView
{
    int32_t target = 0;
    int32_t index = 0;
    int32_t command = 0;
    uint32_t length = 0;
    const uint8_t* payload = nullptr;
};

constexpr std::size_t kFrameHeaderSize = 16;
constexpr uint32_t kMaxFramePayload = 4096;

// Reads the 16-byte header at data; false when fewer than 16 bytes are there.
// The payload pointer is set to data + 16 whether or not it is all present.
bool ReadFrameHeader(const uint8_t* data, std::size_t size, CFrameView& frame);

// Cuts a datagram into frames, in order. Parsing stops at the first frame
// whose target is neither -1 nor below the channel capacity (compared
// unsigned, so other negative targets stop it too), whose length exceeds 4096
// or which runs past the end of the datagram; the frames before it are kept.
std::vector<CFrameView> CutDatagram(const uint8_t* data, std::size_t size, uint32_t channelCapacity);
// The same into frames, emptied first, so that a receiver that keeps it
// allocates nothing per datagram.
void CutDatagram(const uint8_t* data, std::size_t size, uint32_t channelCapacity, std::vector<CFrameView>& frames);

enum class EFrameKind {
    Acknowledgement, // a payload of exactly 2222, or command 2222 at target -1
    DeviceLevel,     // target -1: for the device's message handler
    Channel,         // for the device's parameter message handler
};

EFrameKind ClassifyFrame(const CFrameView& frame);
