/*
 * Reads and writes presets and whole libraries, and reads password-locked presets, through a
 * CXPArchive in a fixed order that readers and writers must share. WritePreset and ReadPreset
 * handle the pair of header and settings on which the larger formats build. The locked and library
 * readers check the version before the contents. Readers fill the caller's objects as they go, so
 * after a failure those may be partly overwritten.
 */
#include "devices/quenta/QuentaPresetFiles.h"

#include <filesystem>
#include <vector>

#include "core/codec/LockedPresetPassword.h"
#include "core/codec/SecureBytes.h"

namespace QuentaPresetFiles {

CString FileExtension(const CString& path)
{
    // A name without a dot is returned whole, and only the last dot counts: "a.b.c" gives "c".
    const CString name = std::filesystem::path(path).filename().wstring();
    const std::size_t dot = name.rfind(L'.');
    return dot == CString::npos ? name : name.substr(dot + 1);
}

void WritePreset(CXPArchive& ar, CQuentaPresetHeader& header, CQuentaSettings& settings)
{
    header.Serialize(ar);
    settings.Serialize(ar);
}

EReadResult ReadPreset(CXPArchive& ar, CQuentaPresetHeader& header, CQuentaSettings& settings)
{
    const bool whole = header.Serialize(ar) && settings.Serialize(ar);
    return whole && ar.IsGood() ? EReadResult::Ok : EReadResult::Corrupt;
}

SLockedPassword::~SLockedPassword()
{
    if (!base64.empty())
        SecureWipe(base64.data(), base64.size());
}

bool SLockedPassword::Matches(const std::string& utf8Password) const
{
    return CLockedPresetPassword::VerifyBase64(utf8Password, base64);
}

namespace {

bool ReadPasswordRecord(CXPArchive& ar, std::string& base64)
{
    uint32_t version = 0;
    uint32_t length = 0;
    if (!ar.ReadInt(version) || version != kPasswordRecordVersion || !ar.ReadInt(length) ||
        length > kMaxPasswordLength)
        return false;
    std::vector<uint8_t> bytes;
    if (!ar.ReadBytes(bytes, length))
        return false;
    base64.assign(bytes.begin(), bytes.end());
    // The temporary copy is wiped once the caller's string holds the text.
    SecureWipe(bytes.data(), bytes.size());
    return true;
}

} // namespace

EReadResult ReadLockedPreset(CXPArchive& ar, SLockedPassword& password, CQuentaPresetHeader& header,
                             CQuentaSettings& settings)
{
    uint32_t version = 0;
    if (!ar.ReadInt(version))
        return EReadResult::Corrupt;
    if (version != kLockedFileVersion)
        return EReadResult::UnknownVersion;
    // The password is filled before the preset is read, so it stays set if the preset turns out
    // corrupt.
    if (!ReadPasswordRecord(ar, password.base64))
        return EReadResult::Corrupt;
    return ReadPreset(ar, header, settings);
}

void WriteLibrary(CXPArchive& ar, const UsedFlags& used, std::span<CQuentaPresetHeader, kLibrarySlots> headers,
                  std::span<CQuentaSettings, kLibrarySlots> settings)
{
    ar.WriteInt(kLibraryVersion);
    ar.Write(used.data(), used.size());
    // Unused slots are written as well, so the layout doesn't depend on the flags and ReadLibrary
    // can read every slot in order.
    for (int p = 0; p < kLibrarySlots; ++p)
        WritePreset(ar, headers[p], settings[p]);
}

EReadResult ReadLibrary(CXPArchive& ar, UsedFlags& used, std::span<CQuentaPresetHeader, kLibrarySlots> headers,
                        std::span<CQuentaSettings, kLibrarySlots> settings)
{
    uint32_t version = 0;
    if (!ar.ReadInt(version))
        return EReadResult::Corrupt;
    if (version != kLibraryVersion)
        return EReadResult::UnknownVersion;
    for (uint8_t& flag : used)
        if (!ar.ReadByte(flag))
            return EReadResult::Corrupt;
    for (int p = 0; p < kLibrarySlots; ++p)
        if (ReadPreset(ar, headers[p], settings[p]) != EReadResult::Ok)
            return EReadResult::Corrupt;
    return EReadResult::Ok;
}

} // namespace QuentaPresetFiles
