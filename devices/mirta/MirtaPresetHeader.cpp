#include "devices/mirta/MirtaPresetHeader.h"

#include "core/codec/FaultLog.h"
#include "core/codec/XPArchive.h"
#include "devices/shared/FixedText.h"

namespace {

bool Bytes(CXPArchive& ar, uint8_t* data, std::size_t size)
{
    if (ar.IsStoring()) {
        ar.Write(data, size);
        return true;
    }
    for (std::size_t k = 0; k < size; ++k)
        if (!ar.ReadByte(data[k]))
            return false;
    return true;
}

bool Word(CXPArchive& ar, uint32_t& value)
{
    if (ar.IsStoring()) {
        ar.WriteInt(value);
        return true;
    }
    return ar.ReadInt(value);
}

} // namespace

bool CMirtaPresetHeader::Fields(CXPArchive& ar)
{
    if (!Bytes(ar, name.data(), name.size()))
        return false;
    for (auto& channelName : channelNames)
        if (!Bytes(ar, channelName.data(), channelName.size()))
            return false;
    for (uint32_t* word : {&sampleRate, &reserved260, &recallFlags, &reserved268})
        if (!Word(ar, *word))
            return false;
    if (!Bytes(ar, modeBytes.data(), modeBytes.size()))
        return false;
    for (int c = 0; c < kChannels; ++c)
        if (!Bytes(ar, &linkMasks[c], 1) || !Bytes(ar, &secondMasks[c], 1) || !Bytes(ar, &thirdMasks[c], 1))
            return false;
    return Bytes(ar, tail.data(), tail.size());
}

bool CMirtaPresetHeader::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kVersion);
            Fields(ar);
            return ar.IsGood();
        }
        uint32_t version = 0;
        if (!ar.ReadInt(version) || version != kVersion)
            return false;
        CMirtaPresetHeader read(*this);
        if (!read.Fields(ar))
            return false;
        *this = read;
        return true;
    } catch (...) {
        ReportCodecFault("CMirtaPresetHeader::Serialize");
        return false;
    }
}

void CMirtaPresetHeader::CopyForRecall(const CMirtaPresetHeader& from, uint32_t flags)
{
    name = from.name;
    for (int c = 0; c < kChannels; ++c) {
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
    if (channel < 0 || channel >= kChannels)
        return;
    WriteFixedText(channelNames[channel].data(), kChannelNameSize, text);
}

void CMirtaPresetHeader::SetDefaultMasks()
{
    for (int c = 0; c < kChannels; ++c) {
        const auto own = static_cast<uint8_t>(1u << (c % kInputs));
        linkMasks[c] = own;
        secondMasks[c] = own;
        thirdMasks[c] = own;
    }
}
