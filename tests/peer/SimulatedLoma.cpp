/*
 * Answers command frames from a peer model, so that a client can push settings, change them and
 * pull them back. The constructor registers a handler for each command before the device can be
 * started; Keep makes those that hand a payload to the model, and AnswerPull those that read from
 * it. The handlers share one state of lock, model and refusal count, and hold the lock while they
 * build their reply. A frame the model turns down is counted and still acknowledged, so it is the
 * count that shows the refusal.
 */
#include "tests/peer/SimulatedLoma.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"
#include "tests/peer/LoopbackDevice.h"

namespace {

constexpr int32_t kInformation = 104;
constexpr int32_t kDeviceName = 113;
constexpr int32_t kStore = 114;
constexpr int32_t kRecall = 115;
constexpr int32_t kDelete = 116;
constexpr int32_t kRename = 117;
constexpr int32_t kDirectory = 118;
constexpr int32_t kHeaderRequest = 119;
constexpr int32_t kBlockRequest = 120;
constexpr int32_t kSampleRate = 121;
constexpr int32_t kChannelNames = 122;
constexpr int32_t kGlobalToggle = 123;
constexpr int32_t kHeader = 125;
constexpr int32_t kBlock = 126;
constexpr int32_t kLinkMasks = 127;
constexpr std::size_t kRecordOffset = 8;
// A channel's gain object: the change frames' index, their commands its
// parameters.
constexpr int32_t kGainObject = 0;
// Commands 0 to 6 are the gain object's parameters, and the constructor gives each of them the
// same handler.
constexpr int32_t kGainParameters = 7;

CMessage Reply(const CFrameView& frame, const std::vector<uint8_t>& payload)
{
    return CMessage(frame.target, frame.index, frame.command, static_cast<uint32_t>(payload.size()), payload.data());
}

CMessage Ack(const CFrameView& frame)
{
    return CMessage::Acknowledgement(frame.target, frame.index, frame.command);
}

// A word beyond the end of the payload reads as UINT32_MAX instead of touching memory past the
// frame; the model is then asked for that number.
uint32_t Word(const CFrameView& frame, uint32_t n)
{
    return frame.length >= 4 * (n + 1) ? GetU32LE(frame.payload + 4 * n) : UINT32_MAX;
}

} // namespace

SSimulatedDeviceConfig CSimulatedLoma::DefaultConfig()
{
    SSimulatedDeviceConfig config;
    config.modelCode = kModelCode;
    return config;
}

CSimulatedLoma::CSimulatedLoma(SSimulatedDeviceConfig config)
    : CSimulatedDevice(config), m_state(std::make_shared<SState>()), m_config(config)
{
    Keep(kHeader, &LomaPeer::CModel::TakeHeader);
    Keep(kBlock, &LomaPeer::CModel::TakeBlock);
    Keep(kDeviceName, &LomaPeer::CModel::TakeDeviceName);
    Keep(kSampleRate, &LomaPeer::CModel::TakeSampleRate);
    Keep(kChannelNames, &LomaPeer::CModel::TakeChannelNames);
    Keep(kGlobalToggle, &LomaPeer::CModel::TakeGlobalToggle);
    Keep(kLinkMasks, &LomaPeer::CModel::TakeLinkMasks);
    // From here on the commands are confirmed: a client gets its own payload back when the model
    // took the frame, and a bare acknowledgement when it did not.
    Keep(kStore, &LomaPeer::CModel::TakeStore, true);
    Keep(kRecall, &LomaPeer::CModel::TakeRecall, true);
    Keep(kDelete, &LomaPeer::CModel::TakeDelete, true);
    Keep(kRename, &LomaPeer::CModel::TakeRename, true);
    for (int32_t parameter = 0; parameter < kGainParameters; ++parameter) {
        SetAnswer(parameter, [state = m_state](const CFrameView& frame) {
            // Other objects' changes share these commands: acknowledged only.
            if (frame.index == kGainObject) {
                std::lock_guard guard(state->lock);
                // The parameter number is not passed on: whichever of the seven commands arrives,
                // the model gets the channel and the whole payload.
                if (!state->model.TakeChannelGain(frame.target, frame.payload, frame.length))
                    ++state->refused;
            }
            return std::vector<CMessage>{Ack(frame)};
        });
    }
    AnswerPull();
}

