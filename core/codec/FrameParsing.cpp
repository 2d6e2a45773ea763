/*
 * Splits a received datagram into frames and sorts them by kind. CutDatagram reads a header,
 * checks its target and length, and steps past the payload to the next one. The resulting views
 * point into the caller's buffer, so it must outlive them. ClassifyFrame then looks at one view at
 * a time.
 */
#include "core/codec/FrameParsing.h"

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"

bool ReadFrameHeader(const uint8_t* data, std::size_t size, CFrameView& frame)
{
    if (!data || size < kFrameHeaderSize)
        return false;
    frame.target = static_cast<int32_t>(GetU32LE(data));
    frame.index = static_cast<int32_t>(GetU32LE(data + 4));
    frame.command = static_cast<int32_t>(GetU32LE(data + 8));
    frame.length = GetU32LE(data + 12);
    frame.payload = data + kFrameHeaderSize;
    return true;
}

std::vector<CFrameView> CutDatagram(const uint8_t* data, std::size_t size, uint32_t channelCapacity)
{
    std::vector<CFrameView> frames;
    CutDatagram(data, size, channelCapacity, frames);
    return frames;
}

void CutDatagram(const uint8_t* data, std::size_t size, uint32_t channelCapacity, std::vector<CFrameView>& frames)
{
    frames.clear();
    std::size_t position = 0;
    while (position < size) {
        CFrameView frame;
        if (!ReadFrameHeader(data + position, size - position, frame))
            break;
        if (frame.target != -1 && static_cast<uint32_t>(frame.target) >= channelCapacity)
            break;
        if (frame.length > kMaxFramePayload)
            break;
        // The header read succeeded, so at least 16 bytes remain and the subtraction cannot wrap.
        // Of 40 bytes, a first frame with length 8 ends at 24, leaving room for one more header
        // with length 0.
        if (frame.length > size - position - kFrameHeaderSize)
            break; // cut short: dropped, nothing carries over
        frames.push_back(frame);
        position += kFrameHeaderSize + frame.length;
    }
}

EFrameKind ClassifyFrame(const CFrameView& frame)
{
    // Tested before the target, so a channel frame with this four-byte payload is an
    // acknowledgement too.
    if (frame.length == 4 && frame.payload && GetU32LE(frame.payload) == kAcknowledgementValue)
        return EFrameKind::Acknowledgement;
    if (frame.target == -1 && frame.command == Command::Acknowledgement)
        return EFrameKind::Acknowledgement;
    if (frame.target == -1)
        return EFrameKind::DeviceLevel;
    return EFrameKind::Channel;
}
