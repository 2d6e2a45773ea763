/*
 * Simulates the panel by registering a handler per command on the base device and letting one
 * mutex-guarded model supply or absorb the payloads. Requests go through Answer, which builds the
 * reply from the model; pushes go through Keep, which hands the payload to a model member and
 * acknowledges it either way. Uploads have a handler of their own, because their reply carries a
 * result word. Since a refused push still looks acknowledged to the sender, tests read
 * RefusedCount to tell the difference.
 */
#include "tests/peer/SimulatedIvra.h"

#include <boost/date_time/posix_time/posix_time.hpp>

namespace {

constexpr int32_t kInfo = 104;
constexpr int32_t kName = 113;
constexpr int32_t kPane = 114;
constexpr int32_t kPageTable = 118;
constexpr int32_t kPaneData = 120;
constexpr int32_t kEvent = 135;
constexpr int32_t kScreensaver = 137;
constexpr int32_t kDisplayData = 169;
constexpr int32_t kLogo = 175;
constexpr int32_t kSettings = 138;
constexpr int32_t kSetPageTable = 163;
constexpr int32_t kUsers = 164;
constexpr int32_t kSetUsers = 165;
constexpr int32_t kClock = 166;
constexpr int32_t kSetClock = 167;
constexpr int32_t kStatus = 168;
constexpr int32_t kEnables = 170;
constexpr int32_t kSetEnables = 171;
constexpr int32_t kTimedPreset = 172;
constexpr int32_t kSetTimedPreset = 173;
constexpr int32_t kRtcFrequency = 174;
constexpr uint32_t kInfoLength = 124;

// The request's word, or a value outside every table.
uint32_t RequestWord(const CFrameView& frame)
{
    // Without this check a short request would be read past its end; UINT32_MAX goes on to the
    // model like any other word.
    if (frame.length < 4)
        return UINT32_MAX;
    // Little-endian: bytes 04 00 00 00 give 4. Widening before the shift keeps a top byte of 0x80
    // or more out of an int's sign bit.
    return uint32_t{frame.payload[0]} | uint32_t{frame.payload[1]} << 8 | uint32_t{frame.payload[2]} << 16 |
           uint32_t{frame.payload[3]} << 24;
}

} // namespace

SSimulatedDeviceConfig CSimulatedIvra::DefaultConfig()
{
    SSimulatedDeviceConfig config;
    config.modelCode = static_cast<int32_t>(IvraPeer::kModelCode);
    config.infoLength = kInfoLength;
    return config;
}

// The state exists before the first handler is registered, as each handler copies the shared
// pointer and so keeps the state alive for as long as it exists itself.
CSimulatedIvra::CSimulatedIvra(SSimulatedDeviceConfig config, uint32_t firmware)
    : CSimulatedDevice(config), m_state(std::make_shared<SState>(config.mac, firmware))
{
    // Discovery finds it by the same record the pull reads.
    SetDeviceInfoPayload(m_state->model.InfoReply());
    using Model = IvraPeer::CModel;
    Answer(kInfo, [](const Model& model, const CFrameView&) { return model.InfoReply(); });
    // The host's time is read at each request, not once at construction, so successive replies
    // move on.
    Answer(kClock, [](const Model& model, const CFrameView&) {
        return model.ClockReply(boost::posix_time::second_clock::local_time());
    });
    Answer(kStatus, [](const Model& model, const CFrameView&) { return model.StatusReply(); });
    Answer(kUsers, [](const Model& model, const CFrameView&) { return model.UsersReply(); });
    Answer(kPageTable, [](const Model& model, const CFrameView&) { return model.PageTableReply(); });
    Answer(kEnables, [](const Model& model, const CFrameView&) { return model.EnablesReply(); });
    // The word in the request picks the pane, and below the preset; an empty slot yields no bytes
    // and is counted as refused.
    Answer(kPaneData,
           [](const Model& model, const CFrameView& frame) { return model.PaneReply(RequestWord(frame)); });
    Answer(kTimedPreset,
           [](const Model& model, const CFrameView& frame) { return model.TimedPresetReply(RequestWord(frame)); });
    Keep(kName, &Model::TakeName);
    Keep(kSettings, &Model::TakeSettings);
    Keep(kSetUsers, &Model::TakeUsers);
    Keep(kPane, &Model::TakePane);
    Keep(kSetPageTable, &Model::TakePageTable);
    Keep(kSetTimedPreset, &Model::TakeTimedPreset);
    Keep(kSetEnables, &Model::TakeEnables);
    Keep(kSetClock, &Model::TakeClock);
    Keep(kRtcFrequency, &Model::TakeRtcFrequency);
    // Unlike Keep, this sends the model's word back: the block's index when taken, kUploadFailed
    // when not, so the sender sees the failure as well as the counter.
    for (int32_t command : {kScreensaver, kDisplayData, kLogo})
        SetAnswer(command, [state = m_state](const CFrameView& frame) {
            std::lock_guard guard(state->lock);
            const uint32_t word = state->model.TakeUploadBlock(frame.command, frame.payload, frame.length);
            state->refused += word == IvraPeer::kUploadFailed ? 1 : 0;
            return std::vector<CMessage>{CMessage(frame.target, frame.index, frame.command, word, false)};
        });
}

void CSimulatedIvra::Answer(
    int32_t command,
    std::function<std::optional<std::vector<uint8_t>>(const IvraPeer::CModel&, const CFrameView&)> reply)
{
    SetAnswer(command, [state = m_state, reply](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        const std::optional<std::vector<uint8_t>> bytes = reply(state->model, frame);
        // The requester still gets an answer here, so it need not wait for a timeout.
        if (!bytes) {
            ++state->refused;
            return std::vector<CMessage>{CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
        }
        return std::vector<CMessage>{
            CMessage(frame.target, frame.index, frame.command, static_cast<uint32_t>(bytes->size()), bytes->data())};
    });
}

void CSimulatedIvra::Keep(int32_t command, Taker take)
{
    SetAnswer(command, [state = m_state, take](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        if (!(state->model.*take)(frame.payload, frame.length))
            ++state->refused;
        return std::vector<CMessage>{CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
    });
}

IvraPeer::CModel CSimulatedIvra::Model() const
{
    // The copy is made before the guard is released, so the caller gets a consistent snapshot that
    // later frames don't change.
    std::lock_guard guard(m_state->lock);
    return m_state->model;
}

std::size_t CSimulatedIvra::RefusedCount() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->refused;
}

bool CSimulatedIvra::SendPanelEvent(const std::vector<uint8_t>& payload)
{
    // Takes no lock, since the payload comes from the caller and the model is not involved.
    return SendFrames({CMessage(-1, 0, kEvent, static_cast<uint32_t>(payload.size()), payload.data())});
}
