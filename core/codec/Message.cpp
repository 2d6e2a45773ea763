/*
 * Builds protocol frames. The constructors and named factories all end in Set, which writes the
 * header and payload bytes and keeps the header values beside them, so the getters need not decode
 * the frame. Set writes both together to keep them in agreement.
 */
#include "core/codec/Message.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"

CMessage::CMessage(int32_t target, int32_t index, int32_t command, uint32_t length, const void* payload)
{
    Set(target, index, command, length, payload, true);
}

CMessage::CMessage(int32_t target, int32_t index, int32_t command, uint32_t value, bool expectReply)
{
    uint8_t payload[4];
    PutU32LE(payload, value);
    Set(target, index, command, 4, payload, expectReply);
}

CMessage::CMessage(int32_t index, int32_t command, uint32_t value)
    : CMessage(-1, index, command, value, true)
{
}

void CMessage::Set(int32_t target, int32_t index, int32_t command, uint32_t length, const void* payload,
                   bool expectReply)
{
    // Zeroing first means that a null payload with a non-zero length sends zeros. The old frame is
    // gone before the copy below, so payload must not point into this message's own frame.
    m_frame.assign(kFrameHeaderSize + length, 0);
    PutU32LE(m_frame.data(), static_cast<uint32_t>(target));
    PutU32LE(m_frame.data() + 4, static_cast<uint32_t>(index));
    PutU32LE(m_frame.data() + 8, static_cast<uint32_t>(command));
    PutU32LE(m_frame.data() + 12, length);
    if (payload && length > 0)
        std::copy_n(static_cast<const uint8_t*>(payload), length, m_frame.data() + kFrameHeaderSize);
    m_target = target;
    m_index = index;
    m_command = command;
    m_payloadLength = length;
    m_expectReply = expectReply;
    m_keepQueued = false;
}

CMessage CMessage::KeepAlive()
{
    return CMessage(-1, 0, Command::KeepAlive, 0u, true);
}

CMessage CMessage::DiscoveryRequest()
{
    return CMessage(-1, 0, Command::DeviceInfo, 0u, true);
}

CMessage CMessage::ParameterRequest(int32_t channel, int32_t object)
{
    return CMessage(channel, object, Command::ParameterRequest, 0u, false);
}

CMessage CMessage::Acknowledgement(int32_t target, int32_t index, int32_t command)
{
    return CMessage(target, index, command, kAcknowledgementValue, false);
}

CMessage CMessage::FromFrame(const CFrameView& frame)
{
    // The payload constructor marks the copy as expecting a reply; frame.payload must hold
    // frame.length bytes unless it is null.
    return CMessage(frame.target, frame.index, frame.command, frame.length, frame.payload);
}
