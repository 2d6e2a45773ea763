#include "devices/shared/GainsReport.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"

std::vector<uint8_t> BuildGainsReport(int32_t modelCode, const CMacAddress& mac, std::span<const int32_t> levels)
{
    std::vector<uint8_t> report(16 + 4 * levels.size(), 0);
    uint8_t* p = report.data();
    PutU32LE(p, static_cast<uint32_t>(modelCode));
    std::copy(mac.bytes.begin(), mac.bytes.end(), p + 4);
    PutU32LE(p + 12, static_cast<uint32_t>(levels.size()));
    for (std::size_t i = 0; i < levels.size(); ++i)
        PutU32LE(p + 16 + 4 * i, static_cast<uint32_t>(levels[i]));
    return report;
}
