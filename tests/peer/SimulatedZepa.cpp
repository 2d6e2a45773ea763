/*
 * Plays the panel's side of the device link: pull commands are answered from a model, and push
 * commands are stored in it. The constructor registers one handler per command; a pull handler
 * builds its reply from the model, while a handler made by Keep hands the payload to one of the
 * model's Take methods and counts a refusal. The handlers, Model and RefusedCount share one state
 * behind one lock, so a test can look at the model while the device is answering.
 */
#include "tests/peer/SimulatedZepa.h"

namespace {

constexpr int32_t kInfo = 104;
constexpr int32_t kName = 113;
constexpr int32_t kPage = 114;
constexpr int32_t kDeletion = 116;
constexpr int32_t kPageList = 118;
constexpr int32_t kPageData = 120;
constexpr int32_t kLock = 131;
constexpr int32_t kEvent = 135;
constexpr int32_t kGains = 136;
constexpr int32_t kTimeouts = 138;
constexpr uint32_t kInfoLength = 116;

} // namespace

SSimulatedDeviceConfig CSimulatedZepa::DefaultConfig()
{
    SSimulatedDeviceConfig config;
    config.modelCode = static_cast<int32_t>(ZepaPeer::kModelCode);
    // Matches what InfoReply builds: 4 + 4 + 108 = 116 bytes.
    config.infoLength = kInfoLength;
    return config;
}

CSimulatedZepa::CSimulatedZepa(SSimulatedDeviceConfig config, uint32_t firmware)
    : CSimulatedDevice(config), m_state(std::make_shared<SState>(config.mac, firmware))
{
    // Discovery finds it by the same record the pull reads.
    SetDeviceInfoPayload(m_state->model.InfoReply());
    // The reply is built anew for each request, so a name or timeout pushed earlier shows in it,
    // while the discovery payload set above is the model as constructed. The captured pointer
    // keeps the state alive for as long as the handler exists.
    SetAnswer(kInfo, [state = m_state](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        const std::vector<uint8_t> reply = state->model.InfoReply();
        return std::vector<CMessage>{
            CMessage(frame.target, frame.index, frame.command, static_cast<uint32_t>(reply.size()), reply.data())};
    });
    SetAnswer(kPageList, [state = m_state](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        const std::vector<uint8_t> reply = state->model.PageList();
        return std::vector<CMessage>{
            CMessage(frame.target, frame.index, frame.command, static_cast<uint32_t>(reply.size()), reply.data())};
    });
    SetAnswer(kPageData, [state = m_state](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        // The slot is little-endian: 02 00 00 00 is slot 2. A payload under 4 bytes becomes slot
        // 40, one past the last, which PageReply turns down.
        const uint32_t slot = frame.length >= 4 ? uint32_t{frame.payload[0]} | uint32_t{frame.payload[1]} << 8 |
                                                      uint32_t{frame.payload[2]} << 16 | uint32_t{frame.payload[3]} << 24
                                                : ZepaPeer::kSlots;
        const auto reply = state->model.PageReply(slot);
        // Asking for an empty slot also counts as refused, and gets a bare acknowledgement instead
        // of a record.
        if (!reply) {
            ++state->refused;
            return std::vector<CMessage>{CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
        }
        return std::vector<CMessage>{
            CMessage(frame.target, frame.index, frame.command, static_cast<uint32_t>(reply->size()), reply->data())};
    });
    Keep(kName, &ZepaPeer::CModel::TakeName);
    Keep(kPage, &ZepaPeer::CModel::TakePage);
    Keep(kDeletion, &ZepaPeer::CModel::TakeDeletion);
    Keep(kTimeouts, &ZepaPeer::CModel::TakeTimeouts);
    Keep(kLock, &ZepaPeer::CModel::TakeLock);
    // The program expects no reply to a gains report.
    Keep(kGains, &ZepaPeer::CModel::TakeGains, false);
}

void CSimulatedZepa::Keep(int32_t command, Taker take, bool acknowledge)
{
    SetAnswer(command, [state = m_state, take, acknowledge](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        // A refusal shows only in the count; the sender still gets its acknowledgement.
        if (!(state->model.*take)(frame.payload, frame.length))
            ++state->refused;
        if (!acknowledge)
            return std::vector<CMessage>{};
        return std::vector<CMessage>{CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
    });
}

ZepaPeer::CModel CSimulatedZepa::Model() const
{
    // The copy is made before the guard lets go, so its fields belong to one moment.
    std::lock_guard guard(m_state->lock);
    return m_state->model;
}

std::size_t CSimulatedZepa::RefusedCount() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->refused;
}

bool CSimulatedZepa::SendPanelEvent(const std::vector<uint8_t>& payload)
{
    return SendFrames({CMessage(-1, 0, kEvent, static_cast<uint32_t>(payload.size()), payload.data())});
}
