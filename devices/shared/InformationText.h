#pragma once
// The System page's information text of the processors: address, MAC,
// sample rate, firmware, serial number and message error count.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct SInformationFields {
    std::string ipAddress;
    std::array<uint8_t, 6> mac{};
    uint32_t sampleRate = 0;
    uint32_t firmwareVersion = 0; // shown as v / 10^7, then two, three and three digits
    int32_t serialNumber = 0;     // no line for 0 or -1
    int64_t messageErrorCount = 0;
    // The first generation shows the serial and the error count unsigned,
    // and the error-count line only on firmware above a bound.
    bool unsignedNumbers = false;
    std::optional<uint32_t> errorCountAbove{};
};

std::string InformationText(const SInformationFields& fields);
