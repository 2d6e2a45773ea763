/*
 * Writes and reads records made of a 16-byte prefix and a run of values; both parsers go through
 * ParseRecord and differ only in the bytes per value.
 */
#include "devices/shared/GainsReport.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"

std::vector<uint8_t> BuildGainsReport(int32_t modelCode, const CMacAddress& mac, std::span<const int32_t> levels)
{
    // The zero fill supplies bytes 10 and 11, which nothing below writes.
    std::vector<uint8_t> report(16 + 4 * levels.size(), 0);
    uint8_t* p = report.data();
    PutU32LE(p, static_cast<uint32_t>(modelCode));
    std::copy(mac.bytes.begin(), mac.bytes.end(), p + 4);
    PutU32LE(p + 12, static_cast<uint32_t>(levels.size()));
    for (std::size_t i = 0; i < levels.size(); ++i)
        PutU32LE(p + 16 + 4 * i, static_cast<uint32_t>(levels[i]));
    return report;
}

namespace {

constexpr std::size_t kReportPrefix = 16;

std::optional<SReceivedReport> ParseRecord(const uint8_t* payload, uint32_t length, std::size_t count,
                                           std::size_t valueSize)
{
    // The caller's count decides the size needed: eight values take 48 bytes as levels and 24 as
    // mutes. Longer payloads are accepted and the rest is ignored.
    if (!payload || length < kReportPrefix + count * valueSize)
        return std::nullopt;
    SReceivedReport out;
    out.modelCode = GetI32LE(payload);
    std::copy(payload + 4, payload + 10, out.mac.bytes.begin());
    out.values.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* at = payload + kReportPrefix + valueSize * i;
        // A single byte is widened without a sign, giving 0 to 255.
        out.values[i] = valueSize == 4 ? GetI32LE(at) : *at;
    }
    return out;
}

} // namespace

std::optional<SReceivedReport> ParseGainsReport(const uint8_t* payload, uint32_t length, std::size_t count)
{
    return ParseRecord(payload, length, count, 4);
}

std::optional<SReceivedReport> ParseMutesRecord(const uint8_t* payload, uint32_t length, std::size_t count)
{
    return ParseRecord(payload, length, count, 1);
}
