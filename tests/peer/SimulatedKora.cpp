#include "tests/peer/SimulatedKora.h"

#include "tests/peer/LoopbackDevice.h"

namespace {

constexpr int32_t kDeviceName = 113;
constexpr int32_t kAfterPush = 124;
constexpr int32_t kHeader = 125;
constexpr int32_t kBlock = 126;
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

CSimulatedKora::CSimulatedKora(SSimulatedDeviceConfig config, uint32_t firmware)
    : CSimulatedDevice(config), m_state(std::make_shared<SState>()), m_config(config)
{
    SetFirmwareVersion(firmware);
    Keep(kDeviceName, &KoraPeer::CModel::TakeDeviceName);
    Keep(kHeader, &KoraPeer::CModel::TakeHeader);
    Keep(kBlock, &KoraPeer::CModel::TakeBlock);
    AnswerPull();
    // The meters frame of firmware that counts message errors.
    SetMeterPayload(std::vector<uint8_t>(kMeterPayload, 0));
    // The device's meaning of it is not the program's concern.
    SetAnswer(kAfterPush, [](const CFrameView& frame) {
        return std::vector<CMessage>{CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
    });
}

std::unique_ptr<CSimulatedKora> CSimulatedKora::StartOnLoopback(const std::string& seed, uint32_t firmware,
                                                                std::string* error)
{
    // The loopback helper finds a free address; the device takes it over.
    std::unique_ptr<CSimulatedDevice> probe = StartLoopbackDevice(DefaultConfig(), seed, 0, error);
    if (!probe)
        return nullptr;
    SSimulatedDeviceConfig config = DefaultConfig();
    config.address = probe->DeviceEndpoint().address().to_string();
    config.devicePort = kDevicePort;
    config.discoveryPort = 0;
    probe.reset();
    auto kora = std::make_unique<CSimulatedKora>(config, firmware);
    std::string reason;
    if (!kora->Start(&reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    return kora;
}

void CSimulatedKora::SetFirmwareVersion(uint32_t version)
{
    std::vector<uint8_t> payload = DeviceInfoPayload(m_config.modelCode, m_config.mac, m_config.infoLength);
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

void CSimulatedKora::Keep(int32_t command, Taker take)
{
    SetAnswer(command, [state = m_state, take](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        if (!(state->model.*take)(frame.payload, frame.length))
            ++state->refused;
        return std::vector<CMessage>{CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
    });
}
