/*
 * Holds a preset's header and moves it in two formats, a versioned archive record and a byte image
 * with fixed offsets. Serialize runs one field list in both directions, so saving and loading
 * cannot differ in order. SaveToImage and LoadFromImage carry no version word and depend on each
 * other's offsets, so a change to one needs the same change in the other.
 */
#include "devices/loma/LomaPresetHeader.h"

#include <cstring>

#include "core/codec/ByteOrder.h"
#include "core/codec/FaultLog.h"
#include "core/codec/RecordFields.h"
#include "core/codec/XPArchive.h"
#include "devices/shared/FixedText.h"

CLomaPresetHeader::CLomaPresetHeader()
{
    SetDefaultLinkMasks();
}

std::string CLomaPresetHeader::GetName() const
{
    return ReadFixedText(name.data(), kNameSize);
}

void CLomaPresetHeader::SetName(const std::string& text)
{
    WriteFixedText(name.data(), kNameSize, text);
}

std::string CLomaPresetHeader::GetChannelName(int slot) const
{
    return ReadChannelNameField(channelNames, slot);
}

void CLomaPresetHeader::SetChannelName(int slot, const std::string& text)
{
    // A slot out of range is ignored without a report.
    if (slot >= 0 && slot < kChannelSlots)
        WriteFixedText(channelNames[slot].data(), kChannelNameSize, text);
}

// Gives each slot a mask with only its own bit: slot 0 gets 1, slot 1 gets 2, slot 2 gets 4.
void CLomaPresetHeader::SetDefaultLinkMasks()
{
    for (int k = 0; k < kSideSlots; ++k) {
        inputLinkMasks[k] = static_cast<uint8_t>(1u << k);
        outputLinkMasks[k] = static_cast<uint8_t>(1u << k);
    }
}

bool CLomaPresetHeader::Serialize(CXPArchive& ar)
{
    try {
        uint32_t version = kVersion;
        if (ar.IsStoring()) {
            ar.WriteInt(version);
        } else if (!ar.ReadInt(version) || version < 1 || version > kVersion) {
            return false;
        }
        // Loading fills a copy, so a short or failing archive leaves the object as it was; storing
        // works on the object itself.
        CLomaPresetHeader read = *this;
        CLomaPresetHeader& h = ar.IsStoring() ? *this : read;
        CRecordFields io(ar);
        io.Bytes(h.name.data(), h.name.size());
        for (auto& slot : h.channelNames)
            io.Bytes(slot.data(), slot.size());
        io.Int(h.sampleRate);
        io.Int(h.deviceValueA);
        if (version >= 2) {
            io.Bytes(h.inputLinkMasks.data(), h.inputLinkMasks.size());
            io.Bytes(h.outputLinkMasks.data(), h.outputLinkMasks.size());
        } else {
            // Version 1 records hold no masks; without this, the ones already in the object would
            // pass into the loaded header.
            h.SetDefaultLinkMasks();
        }
        io.Int(h.recallFlags);
        io.Int(h.deviceValueB);
        io.Bytes(h.deviceBytes.data(), h.deviceBytes.size());
        if (ar.IsStoring())
            return ar.IsGood();
        if (!io.IsWhole())
            return false;
        *this = read;
        return true;
    } catch (...) {
        ReportCodecFault("CLomaPresetHeader::Serialize");
        return false;
    }
}

// The image needs room for 164 bytes plus deviceBytes. The channel names have the 96 bytes from 44
// up to 140, so neither their count nor their size can grow beyond that without moving the later
// offsets.
void CLomaPresetHeader::SaveToImage(uint8_t* image) const
{
    std::memcpy(image, name.data(), kNameSize);
    for (int s = 0; s < kChannelSlots; ++s)
        std::memcpy(image + 44 + s * kChannelNameSize, channelNames[s].data(), kChannelNameSize);
    PutU32LE(image + 140, static_cast<uint32_t>(sampleRate));
    PutU32LE(image + 144, static_cast<uint32_t>(deviceValueA));
    std::memcpy(image + 148, inputLinkMasks.data(), kSideSlots);
    std::memcpy(image + 152, outputLinkMasks.data(), kSideSlots);
    PutU32LE(image + 156, recallFlags);
    PutU32LE(image + 160, static_cast<uint32_t>(deviceValueB));
    std::memcpy(image + 164, deviceBytes.data(), deviceBytes.size());
}

void CLomaPresetHeader::LoadFromImage(const uint8_t* image)
{
    std::memcpy(name.data(), image, kNameSize);
    for (int s = 0; s < kChannelSlots; ++s)
        std::memcpy(channelNames[s].data(), image + 44 + s * kChannelNameSize, kChannelNameSize);
    // Signed values travel as unsigned little-endian words, so -1 is stored as FF FF FF FF and
    // comes back as -1.
    sampleRate = static_cast<int32_t>(GetU32LE(image + 140));
    deviceValueA = static_cast<int32_t>(GetU32LE(image + 144));
    std::memcpy(inputLinkMasks.data(), image + 148, kSideSlots);
    std::memcpy(outputLinkMasks.data(), image + 152, kSideSlots);
    recallFlags = GetU32LE(image + 156);
    deviceValueB = static_cast<int32_t>(GetU32LE(image + 160));
    std::memcpy(deviceBytes.data(), image + 164, deviceBytes.size());
}
