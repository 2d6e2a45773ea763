/*
 * Keeps the 240 bytes that both header generations share and moves them between three forms: the
 * fields in memory, archive records and a flat device image. The record calls and the image calls
 * follow one field order, so a field that moves in one must move in the others. Link masks are
 * numbered per side, inputs from bit 0 and outputs again from bit 0, and the link test and the
 * default masks both rely on that. A recall copies the shared fields whole but takes names and
 * links side by side.
 */
#include "devices/proc4x8/PresetHeader4x8.h"

#include <cstring>

#include "core/codec/ByteOrder.h"
#include "core/codec/RecordFields.h"
#include "devices/shared/FixedText.h"

std::string CPresetHeader4x8::GetName() const
{
    return ReadFixedText(name.data(), kNameSize);
}

void CPresetHeader4x8::SetName(const std::string& text)
{
    WriteFixedText(name.data(), kNameSize, text);
}

std::string CPresetHeader4x8::GetChannelName(int channel) const
{
    return ReadChannelNameField(channelNames, channel);
}

void CPresetHeader4x8::SetChannelName(int channel, const std::string& text)
{
    // Any other channel number is ignored, so callers may pass one unchecked.
    if (channel >= 0 && channel < kChannelCount)
        WriteFixedText(channelNames[channel].data(), kChannelNameSize, text);
}

uint8_t CPresetHeader4x8::OwnLinkMask(int channel)
{
    // Channel 2 gives 0x04, and so does channel 6 (6 - 4 = bit 2): a mask means nothing without
    // knowing its channel's side.
    const int bit = channel < kInputCount ? channel : channel - kInputCount;
    return static_cast<uint8_t>(1u << bit);
}

void CPresetHeader4x8::SetDefaultLinkMasks()
{
    for (int channel = 0; channel < kChannelCount; ++channel)
        linkMasks[channel] = OwnLinkMask(channel);
}

// Only a's mask is read, so the answer is the same both ways only while the masks of a and b
// agree. For a = 5 and b = 7, bit 3 of linkMasks[5] decides.
bool CPresetHeader4x8::IsChannelLinked(int a, int b) const
{
    if (a >= 0 && a < kInputCount)
        return b >= 0 && b < kInputCount && (linkMasks[a] >> b & 1) != 0;
    if (a >= kInputCount && a < kChannelCount)
        return b >= kInputCount && b < kChannelCount && (linkMasks[a] >> (b - kInputCount) & 1) != 0;
    return false;
}

void CPresetHeader4x8::CopyCommonForRecall(const CPresetHeader4x8& source, uint32_t flags)
{
    name = source.name;
    sampleRate = source.sampleRate;
    reserved212 = source.reserved212;
    // The source's own flag word is copied whole; the sides are chosen below by the flags
    // argument, which may differ from it.
    recallFlags = source.recallFlags;
    firOptions = source.firOptions;
    reserved224 = source.reserved224;
    routingMode = source.routingMode;
    firMode = source.firMode;
    firMask = source.firMask;
    const bool inputs = (flags & RecallFlag::kSkipInputs) == 0;
    const bool outputs = (flags & RecallFlag::kSkipOutputs) == 0;
    for (int c = 0; c < kChannelCount; ++c) {
        if (c < kInputCount ? inputs : outputs) {
            channelNames[c] = source.channelNames[c];
            linkMasks[c] = source.linkMasks[c];
        }
    }
}

void CPresetHeader4x8::CommonFields(CRecordFields& io, CPresetHeader4x8& h)
{
    io.Bytes(h.name.data(), h.name.size());
    for (auto& channelName : h.channelNames)
        io.Bytes(channelName.data(), channelName.size());
    io.Int(h.sampleRate);
    io.Int(h.reserved212);
    io.Int(h.recallFlags);
    io.Int(h.firOptions);
    io.Byte(h.reserved224);
    io.Byte(h.routingMode);
    io.Byte(h.firMode);
    io.Byte(h.firMask);
}

void CPresetHeader4x8::LinkMaskFields(CRecordFields& io, CPresetHeader4x8& h)
{
    // Kept apart from the common fields because the version-1 record ends before the masks.
    io.Bytes(h.linkMasks.data(), h.linkMasks.size());
}

void CPresetHeader4x8::SaveCommonToImage(uint8_t* image) const
{
    std::memcpy(image, name.data(), kNameSize);
    // Twelve names of 12 bytes fill 64 to 207, which is why the sample rate starts at 208.
    for (int c = 0; c < kChannelCount; ++c)
        std::memcpy(image + 64 + c * kChannelNameSize, channelNames[c].data(), kChannelNameSize);
    PutU32LE(image + 208, sampleRate);
    PutU32LE(image + 212, reserved212);
    PutU32LE(image + 216, recallFlags);
    PutU32LE(image + 220, firOptions);
    image[224] = reserved224;
    image[225] = routingMode;
    image[226] = firMode;
    image[227] = firMask;
    std::memcpy(image + 228, linkMasks.data(), kChannelCount);
}

void CPresetHeader4x8::LoadCommonFromImage(const uint8_t* image)
{
    std::memcpy(name.data(), image, kNameSize);
    for (int c = 0; c < kChannelCount; ++c)
        std::memcpy(channelNames[c].data(), image + 64 + c * kChannelNameSize, kChannelNameSize);
    sampleRate = GetU32LE(image + 208);
    reserved212 = GetU32LE(image + 212);
    recallFlags = GetU32LE(image + 216);
    firOptions = GetU32LE(image + 220);
    reserved224 = image[224];
    routingMode = image[225];
    firMode = image[226];
    firMask = image[227];
    std::memcpy(linkMasks.data(), image + 228, kChannelCount);
}
