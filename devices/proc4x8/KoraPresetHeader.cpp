/*
 * Stores and loads a first-generation preset header, as a versioned archive record or as a raw
 * 256-byte image. The base class handles the shared part and this class adds the last 16 bytes.
 * Loading from an archive can fail and then changes nothing.
 */
#include "devices/proc4x8/KoraPresetHeader.h"

#include <cstring>

#include "core/codec/FaultLog.h"
#include "core/codec/RecordFields.h"
#include "core/codec/XPArchive.h"

bool CKoraPresetHeader::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kVersion);
            CRecordFields io(ar);
            CommonFields(io, *this);
            LinkMaskFields(io, *this);
            io.Bytes(reserved240.data(), reserved240.size());
            return ar.IsGood();
        }
        uint32_t version = 0;
        if (!ar.ReadInt(version) || version < 1 || version > kVersion)
            return false;
        // Starts from the current values, so bytes that version 1 lacks keep what this header
        // held.
        CKoraPresetHeader read = *this;
        CRecordFields io(ar);
        CommonFields(io, read);
        if (version >= 2) {
            LinkMaskFields(io, read);
            io.Bytes(read.reserved240.data(), read.reserved240.size());
        } else {
            read.SetDefaultLinkMasks();
        }
        if (!io.IsWhole())
            return false;
        *this = read;
        return true;
    } catch (...) {
        ReportCodecFault("CKoraPresetHeader::Serialize");
        return false;
    }
}

void CKoraPresetHeader::CopyForRecall(const CKoraPresetHeader& source, uint32_t flags)
{
    CopyCommonForRecall(source, flags);
    // Copied whatever the flags say; they affect just the shared part.
    reserved240 = source.reserved240;
}

void CKoraPresetHeader::SaveToImage(uint8_t* image) const
{
    SaveCommonToImage(image);
    // The image must have room for 256 bytes, as these fill 240 to 255.
    std::memcpy(image + 240, reserved240.data(), reserved240.size());
}

void CKoraPresetHeader::LoadFromImage(const uint8_t* image)
{
    LoadCommonFromImage(image);
    std::memcpy(reserved240.data(), image + 240, reserved240.size());
}
