#pragma once
#include <cstdint>
#include <vector>

#include "core/codec/FrameParsing.h"

// One protocol frame in memory: a 16-byte little-endian header {target, index,
// command, payload length} and the payload, with what the transport needs to
// send it.
class CMessage
{
public:
    static constexpr uint32_t kDefaultTimeout = 30; // milliseconds per wait tick

    // Empty: no frame, total length 0.
    CMessage() = default;
    // A copy of `length` payload bytes behind the header; expects a reply.
    CMessage(int32_t target, int32_t index, int32_t command, uint32_t length, const void* payload);
    // A 20-byte frame carrying one 32-bit value.
    CMessage(int32_t target, int32_t index, int32_t command, uint32_t value, bool expectReply);
    // The device-level value frame (target -1); expects a reply.
    CMessage(int32_t index, int32_t command, uint32_t value);

    // Rebuilds the frame; keepQueued is cleared, the timeout kept.
    void Set(int32_t target, int32_t index, int32_t command, uint32_t length, const void* payload, bool expectReply);

    // {-1, 0, 1066, u32 0}: sent straight on the socket, never queued.
    static CMessage KeepAlive();
    // {-1, 0, 104, u32 0}: broadcast to find devices.
    static CMessage DiscoveryRequest();
    // {channel, object, -1, u32 0}: asks a processing object's block; no reply expected.
    static CMessage ParameterRequest(int32_t channel, int32_t object);
    // What a device answers to a frame it took: the same header, payload u32 2222.
    static CMessage Acknowledgement(int32_t target, int32_t index, int32_t command);
    // A received frame as a message of its own.
    static CMessage FromFrame(const CFrameView& frame);

    uint32_t GetTotalLength() const { return static_cast<uint32_t>(m_frame.size()); }
    // The whole frame, header included; null while empty.
    const uint8_t* GetFrame() const { return m_frame.empty() ? nullptr : m_frame.data(); }
    const uint8_t* GetPayload() const { return m_frame.empty() ? nullptr : m_frame.data() + kFrameHeaderSize; }
    CFrameView GetView() const { return {m_target, m_index, m_command, m_payloadLength, GetPayload()}; }

    int32_t GetTarget() const { return m_target; }
    int32_t GetIndex() const { return m_index; }
    int32_t GetCommand() const { return m_command; }
    uint32_t GetPayloadLength() const { return m_payloadLength; }

    // Whether the sender waits for an answer with the same target, index and
    // command (or an acknowledgement) before the next message.
    bool ExpectsReply() const { return m_expectReply; }
    void SetExpectReply(bool expect) { m_expectReply = expect; }
    // A queued message that no later one with the same header may replace.
    bool IsKeepQueued() const { return m_keepQueued; }
    void SetKeepQueued(bool keep) { m_keepQueued = keep; }
    uint32_t GetTimeout() const { return m_timeout; }
    void SetTimeout(uint32_t milliseconds) { m_timeout = milliseconds; }

    // Target, index, command and length all equal: the queue's replacement test.
    bool HasSameHeader(const CMessage& other) const
    {
        return m_target == other.m_target && m_index == other.m_index && m_command == other.m_command &&
               m_payloadLength == other.m_payloadLength;
    }

private:
    std::vector<uint8_t> m_frame;
    bool m_expectReply = true;
    bool m_keepQueued = false;
    uint32_t m_timeout = kDefaultTimeout;
    int32_t m_target = 0;
    int32_t m_index = 0;
    int32_t m_command = 0;
    uint32_t m_payloadLength = 0;
};
