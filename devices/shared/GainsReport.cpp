#include "devices/shared/GainsReport.h"

#include "core/codec/ByteOrder.h"

std::vector<uint8_t> BuildGainsReport(int32_t modelCode, const CMacAddress& mac, const std::array<int32_t, 12>& gains,
                                      const std::array<int32_t, 32>& crossPoints)
{
    std::vector<uint8_t> report(kGainsReportSize, 0);
    uint8_t* p = report.data();
    PutU32LE(p, static_cast<uint32_t>(modelCode));
    p[4] = mac.bytes[0];
    p[5] = mac.bytes[1];
    p[6] = mac.bytes[2];
    p[7] = mac.bytes[3];
    p[8] = mac.bytes[4];
    p[9] = mac.bytes[5];
    PutU32LE(p + 12, 44);
    for (std::size_t i = 0; i < gains.size(); ++i)
        PutU32LE(p + 16 + 4 * i, static_cast<uint32_t>(gains[i]));
    for (std::size_t i = 0; i < crossPoints.size(); ++i)
        PutU32LE(p + 64 + 4 * i, static_cast<uint32_t>(crossPoints[i]));
    return report;
}
