/*
 * Puts the Quenta model behind the simulated device's command interface. The constructor registers
 * a handler per command; Handle wraps it so that it runs under the state's lock, and the handler
 * passes the frame to the model and turns the result into a reply or an acknowledgement. Pushed
 * frames are acknowledged whether or not the model takes them, and a counter records the refusals.
 * Tests reach the same state through Model and EditModel, while meters and the change notice go
 * out through the base device.
 */
#include "tests/peer/SimulatedQuenta.h"

#include <algorithm>

#include "tests/peer/LoopbackDevice.h"

namespace {

// A channel change carries its parameter as the command and its object as
// the index: parameter 0 of object 0 is an output's gain {gain, flags, ...}.
constexpr int32_t kFirstParameter = 0;
constexpr int32_t kInformation = 104;
constexpr int32_t kDeviceName = 113;
constexpr int32_t kStore = 114;
constexpr int32_t kRecall = 115;
constexpr int32_t kDelete = 116;
constexpr int32_t kDirectory = 118;
constexpr int32_t kHeaderRequest = 119;
constexpr int32_t kBlockRequest = 120;
constexpr int32_t kHeader = 125;
constexpr int32_t kBlock = 126;
constexpr int32_t kChanged = 132;
constexpr int32_t kCurrentBlock = 140;
constexpr int32_t kContacts = 141;
constexpr int32_t kNetworkNames = 153;

// Word n in little-endian order, or UINT32_MAX if the payload is absent or too short. Word 1 needs
// 8 bytes. The handlers pass the value on unchecked, so the model gets UINT32_MAX as the number
// for a short request.
uint32_t Word(const CFrameView& frame, uint32_t n)
{
    if (!frame.payload || frame.length < 4 * (n + 1))
        return UINT32_MAX;
    const uint8_t* p = frame.payload + 4 * n;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

CMessage Reply(const CFrameView& frame, const std::vector<uint8_t>& payload)
{
    return CMessage(frame.target, frame.index, frame.command, static_cast<uint32_t>(payload.size()), payload.data());
}

CMessage Ack(const CFrameView& frame)
{
    return CMessage::Acknowledgement(frame.target, frame.index, frame.command);
}

// A confirmation or an answer; an acknowledgement where the model had none.
std::vector<CMessage> ReplyOrAck(const CFrameView& frame, const std::vector<uint8_t>& payload)
{
    return {payload.empty() ? Ack(frame) : Reply(frame, payload)};
}

} // namespace

SSimulatedDeviceConfig CSimulatedQuenta::DefaultConfig()
{
    SSimulatedDeviceConfig config;
    config.modelCode = kModelCode;
    // The information record stands behind 8 bytes of its reply.
    config.infoLength = 8 + QuentaPeer::kInfoSize;
    return config;
}

CSimulatedQuenta::CSimulatedQuenta(SSimulatedDeviceConfig config, uint32_t firmware)
    : CSimulatedDevice(config), m_state(std::make_shared<SState>())
{
    // The handlers answer from this shared state and not from the device object, so the code,
    // address and firmware are copied into it.
    m_state->modelCode = config.modelCode;
    std::copy(config.mac.bytes.begin(), config.mac.bytes.end(), m_state->mac.begin());
    m_state->firmware = firmware;
    SetDeviceInfoPayload(m_state->model.InfoPayload(config.modelCode, m_state->mac, firmware));

    // Makes a handler from one of the model's take functions. The inner lambda copies the member
    // pointer, because the parameter is gone once keep returns. A refused frame raises the counter
    // but is still acknowledged, so the sender sees no difference.
    auto keep = [](bool (QuentaPeer::CModel::*take)(const uint8_t*, uint32_t)) {
        return [take](SState& s, const CFrameView& frame) {
            if (!(s.model.*take)(frame.payload, frame.length))
                ++s.refused;
            return std::vector<CMessage>{Ack(frame)};
        };
    };
    Handle(kDeviceName, keep(&QuentaPeer::CModel::TakeDeviceName));
    Handle(kHeader, keep(&QuentaPeer::CModel::TakeHeader));
    Handle(kBlock, keep(&QuentaPeer::CModel::TakeBlock));
    Handle(kInformation, [](SState& s, const CFrameView& frame) {
        // Command 104 with a target of 0 or more asks for that output's frame; target -1 asks for
        // the information record, built from the model at the time of the request.
        if (frame.target >= 0)
            return std::vector<CMessage>{Reply(frame, s.model.OutputFrame(frame.target))};
        return std::vector<CMessage>{Reply(frame, s.model.InfoPayload(s.modelCode, s.mac, s.firmware))};
    });
    Handle(kHeaderRequest, [](SState& s, const CFrameView& frame) {
        return ReplyOrAck(frame, s.model.HeaderPayload(Word(frame, 0)));
    });
    Handle(kBlockRequest, [](SState& s, const CFrameView& frame) {
        return ReplyOrAck(frame, s.model.BlockPayload(Word(frame, 0), Word(frame, 1)));
    });
    Handle(kCurrentBlock, [](SState& s, const CFrameView& frame) {
        return ReplyOrAck(frame, s.model.CurrentBlockPayload(Word(frame, 0)));
    });
    Handle(kDirectory, [](SState& s, const CFrameView& frame) { return ReplyOrAck(frame, s.model.DirectoryPayload()); });
    Handle(kContacts, [](SState& s, const CFrameView& frame) {
        return ReplyOrAck(frame, std::vector<uint8_t>(s.model.gpio.begin(), s.model.gpio.end()));
    });
    Handle(kNetworkNames, [](SState& s, const CFrameView& frame) {
        return ReplyOrAck(frame, s.model.NamesPayload(Word(frame, 0)));
    });
    Handle(kFirstParameter, [](SState& s, const CFrameView& frame) {
        // The target is the output here. The frame must have at least 14 bytes, although only its
        // first word is used: 9C FF FF FF reads as 0xFFFFFF9C and becomes a gain of -100. A frame
        // that fails the test is acknowledged without a change and is not counted as refused.
        if (frame.index == 0 && frame.target >= 0 && frame.target < 16 && frame.length >= 14)
            s.model.SetOutputGain(s.model.current, frame.target, static_cast<int32_t>(Word(frame, 0)));
        return std::vector<CMessage>{Ack(frame)};
    });
    // Store, recall and delete share one pattern: the model returns the confirmation's payload,
    // and an empty one becomes an acknowledgement. These commands leave the refused counter alone.
    Handle(kStore, [](SState& s, const CFrameView& frame) {
        return ReplyOrAck(frame, s.model.Store(frame.payload, frame.length));
    });
    Handle(kRecall, [](SState& s, const CFrameView& frame) {
        return ReplyOrAck(frame, s.model.Recall(frame.payload, frame.length));
    });
    Handle(kDelete, [](SState& s, const CFrameView& frame) {
        return ReplyOrAck(frame, s.model.Delete(frame.payload, frame.length));
    });
}

std::unique_ptr<CSimulatedQuenta> CSimulatedQuenta::StartOnLoopback(const std::string& seed, std::string* error)
{
    // The loopback helper finds a free address; the Quenta takes it over.
    std::unique_ptr<CSimulatedDevice> probe = StartLoopbackDevice(DefaultConfig(), seed, 0, error);
    // The helper was given error itself, so there is no reason to copy here.
    if (!probe)
        return nullptr;
    SSimulatedDeviceConfig config = DefaultConfig();
    config.address = probe->DeviceEndpoint().address().to_string();
    config.discoveryPort = 0;
    // The probe must be gone before the Quenta starts, since both would bind the same address; its
    // address is therefore read beforehand.
    probe.reset();
    auto quenta = std::make_unique<CSimulatedQuenta>(config);
    // Start writes to a local string because the caller may pass no error pointer.
    std::string reason;
    if (!quenta->Start(&reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    return quenta;
}

// Registers a handler that runs with the state locked from start to end. It must not call Model,
// EditModel or RefusedCount, as the mutex is not recursive and would deadlock. The closure holds
// its own shared pointer, which keeps the state alive for as long as the handler is registered.
void CSimulatedQuenta::Handle(int32_t command, Handler handler)
{
    SetAnswer(command, [state = m_state, handler = std::move(handler)](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        return handler(*state, frame);
    });
}

QuentaPeer::CModel CSimulatedQuenta::Model() const
{
    std::lock_guard guard(m_state->lock);
    // The copy is made before the guard releases the lock, so the caller gets a consistent
    // snapshot that later frames do not change.
    return m_state->model;
}

std::size_t CSimulatedQuenta::RefusedCount() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->refused;
}

bool CSimulatedQuenta::SendChangedOnDevice()
{
    // A frame without payload: the notice says that something changed, not what.
    return SendFrames({CMessage(-1, 0, kChanged, 0u, false)});
}

void CSimulatedQuenta::SetMeterWords(const std::vector<uint32_t>& words, std::chrono::milliseconds period)
{
    std::vector<uint8_t> payload(4 * words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        for (int k = 0; k < 4; ++k)
            payload[4 * i + k] = static_cast<uint8_t>(words[i] >> (8 * k));
    SetMeterPayload(std::move(payload));
    SetMeterPeriod(period);
}
