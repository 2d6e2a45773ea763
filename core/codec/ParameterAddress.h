#pragma once
#include <cstdint>

class CXPArchive;

// Names one setting, command or meter reading of the system.
class CParameterAddress
{
public:
    CParameterAddress() = default;
    CParameterAddress(int32_t device, int32_t chan, int32_t obj, int32_t param, int32_t idx, int32_t subIndex)
        : deviceId(device), channel(chan), object(obj), parameter(param), index(idx), sub(subIndex)
    {
    }

    void Set(int32_t device, int32_t chan, int32_t obj, int32_t param, int32_t idx, int32_t subIndex)
    {
        *this = CParameterAddress(device, chan, obj, param, idx, subIndex);
    }

    // Version 1 and the six fields. A record of another version is consumed as
    // its version word alone and leaves the address as it was; so does a
    // truncated one. True when the record was written or read whole.
    bool Serialize(CXPArchive& ar);

    bool operator==(const CParameterAddress&) const = default;

    int32_t deviceId = 0;
    int32_t channel = 0;
    int32_t object = 0;
    int32_t parameter = 0;
    int32_t index = 0;
    int32_t sub = 0;
};

// Device id -2 addresses the core's own commands and settings; 0 nothing.
constexpr int32_t kCoreDeviceId = -2;
constexpr int32_t kNoDeviceId = 0;
// Channel -1 addresses the device as a whole.
constexpr int32_t kDeviceLevelChannel = -1;
// Parameter -1 asks a processing object for its whole block.
constexpr int32_t kBlockRequestParameter = -1;

// The processing block of a channel, the address's object field.
namespace ObjectNumber {
constexpr int32_t Gain = 0;
constexpr int32_t Matrix = 1;
constexpr int32_t Delay = 2;
constexpr int32_t Filter = 3;
constexpr int32_t Limiter = 4;
constexpr int32_t Compressor = 5;
constexpr int32_t DynamicEq = 6;
constexpr int32_t Meter = 7;
constexpr int32_t SecondMeter = 8;
constexpr int32_t DynamicEqMeter = 9;
constexpr int32_t ThirdMeter = 10;
constexpr int32_t GraphicEq = 11;
} // namespace ObjectNumber
