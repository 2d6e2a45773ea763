/*
 * Answers frames by keeping their payloads in a shared model that tests read back. The constructor
 * first writes the firmware word into the information reply, then registers an answer for each
 * command it knows. A pushed payload goes to the model under the state's lock and is acknowledged
 * whether or not the model took it, so a refusal shows only in RefusedCount. The answers hold the
 * state by shared pointer, and Model copies it under the same lock.
 */
#include "tests/peer/SimulatedSelva.h"

#include "tests/peer/LoopbackDevice.h"

namespace {

constexpr int32_t kDeviceName = 113;
constexpr int32_t kChannelNames = 122;
constexpr int32_t kLinkMasks = 127;
constexpr int32_t kAfterPush = 124;
constexpr int32_t kHeader = 125;
constexpr int32_t kBlock = 126;
constexpr int32_t kFirConfig = 146;
constexpr int32_t kFirChunk = 147;
constexpr int32_t kFirNames = 150;
// A channel's gain object: the change frames' index, their commands its
// parameters.
constexpr int32_t kGainObject = 0;
constexpr int32_t kGainParameters = 7;

} // namespace

SSimulatedDeviceConfig CSimulatedSelva::DefaultConfig()
{
    SSimulatedDeviceConfig config;
    config.modelCode = 301;
    config.infoLength = 92;
    return config;
}

CSimulatedSelva::CSimulatedSelva(SSimulatedDeviceConfig config, uint32_t firmware)
    : CSimulatedDevice(config), m_state(std::make_shared<SState>()), m_config(config)
{
    SetFirmwareVersion(firmware);
    Keep(kDeviceName, &SelvaPeer::CModel::TakeDeviceName);
    Keep(kChannelNames, &SelvaPeer::CModel::TakeChannelNames);
    Keep(kLinkMasks, &SelvaPeer::CModel::TakeLinkMasks);
    Keep(kHeader, &SelvaPeer::CModel::TakeHeader);
    Keep(kBlock, &SelvaPeer::CModel::TakeBlock);
    Keep(kFirConfig, &SelvaPeer::CModel::TakeFirConfig);
    Keep(kFirChunk, &SelvaPeer::CModel::TakeFirChunk);
    Keep(kFirNames, &SelvaPeer::CModel::TakeFirNames);
    // Parameters 0 to 6 are commands of their own, so each gets the same answer. It goes through
    // SetAnswer because a handler given to Handle sees only the model and could not count a
    // refusal.
    for (int32_t parameter = 0; parameter < kGainParameters; ++parameter) {
        SetAnswer(parameter, [state = m_state](const CFrameView& frame) {
            // Other objects' changes share these commands: acknowledged only.
            if (frame.index == kGainObject) {
                std::lock_guard guard(state->lock);
                if (!state->model.TakeChannelGain(frame.target, frame.payload, frame.length))
                    ++state->refused;
            }
            return std::vector<CMessage>{CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
        });
    }
    Handle(kAfterPush, [](SelvaPeer::CModel&, const CFrameView& frame) {
        return std::vector<CMessage>{CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
    });
    AnswerPull();
}

std::optional<SSimulatedDeviceConfig> CSimulatedSelva::LoopbackConfig(const std::string& seed, std::string* error)
{
    // The loopback helper finds a free address; the Selva takes it over.
    std::unique_ptr<CSimulatedDevice> probe = StartLoopbackDevice(DefaultConfig(), seed, 0, error);
    if (!probe)
        return std::nullopt;
    SSimulatedDeviceConfig config = DefaultConfig();
    // Only the address is taken from the probe. The probe is destroyed on return, so it no longer
    // holds that address when StartOnLoopback starts the Selva.
    config.address = probe->DeviceEndpoint().address().to_string();
    config.devicePort = 7077;
    config.discoveryPort = 0;
    return config;
}

std::unique_ptr<CSimulatedSelva> CSimulatedSelva::StartOnLoopback(const std::string& seed, uint32_t firmware,
                                                                  std::string* error)
{
    const std::optional<SSimulatedDeviceConfig> config = LoopbackConfig(seed, error);
    if (!config)
        return nullptr;
    auto selva = std::make_unique<CSimulatedSelva>(*config, firmware);
    std::string reason;
    if (!selva->Start(&reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    return selva;
}

void CSimulatedSelva::SetFirmwareVersion(uint32_t version)
{
    // The payload is rebuilt from the configuration on each call, then the version goes in low
    // byte first: 100170 is 0x1874A, so bytes 68 to 71 become 4A 87 01 00. A payload under 72
    // bytes is left without it.
    std::vector<uint8_t> payload = DeviceInfoPayload(m_config.modelCode, m_config.mac, m_config.infoLength);
    if (payload.size() >= kFirmwareOffset + 4)
        for (int i = 0; i < 4; ++i)
            payload[kFirmwareOffset + i] = static_cast<uint8_t>(version >> (8 * i));
    SetDeviceInfoPayload(std::move(payload));
}

SelvaPeer::CModel CSimulatedSelva::Model() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->model;
}

std::size_t CSimulatedSelva::RefusedCount() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->refused;
}

void CSimulatedSelva::Handle(int32_t command, Handler handler)
{
    // The lock is held for the handler's whole run and is not recursive, so a handler must use the
    // model it is given and not call Model, WithModel, EditModel or RefusedCount.
    SetAnswer(command, [state = m_state, handler = std::move(handler)](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        return handler(state->model, frame);
    });
}

void CSimulatedSelva::Keep(int32_t command, Taker take)
{
    auto state = m_state;
    SetAnswer(command, [state, take](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        if (!(state->model.*take)(frame.payload, frame.length))
            ++state->refused;
        return std::vector<CMessage>{CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
    });
}
