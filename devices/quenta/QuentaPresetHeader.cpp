/*
 * Moves a preset header between its fields, a versioned archive record and a fixed 512-byte
 * little-endian image. The archive path uses one field list for both directions, so loading and
 * storing cannot fall out of step; the image path is a pair of mirrored functions that must be
 * changed together. Text passes through fixed-size, bounded fields.
 */
#include "devices/quenta/QuentaPresetHeader.h"

#include <cstring>

#include "core/codec/ByteOrder.h"
#include "core/codec/FaultLog.h"
#include "core/codec/RecordFields.h"
#include "core/codec/XPArchive.h"
#include "devices/shared/FixedText.h"

namespace {
// The three mask sets start at 276, 340 and 404, each 16 words of 4 bytes, and end at 468, where
// the reserved bytes begin.
constexpr std::size_t kMaskOffset = 276;
constexpr std::size_t kMaskSetSize = 64;
} // namespace

CQuentaPresetHeader::CQuentaPresetHeader()
{
    // The index counts from 0, the name from 1. The longest, "Output 16", takes 9 of the field's
    // 12 bytes.
    for (int i = 0; i < kOutputCount; ++i)
        SetOutputName(i, "Output " + std::to_string(i + 1));
    SetDefaultMasks();
}

// The order of these calls is the record's format: moving one makes existing records unreadable.
// The sum is 64 + 192 + 16 + 4 + 192 + 44 = 512 bytes, to which Serialize adds the version word.
void CQuentaPresetHeader::Fields(CRecordFields& io, CQuentaPresetHeader& header)
{
    io.Bytes(header.name.data(), header.name.size());
    for (auto& outputName : header.outputNames)
        io.Bytes(outputName.data(), outputName.size());
    io.Int(header.sampleRate);
    io.Int(header.reserved260);
    io.Int(header.recallFlags);
    io.Int(header.reserved268);
    io.Byte(header.reserved272);
    io.Byte(header.modeByte);
    io.Bytes(header.reserved274.data(), header.reserved274.size());
    // Interleaved by output here, while the image keeps each mask set in one run, so the two byte
    // layouts are not interchangeable.
    for (int i = 0; i < kOutputCount; ++i) {
        io.Int(header.linkMasks[i]);
        io.Int(header.secondMasks[i]);
        io.Int(header.thirdMasks[i]);
    }
    io.Bytes(header.reserved468.data(), header.reserved468.size());
}

bool CQuentaPresetHeader::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1u);
            CRecordFields io(ar);
            Fields(io, *this);
            return ar.IsGood();
        }
        uint32_t version = 0;
        if (!ar.ReadInt(version) || version != 1)
            return false;
        // Starts as a copy of this header and replaces it only after the last field was read, so a
        // short record leaves no mixture.
        CQuentaPresetHeader read = *this;
        CRecordFields io(ar);
        Fields(io, read);
        if (!io.IsWhole())
            return false;
        *this = read;
        return true;
    } catch (...) {
        // A throwing archive ends as a plain false. When storing, part of the record may already
        // have been written by then.
        ReportCodecFault("CQuentaPresetHeader::Serialize");
        return false;
    }
}

// The caller provides 512 writable bytes; nothing here checks it.
void CQuentaPresetHeader::SaveToImage(uint8_t* image) const
{
    std::memcpy(image, name.data(), kNameSize);
    for (int i = 0; i < kOutputCount; ++i)
        std::memcpy(image + kNameSize + i * kOutputNameSize, outputNames[i].data(), kOutputNameSize);
    PutU32LE(image + 256, static_cast<uint32_t>(sampleRate));
    PutU32LE(image + 260, static_cast<uint32_t>(reserved260));
    PutU32LE(image + 264, recallFlags);
    PutU32LE(image + 268, static_cast<uint32_t>(reserved268));
    image[272] = reserved272;
    image[273] = modeByte;
    image[274] = reserved274[0];
    image[275] = reserved274[1];
    // For output 3 the words land at 276 + 12 = 288, at 352 and at 416.
    for (int i = 0; i < kOutputCount; ++i) {
        PutU32LE(image + kMaskOffset + 4 * i, linkMasks[i]);
        PutU32LE(image + kMaskOffset + kMaskSetSize + 4 * i, secondMasks[i]);
        PutU32LE(image + kMaskOffset + 2 * kMaskSetSize + 4 * i, thirdMasks[i]);
    }
    std::memcpy(image + 468, reserved468.data(), kReservedSize);
}

void CQuentaPresetHeader::LoadFromImage(const uint8_t* image)
{
    std::memcpy(name.data(), image, kNameSize);
    for (int i = 0; i < kOutputCount; ++i)
        std::memcpy(outputNames[i].data(), image + kNameSize + i * kOutputNameSize, kOutputNameSize);
    sampleRate = static_cast<int32_t>(GetU32LE(image + 256));
    reserved260 = static_cast<int32_t>(GetU32LE(image + 260));
    recallFlags = GetU32LE(image + 264);
    reserved268 = static_cast<int32_t>(GetU32LE(image + 268));
    reserved272 = image[272];
    modeByte = image[273];
    reserved274 = {image[274], image[275]};
    for (int i = 0; i < kOutputCount; ++i) {
        linkMasks[i] = GetU32LE(image + kMaskOffset + 4 * i);
        secondMasks[i] = GetU32LE(image + kMaskOffset + kMaskSetSize + 4 * i);
        thirdMasks[i] = GetU32LE(image + kMaskOffset + 2 * kMaskSetSize + 4 * i);
    }
    std::memcpy(reserved468.data(), image + 468, kReservedSize);
}

void CQuentaPresetHeader::CopyForRecall(const CQuentaPresetHeader& source, uint32_t flags)
{
    name = source.name;
    // The leading :: reaches the free function that takes the flags; the member of the same name
    // hides it and would look at this header's own word.
    if (::RecallsOutputs(flags)) {
        outputNames = source.outputNames;
        linkMasks = source.linkMasks;
        secondMasks = source.secondMasks;
        thirdMasks = source.thirdMasks;
    }
    sampleRate = source.sampleRate;
    reserved260 = source.reserved260;
    recallFlags = source.recallFlags;
    reserved268 = source.reserved268;
    reserved272 = source.reserved272;
    modeByte = source.modeByte;
    reserved274 = source.reserved274;
    reserved468 = source.reserved468;
}

std::string CQuentaPresetHeader::GetName() const
{
    return ReadFixedText(name.data(), kNameSize);
}

void CQuentaPresetHeader::SetName(const std::string& text)
{
    WriteFixedText(name.data(), kNameSize, text);
}

std::string CQuentaPresetHeader::GetOutputName(int output) const
{
    return ReadChannelNameField(outputNames, output);
}

void CQuentaPresetHeader::SetOutputName(int output, const std::string& text)
{
    if (output < 0 || output >= kOutputCount)
        return;
    WriteFixedText(outputNames[output].data(), kOutputNameSize, text);
}

void CQuentaPresetHeader::SetDefaultMasks()
{
    for (int i = 0; i < kOutputCount; ++i) {
        // Bit i stands for output i, so output 5 gets 0x20 and a group reset of that output
        // touches no other.
        const uint32_t own = 1u << i;
        linkMasks[i] = own;
        secondMasks[i] = own;
        thirdMasks[i] = own;
    }
}
