/*
 * Carries the preset header between its members, the versioned file record and the bare 512-byte
 * device image. One field list, Fields, serves both directions and both forms, so its order is the
 * layout, and a change there changes files and device frames together. Loading from an image works
 * on a copy that replaces the header only when every field was read.
 */
#include "devices/mirta/MirtaPresetHeader.h"

#include <cstring>

#include "core/codec/RecordFields.h"
#include "core/codec/VersionedRecord.h"
#include "core/codec/XPArchive.h"
#include "devices/shared/FixedText.h"

void CMirtaPresetHeader::Fields(CRecordFields& io, CMirtaPresetHeader& h)
{
    io.Bytes(h.name.data(), h.name.size());
    // Offsets add up as 64 name bytes, 192 of channel names to 256, four words to 272, mode bytes
    // to 276, 48 mask bytes to 324 and the tail to 512.
    for (auto& channelName : h.channelNames)
        io.Bytes(channelName.data(), channelName.size());
    io.Int(h.sampleRate);
    io.Int(h.reserved260);
    io.Int(h.recallFlags);
    io.Int(h.reserved268);
    io.Bytes(h.modeBytes.data(), h.modeBytes.size());
    for (int c = 0; c < kChannels; ++c) {
        io.Byte(h.linkMasks[c]);
        io.Byte(h.secondMasks[c]);
        io.Byte(h.thirdMasks[c]);
    }
    io.Bytes(h.tail.data(), h.tail.size());
}

bool CMirtaPresetHeader::Serialize(CXPArchive& ar)
{
    return SerializeVersionedRecord(ar, *this, Fields);
}

void CMirtaPresetHeader::CopyForRecall(const CMirtaPresetHeader& from, uint32_t flags)
{
    name = from.name;
    for (int c = 0; c < kChannels; ++c) {
        // The caller's flags decide, not those stored in the source header, which are merely
        // copied below.
        const bool take = c < kInputs ? ::RecallsInputs(flags) : ::RecallsOutputs(flags);
        if (!take)
            continue;
        channelNames[c] = from.channelNames[c];
        linkMasks[c] = from.linkMasks[c];
        secondMasks[c] = from.secondMasks[c];
        thirdMasks[c] = from.thirdMasks[c];
    }
    sampleRate = from.sampleRate;
    reserved260 = from.reserved260;
    recallFlags = from.recallFlags;
    reserved268 = from.reserved268;
    modeBytes = from.modeBytes;
    tail = from.tail;
}

void CMirtaPresetHeader::SaveToImage(uint8_t* image) const
{
    CXPArchive ar;
    CRecordFields io(ar);
    // Fields takes a non-const header because it also reads, so a const method has to hand it a
    // copy.
    CMirtaPresetHeader copy = *this;
    Fields(io, copy);
    // Behind the archive's version word.
    const auto bytes = ar.GetBytes(kImageSize, 4);
    std::memcpy(image, bytes.get(), kImageSize);
}

void CMirtaPresetHeader::LoadFromImage(const uint8_t* image)
{
    // The archive expects its own version word first, here 1 in little-endian order, with the
    // image behind it.
    std::array<uint8_t, 4 + kImageSize> stream{1, 0, 0, 0};
    std::memcpy(stream.data() + 4, image, kImageSize);
    CXPArchive ar(stream.data(), stream.size());
    CRecordFields io(ar);
    CMirtaPresetHeader read = *this;
    Fields(io, read);
    if (io.IsWhole())
        *this = read;
}

std::string CMirtaPresetHeader::GetName() const
{
    return ReadFixedText(name.data(), name.size());
}

void CMirtaPresetHeader::SetName(const std::string& text)
{
    WriteFixedText(name.data(), name.size(), text);
}

std::string CMirtaPresetHeader::GetChannelName(int channel) const
{
    return ReadChannelNameField(channelNames, channel);
}

void CMirtaPresetHeader::SetChannelName(int channel, const std::string& text)
{
    // An index outside 0-15 is ignored, as it would write past the name array.
    if (channel < 0 || channel >= kChannels)
        return;
    WriteFixedText(channelNames[channel].data(), kChannelNameSize, text);
}

void CMirtaPresetHeader::SetDefaultMasks()
{
    for (int c = 0; c < kChannels; ++c) {
        // The bit counts within the channel's side: channel 10, the third output, gets 1 << 2 =
        // 0x04, the same as channel 2.
        const auto own = static_cast<uint8_t>(1u << (c % kInputs));
        linkMasks[c] = own;
        secondMasks[c] = own;
        thirdMasks[c] = own;
    }
}
