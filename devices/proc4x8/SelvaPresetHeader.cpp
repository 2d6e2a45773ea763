/*
 * Carries a preset header to and from two layouts, a versioned archive record and a fixed byte
 * image, and copies it on recall. The base class handles the common fields, and the FIR delays are
 * added here, low byte first in both layouts.
 */
#include "devices/proc4x8/SelvaPresetHeader.h"

#include "core/codec/ByteOrder.h"
#include "core/codec/FaultLog.h"
#include "core/codec/RecordFields.h"
#include "core/codec/XPArchive.h"

namespace {

// Little-endian, as two single bytes.
void U16Field(CRecordFields& io, uint16_t& value)
{
    // Serves both directions: storing writes the two bytes and rebuilds the same value, while
    // loading replaces them first. 0x0102 travels as 0x02, 0x01.
    uint8_t low = static_cast<uint8_t>(value);
    uint8_t high = static_cast<uint8_t>(value >> 8);
    io.Byte(low);
    io.Byte(high);
    value = static_cast<uint16_t>(low | (high << 8));
}

} // namespace

void CSelvaPresetHeader::ClearFir()
{
    firOptions = 0;
    firMode = 0;
    firMask = 0;
    firDelays.fill(0);
}

bool CSelvaPresetHeader::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kVersion);
            CRecordFields io(ar);
            CommonFields(io, *this);
            LinkMaskFields(io, *this);
            for (uint16_t& delay : firDelays)
                U16Field(io, delay);
            return ar.IsGood();
        }
        uint32_t version = 0;
        if (!ar.ReadInt(version) || version < 1 || version > kVersion)
            return false;
        CSelvaPresetHeader read = *this;
        CRecordFields io(ar);
        CommonFields(io, read);
        // Version 1 has neither link masks nor delays after the common fields.
        if (version >= 2) {
            LinkMaskFields(io, read);
            for (uint16_t& delay : read.firDelays)
                U16Field(io, delay);
        } else {
            read.SetDefaultLinkMasks();
        }
        if (!io.IsWhole())
            return false;
        // Versions 2 and 3 do hold delay bytes, which must be read to get past them, so the
        // clearing comes after the reading.
        if (version < 4)
            read.ClearFir();
        *this = read;
        return true;
    } catch (...) {
        ReportCodecFault("CSelvaPresetHeader::Serialize");
        return false;
    }
}

void CSelvaPresetHeader::SaveToImage(uint8_t* image) const
{
    SaveCommonToImage(image);
    for (int j = 0; j < kOutputCount; ++j) {
        // Output j takes bytes 240 + 2j and 241 + 2j; the last output ends at byte 255, the end of
        // the image.
        image[240 + 2 * j] = static_cast<uint8_t>(firDelays[j]);
        image[241 + 2 * j] = static_cast<uint8_t>(firDelays[j] >> 8);
    }
}

void CSelvaPresetHeader::LoadFromImage(const uint8_t* image)
{
    LoadCommonFromImage(image);
    for (int j = 0; j < kOutputCount; ++j)
        firDelays[j] = static_cast<uint16_t>(image[240 + 2 * j] | (image[241 + 2 * j] << 8));
}

void CSelvaPresetHeader::CopyForRecall(const CSelvaPresetHeader& source, uint32_t flags)
{
    CopyCommonForRecall(source, flags);
    // The delays are taken whatever the flags say.
    firDelays = source.firDelays;
}
