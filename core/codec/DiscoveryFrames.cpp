/*
 * Sorts discovery data by its frame header and checks that the identity lies within the bytes at
 * hand before a caller reads it. A broadcast frame must be complete, while a bridge reply may be
 * cut short.
 */
#include "core/codec/DiscoveryFrames.h"

#include <algorithm>

#include "core/codec/ProtocolCommands.h"

EBroadcastFrame ReadBroadcastFrame(const uint8_t* data, std::size_t size, CFrameView& frame)
{
    if (!data || !ReadFrameHeader(data, size, frame) || frame.length == 0 ||
        frame.length > size - kFrameHeaderSize)
        return EBroadcastFrame::Ignored;
    if (frame.command == Command::DeviceInfo)
        return frame.length >= kReplyIdentityLength ? EBroadcastFrame::DeviceReply : EBroadcastFrame::Ignored;
    if (frame.command == Command::WallPanelRelay)
        return EBroadcastFrame::WallPanelRelay;
    return EBroadcastFrame::Ignored;
}

bool ReadBridgeReply(const uint8_t* data, std::size_t size, CFrameView& frame)
{
    if (!data || !ReadFrameHeader(data, size, frame) || frame.target == 0 || frame.length == 0 ||
        frame.command != Command::DeviceInfo)
        return false;
    // A reply claiming 200 bytes with 80 read is shortened to 80, which still covers the 66 of the
    // identity.
    frame.length = static_cast<uint32_t>(std::min<std::size_t>(frame.length, size - kFrameHeaderSize));
    return frame.length >= kReplyIdentityLength;
}
