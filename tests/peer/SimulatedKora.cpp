/*
 * Simulates a device whose pushed records land in a mutex-guarded model, while a group of other
 * commands is merely acknowledged. The constructor registers the handlers: Keep for whole records,
 * separate ones for recall and channel gain, and AnswerPull for the pull side. Handlers that touch
 * the model share its state through a shared pointer and lock it for each frame. Frames the model
 * refuses are acknowledged all the same and show up in RefusedCount. StartOnLoopback builds and
 * starts a ready device on a loopback address.
 */
#include "tests/peer/SimulatedKora.h"

#include "tests/peer/LoopbackDevice.h"

namespace {

constexpr int32_t kDeviceName = 113;
constexpr int32_t kAfterPush = 124;
constexpr int32_t kHeader = 125;
constexpr int32_t kBlock = 126;
constexpr int32_t kStore = 114;
constexpr int32_t kRecall = 115;
// What the device only confirms: delete, preset name, rate, pair modes, lock
// word, access bits and recall flags.
constexpr int32_t kConfirmed[] = {116, 117, 121, 130, 131, 133, 134};
// A channel's gain object: the change frames' index, their commands its
// parameters.
constexpr int32_t kGainObject = 0;
// Gain changes use commands 0 to 6, the parameter number being the command itself.
constexpr int32_t kGainParameters = 7;
constexpr uint16_t kDevicePort = 7077;
constexpr std::size_t kMeterPayload = 228;

} // namespace

SSimulatedDeviceConfig CSimulatedKora::DefaultConfig()
{
    SSimulatedDeviceConfig config;
    config.modelCode = kDefaultModel;
    config.infoLength = 92;
    return config;
}

// The configuration is kept as well as passed to the base, because SetFirmwareVersion rebuilds the
// info record from it, here and whenever it is called later.
CSimulatedKora::CSimulatedKora(SSimulatedDeviceConfig config, uint32_t firmware)
    : CSimulatedDevice(config), m_state(std::make_shared<SState>()), m_config(config)
{
    SetFirmwareVersion(firmware);
    Keep(kDeviceName, &KoraPeer::CModel::TakeDeviceName);
    Keep(kHeader, &KoraPeer::CModel::TakeHeader);
    Keep(kBlock, &KoraPeer::CModel::TakeBlock);
    Keep(kStore, &KoraPeer::CModel::TakeStore);
    // These handlers hold no state: whatever the payload, they acknowledge it and count nothing as
    // refused.
    for (int32_t command : kConfirmed)
        SetAnswer(command, [](const CFrameView& frame) {
            return std::vector<CMessage>{CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
        });
    // The device recalls, then reports the recall as its front panel does.
    SetAnswer(kRecall, [state = m_state](const CFrameView& frame) {
        // The acknowledgement goes first in the list and the report second. A recall of slot 3
        // gives the acknowledgement, then {-1, 0, 115, 3}; a refused one gives the acknowledgement
        // alone.
        std::vector<CMessage> answers{CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
        std::lock_guard guard(state->lock);
        // The payload must be exactly one little-endian word; any other length asks the model for
        // slot UINT32_MAX.
        const uint32_t slot = frame.length == 4 ? static_cast<uint32_t>(frame.payload[0]) |
                                                      static_cast<uint32_t>(frame.payload[1]) << 8 |
                                                      static_cast<uint32_t>(frame.payload[2]) << 16 |
                                                      static_cast<uint32_t>(frame.payload[3]) << 24
                                                : UINT32_MAX;
        if (state->model.Recall(slot))
            answers.emplace_back(-1, 0, kRecall, slot, false);
        else
            ++state->refused;
        return answers;
    });
    for (int32_t parameter = 0; parameter < kGainParameters; ++parameter) {
        // The seven commands share one taker, which gets the frame's target and payload but not
        // the command.
        SetAnswer(parameter, [state = m_state](const CFrameView& frame) {
            // Other objects' changes share these commands: acknowledged only.
            if (frame.index == kGainObject) {
                // The lock covers just the model's change, since the acknowledgement needs nothing
                // from the state.
                std::lock_guard guard(state->lock);
                if (!state->model.TakeChannelGain(frame.target, frame.payload, frame.length))
                    ++state->refused;
            }
            return std::vector<CMessage>{CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
        });
    }
    AnswerPull();
    // The meters frame of firmware that counts message errors.
    SetMeterPayload(std::vector<uint8_t>(kMeterPayload, 0));
    // The device's meaning of it is not the program's concern.
    SetAnswer(kAfterPush, [](const CFrameView& frame) {
        return std::vector<CMessage>{CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
    });
}

// Returns a started device, or null with the reason in error if the caller passed one. The probe
// exists only to find an address: the real device needs the fixed port 7077, so two of them can
// run side by side only on different addresses.
std::unique_ptr<CSimulatedKora> CSimulatedKora::StartOnLoopback(const std::string& seed, uint32_t firmware,
                                                                std::string* error)
{
    // The loopback helper finds a free address; the device takes it over.
    std::unique_ptr<CSimulatedDevice> probe = StartLoopbackDevice(DefaultConfig(), seed, 0, error);
    if (!probe)
        return nullptr;
    SSimulatedDeviceConfig config = DefaultConfig();
    // Must be read while the probe is still alive, as the next steps destroy it.
    config.address = probe->DeviceEndpoint().address().to_string();
    config.devicePort = kDevicePort;
    config.discoveryPort = 0;
    // The probe is gone before the real device starts, so the two never hold the address at once.
    probe.reset();
    auto kora = std::make_unique<CSimulatedKora>(config, firmware);
    std::string reason;
    // The reason is collected locally because error may be null.
    if (!kora->Start(&reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    return kora;
}

// Builds the whole info record anew from the configuration and writes the version into it lowest
// byte first, so 1030000 becomes 70 B7 0F 00. The model is not changed.
void CSimulatedKora::SetFirmwareVersion(uint32_t version)
{
    std::vector<uint8_t> payload = DeviceInfoPayload(m_config.modelCode, m_config.mac, m_config.infoLength);
    // With an infoLength too short to hold the version, the record goes out without it rather than
    // being written past its end.
    if (payload.size() >= kFirmwareOffset + 4)
        for (int i = 0; i < 4; ++i)
            payload[kFirmwareOffset + i] = static_cast<uint8_t>(version >> (8 * i));
    SetDeviceInfoPayload(std::move(payload));
}

KoraPeer::CModel CSimulatedKora::Model() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->model;
}

// Replaces everything the device has kept so far in one step; the refused count carries on from
// where it was.
void CSimulatedKora::SetModel(const KoraPeer::CModel& model)
{
    std::lock_guard guard(m_state->lock);
    m_state->model = model;
}

std::size_t CSimulatedKora::RefusedCount() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->refused;
}

// Registers a model member as the command's handler. It runs under the lock, and its false result
// raises the counter but doesn't alter the reply, so a sender can't tell a refused record from a
// kept one.
void CSimulatedKora::Keep(int32_t command, Taker take)
{
    SetAnswer(command, [state = m_state, take](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        if (!(state->model.*take)(frame.payload, frame.length))
            ++state->refused;
        return std::vector<CMessage>{CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
    });
}