void CSimulatedLoma::AnswerPull()
{
    // The model code and the address are copied into the handler, so that it needs nothing from
    // the device object when it runs.
    const int32_t modelCode = m_config.modelCode;
    std::array<uint8_t, 6> mac{};
    std::copy(std::begin(m_config.mac.bytes), std::end(m_config.mac.bytes), mac.begin());
    // The information record, or a channel's block read back.
    SetAnswer(kInformation, [state = m_state, modelCode, mac](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        const LomaPeer::CModel& model = state->model;
        // Index -1 with a target from 0 up asks for a channel, inputs first and outputs after
        // them. With two inputs, target 5 would be output 3. A target past the last output is
        // refused here, not answered with the information record.
        if (frame.target >= 0 && frame.index == -1) {
            const auto& current = model.presets[0].settings;
            if (frame.target < LomaPeer::kInputs)
                return std::vector<CMessage>{Reply(frame, LomaPeer::InputDump(current, frame.target))};
            if (frame.target < LomaPeer::kInputs + LomaPeer::kOutputs)
                return std::vector<CMessage>{
                    Reply(frame, LomaPeer::OutputDump(current, frame.target - LomaPeer::kInputs))};
            ++state->refused;
            return std::vector<CMessage>{Ack(frame)};
        }
        // The record is preceded by eight bytes: the model code in the first word and zeros in the
        // second.
        std::vector<uint8_t> payload(kRecordOffset, 0);
        PutU32LE(payload.data(), static_cast<uint32_t>(modelCode));
        const std::vector<uint8_t> record = model.InfoRecord(mac);
        payload.insert(payload.end(), record.begin(), record.end());
        return std::vector<CMessage>{Reply(frame, payload)};
    });
    SetAnswer(kDirectory, [state = m_state](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        return std::vector<CMessage>{Reply(frame, state->model.Directory())};
    });
    SetAnswer(kHeaderRequest, [state = m_state](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        const std::vector<uint8_t> payload = state->model.HeaderReply(Word(frame, 0));
        // The model reports a request it cannot serve by an empty payload, which is counted and
        // answered with an acknowledgement. The block request below follows the same rule.
        if (payload.empty())
            ++state->refused;
        return std::vector<CMessage>{payload.empty() ? Ack(frame) : Reply(frame, payload)};
    });
    SetAnswer(kBlockRequest, [state = m_state](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        const std::vector<uint8_t> payload = state->model.BlockReply(Word(frame, 0), Word(frame, 1));
        if (payload.empty())
            ++state->refused;
        return std::vector<CMessage>{payload.empty() ? Ack(frame) : Reply(frame, payload)};
    });
}

std::unique_ptr<CSimulatedLoma> CSimulatedLoma::StartOnLoopback(const std::string& seed, std::string* error)
{
    return StartLoopbackDeviceAs<CSimulatedLoma>(seed, error);
}

std::size_t CSimulatedLoma::RefusedCount() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->refused;
}

void CSimulatedLoma::SetMeterWords(const std::vector<uint32_t>& words, std::chrono::milliseconds period)
{
    // Each word takes four bytes, little-endian, so three words make a payload of 12. The payload
    // is set before the period.
    std::vector<uint8_t> payload(words.size() * 4);
    for (std::size_t n = 0; n < words.size(); ++n)
        PutU32LE(payload.data() + 4 * n, words[n]);
    SetMeterPayload(std::move(payload));
    SetMeterPeriod(period);
}

void CSimulatedLoma::Keep(int32_t command, Taker take, bool confirm)
{
    SetAnswer(command, [state = m_state, take, confirm](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        // The taker is a member function chosen at registration, so one handler body serves each
        // command whose payload goes to the model unchanged. Target and index are not passed to
        // it, which is why the channel gain has a handler of its own.
        if (!(state->model.*take)(frame.payload, frame.length)) {
            ++state->refused;
            return std::vector<CMessage>{Ack(frame)};
        }
        if (!confirm)
            return std::vector<CMessage>{Ack(frame)};
        return std::vector<CMessage>{Reply(frame, std::vector<uint8_t>(frame.payload, frame.payload + frame.length))};
    });
}
