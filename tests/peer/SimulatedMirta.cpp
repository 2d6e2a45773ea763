/*
 * Answers a client's pushes, preset commands and file transfers from a shared model. The
 * constructor ties each command to one of a few kinds of handler: Keep stores and acknowledges,
 * Confirm stores and answers with a payload, and the upload and download blocks have handlers of
 * their own because they need the frame's index. The handlers that touch the model hold its lock
 * and raise the refusal count when a frame is not taken. A file for download has to be offered
 * first, which places it in the model and then announces it to the client.
 */
#include "tests/peer/SimulatedMirta.h"

#include "tests/peer/LoopbackDevice.h"

namespace {

constexpr int32_t kDeviceName = 113;
constexpr int32_t kStore = 114;
constexpr int32_t kRecall = 115;
constexpr int32_t kDelete = 116;
constexpr int32_t kRename = 117;
constexpr int32_t kPresetFlags = 134;
constexpr int32_t kChannelNames = 122;
constexpr int32_t kAfterPush = 124;
constexpr int32_t kHeader = 125;
constexpr int32_t kBlock = 126;
constexpr int32_t kLinkMasks = 127;
constexpr int32_t kNetworkInputNames = 153;
constexpr int32_t kNetworkOutputNames = 154;
constexpr int32_t kUploadSize = 158;
constexpr int32_t kUploadBlock = 159;
constexpr int32_t kUploadEnd = 160;
constexpr int32_t kUploadHeader = 176;
constexpr int32_t kFileInfo = 161;
constexpr int32_t kDownloadBlock = 162;
constexpr uint32_t kBlockAccepted = 0;
constexpr uint32_t kBlockRefused = 1;

CMessage Acknowledge(const CFrameView& frame)
{
    return CMessage::Acknowledgement(frame.target, frame.index, frame.command);
}

// Appends the value's four bytes with the lowest first, whatever the byte order of the host:
// 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

SSimulatedDeviceConfig CSimulatedMirta::DefaultConfig()
{
    SSimulatedDeviceConfig config;
    config.modelCode = kModelCode;
    return config;
}

CSimulatedMirta::CSimulatedMirta(SSimulatedDeviceConfig config)
    : CSimulatedDevice(config), m_state(std::make_shared<SState>())
{
    AnswerPull();
    Keep(kDeviceName, &MirtaPeer::CModel::TakeDeviceName);
    Keep(kChannelNames, &MirtaPeer::CModel::TakeChannelNames);
    Keep(kLinkMasks, &MirtaPeer::CModel::TakeLinkMasks);
    Keep(kHeader, &MirtaPeer::CModel::TakeHeader);
    Keep(kBlock, &MirtaPeer::CModel::TakeBlock);
    Keep(kUploadSize, &MirtaPeer::CModel::TakeUploadSize);
    // Store and rename answer with a payload that the model composes. Recall and delete are given
    // no such function and send the request's own payload back.
    Confirm(kStore, &MirtaPeer::CModel::TakeStore, &MirtaPeer::CModel::StoreConfirmation);
    Confirm(kRecall, &MirtaPeer::CModel::TakeRecall);
    Confirm(kDelete, &MirtaPeer::CModel::TakeDelete);
    Confirm(kRename, &MirtaPeer::CModel::TakeRename, &MirtaPeer::CModel::RenameConfirmation);
    Keep(kPresetFlags, &MirtaPeer::CModel::TakePresetFlags);
    Keep(kUploadHeader, &MirtaPeer::CModel::TakeUploadHeader);
    // These commands are acknowledged without reaching the model, so nothing they carry is kept
    // and none of them can raise the refusal count.
    for (int32_t command : {kAfterPush, kNetworkInputNames, kNetworkOutputNames, kUploadEnd})
        SetAnswer(command, [](const CFrameView& frame) { return std::vector<CMessage>{Acknowledge(frame)}; });
    // Each block is answered {status, block}.
    SetAnswer(kUploadBlock, [state = m_state](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        // The block's number travels in the frame's index, not in the payload, so it is handed to
        // the model separately.
        const bool taken = state->model.TakeUploadBlock(frame.index, frame.payload, frame.length);
        if (!taken)
            ++state->refused;
        // A refused block gets the same kind of reply as an accepted one and differs only in the
        // status: block 5 is answered {0, 5} when taken and {1, 5} when not.
        const uint32_t answer[2] = {taken ? kBlockAccepted : kBlockRefused, static_cast<uint32_t>(frame.index)};
        std::vector<uint8_t> payload;
        for (uint32_t word : answer)
            PutU32(payload, word);
        return std::vector<CMessage>{
            CMessage(frame.target, frame.index, frame.command, static_cast<uint32_t>(payload.size()), payload.data())};
    });
    // A download request {wanted} for block `index`: {block, length, bytes}.
    SetAnswer(kDownloadBlock, [state = m_state](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        // The payload must be exactly the one word that is read below. A negative index is refused
        // before the cast, which would turn -1 into block 4294967295.
        if (frame.length != 4 || frame.index < 0) {
            ++state->refused;
            return std::vector<CMessage>{Acknowledge(frame)};
        }
        // The four bytes are joined lowest first, so 00 02 00 00 asks for 512 bytes. The top byte
        // is widened before its shift to keep it out of an int's sign bit.
        const uint32_t wanted = static_cast<uint32_t>(frame.payload[0]) | frame.payload[1] << 8 |
                                frame.payload[2] << 16 | static_cast<uint32_t>(frame.payload[3]) << 24;
        const std::vector<uint8_t> bytes = state->model.DownloadBlock(static_cast<uint32_t>(frame.index), wanted);
        std::vector<uint8_t> payload;
        PutU32(payload, static_cast<uint32_t>(frame.index));
        // The length sent is that of the bytes the model returned, not the wanted one, so the
        // client can tell how much really follows.
        PutU32(payload, static_cast<uint32_t>(bytes.size()));
        payload.insert(payload.end(), bytes.begin(), bytes.end());
        return std::vector<CMessage>{
            CMessage(frame.target, frame.index, frame.command, static_cast<uint32_t>(payload.size()), payload.data())};
    });
}

// Puts the file in place and then sends the information record, preceded by its length, as a frame
// the client did not ask for. Returns what SendFrames reports; the file stays in the model
// whatever the result.
bool CSimulatedMirta::OfferRemoteFile(const std::vector<uint8_t>& infoRecord, std::vector<uint8_t> file)
{
    {
        // The file is stored before the announcement, so that a client that asks for a block at
        // once finds it. The lock is given up before the frame is sent, which leaves the handlers
        // free to run meanwhile.
        std::lock_guard guard(m_state->lock);
        m_state->model.remoteFile = std::move(file);
    }
    std::vector<uint8_t> payload;
    PutU32(payload, static_cast<uint32_t>(infoRecord.size()));
    payload.insert(payload.end(), infoRecord.begin(), infoRecord.end());
    return SendFrames({CMessage(-1, 0, kFileInfo, static_cast<uint32_t>(payload.size()), payload.data())});
}

std::unique_ptr<CSimulatedMirta> CSimulatedMirta::StartOnLoopback(const std::string& seed, std::string* error)
{
    // The loopback helper finds a free address; the Mirta takes it over.
    std::unique_ptr<CSimulatedDevice> probe = StartLoopbackDevice(DefaultConfig(), seed, 0, error);
    if (!probe)
        return nullptr;
    SSimulatedDeviceConfig config = DefaultConfig();
    // The address has to be read while the probe still exists. The probe is then destroyed before
    // the new device starts, because both would otherwise want the same address and port.
    config.address = probe->DeviceEndpoint().address().to_string();
    config.devicePort = 7077;
    config.discoveryPort = 0;
    probe.reset();
    auto mirta = std::make_unique<CSimulatedMirta>(config);
    std::string reason;
    // Start can still fail after the probe succeeded. Its reason is copied out only when the
    // caller passed a place for it, and the device is destroyed on return.
    if (!mirta->Start(&reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    return mirta;
}

std::size_t CSimulatedMirta::RefusedCount() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->refused;
}

// Taken or not, the frame gets the same acknowledgement, so a client cannot tell a refusal from
// it; RefusedCount can.
void CSimulatedMirta::Keep(int32_t command, Taker take)
{
    SetAnswer(command, [state = m_state, take](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        if (!(state->model.*take)(frame.payload, frame.length))
            ++state->refused;
        return std::vector<CMessage>{Acknowledge(frame)};
    });
}

// Takes the frame first and composes the answer afterwards under the same lock, so the
// confirmation describes the model with the change already made. A refused frame gets a bare
// acknowledgement.
void CSimulatedMirta::Confirm(int32_t command, Taker take, Confirmer confirm)
{
    SetAnswer(command, [state = m_state, take, confirm](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        if (!(state->model.*take)(frame.payload, frame.length)) {
            ++state->refused;
            return std::vector<CMessage>{Acknowledge(frame)};
        }
        std::vector<uint8_t> payload(frame.payload, frame.payload + frame.length);
        if (confirm) {
            // The first word of the payload is what the confirming function is called with. It is
            // read without a length check here, so a taker paired with such a function must turn
            // down payloads shorter than four bytes.
            const uint32_t first = static_cast<uint32_t>(frame.payload[0]) | frame.payload[1] << 8 |
                                   frame.payload[2] << 16 | static_cast<uint32_t>(frame.payload[3]) << 24;
            payload = (state->model.*confirm)(first);
        }
        return std::vector<CMessage>{
            CMessage(frame.target, frame.index, frame.command, static_cast<uint32_t>(payload.size()), payload.data())};
    });
}
