/*
 * Converts timed presets between item data and wire records, one whole preset at a time or the
 * enable words of the ten together. The single preset goes through the remote record reader and
 * writer it shares its entry format with, while the enables are plain little-endian words.
 */
#include "devices/ivra/IvraTimedPresetFrames.h"

#include "core/codec/ByteOrder.h"
#include "devices/remotes/RemotePageBodies.h"

std::vector<uint8_t> BuildIvraTimedPreset(uint32_t index, const CIvraTimedPresetRecallItemData& preset)
{
    CRemoteRecordOut out;
    out.U32(index);
    out.Raw(preset.schedule.data(), preset.schedule.size());
    out.Name(preset.name);
    WritePresetBody(out, preset.entries);
    return std::move(out.Bytes());
}

std::vector<uint8_t> BuildIvraTimedPresetEnables(const std::array<CIvraTimedPresetRecallItemData, 10>& presets)
{
    std::vector<uint8_t> out(4 + 4 * presets.size());
    PutU32LE(out.data(), static_cast<uint32_t>(presets.size()));
    // Schedule byte 0 is widened to a word of its own, so ten presets take 4 + 40 bytes.
    for (std::size_t i = 0; i < presets.size(); ++i)
        PutU32LE(out.data() + 4 + 4 * i, presets[i].schedule[0]);
    return out;
}

std::optional<SIvraTimedPresetReply> DecodeIvraTimedPreset(const uint8_t* payload, uint32_t length)
{
    if (!payload)
        return std::nullopt;
    CRemoteRecordIn in(payload, length, 0);
    SIvraTimedPresetReply reply;
    reply.index = in.U32();
    in.Raw(reply.preset.schedule.data(), reply.preset.schedule.size());
    reply.preset.name = in.Name();
    // The header reads are judged together, and the entries are read only once the header and
    // index hold. A failure drops the half-filled reply, so the caller never sees part of a
    // preset.
    if (!in.Good() || reply.index >= kIvraTimedPresets || !ReadPresetBody(in, reply.preset.entries))
        return std::nullopt;
    return reply;
}

std::optional<std::vector<uint32_t>> DecodeIvraTimedPresetEnables(const uint8_t* payload, uint32_t length)
{
    if (!payload || length < 4)
        return std::nullopt;
    const uint32_t count = GetU32LE(payload);
    if (count > kIvraTimedPresets || uint64_t{count} * 4 > length - 4)
        return std::nullopt;
    std::vector<uint32_t> values(count);
    for (uint32_t i = 0; i < count; ++i)
        values[i] = GetU32LE(payload + 4 + 4 * i);
    return values;
}
