#include "devices/proc4x8/PresetFiles4x8.h"

#include <bit>

#include <openssl/crypto.h>

#include "core/codec/LockedPresetPassword.h"

namespace PresetFiles4x8 {

std::optional<SPasswordVerifier> SPasswordVerifier::Create(const std::string& utf8Password)
{
    const auto stored = CLockedPresetPassword::Create(utf8Password);
    if (!stored)
        return std::nullopt;
    SPasswordVerifier verifier;
    verifier.workFactor = stored->iterations;
    verifier.salt = stored->salt;
    verifier.digest = stored->key;
    return verifier;
}

void SPasswordVerifier::Write(CXPArchive& ar) const
{
    ar.WriteInt(kRecordVersion);
    ar.WriteInt(hashId);
    ar.WriteInt(workFactor);
    ar.WriteInt(kSaltSize);
    ar.Write(salt.data(), salt.size());
    ar.WriteInt(kDigestSize);
    ar.Write(digest.data(), digest.size());
}

bool SPasswordVerifier::Read(CXPArchive& ar)
{
    uint32_t version = 0, saltSize = 0, digestSize = 0;
    if (!ar.ReadInt(version) || version != kRecordVersion || !ar.ReadInt(hashId) || hashId != kPbkdf2HmacSha256 ||
        !ar.ReadInt(workFactor) || workFactor < CLockedPresetPassword::kMinIterations ||
        workFactor > CLockedPresetPassword::kMaxIterations || !ar.ReadInt(saltSize) || saltSize != kSaltSize)
        return false;
    std::vector<uint8_t> bytes;
    if (!ar.ReadBytes(bytes, kSaltSize))
        return false;
    std::copy(bytes.begin(), bytes.end(), salt.begin());
    if (!ar.ReadInt(digestSize) || digestSize != kDigestSize || !ar.ReadBytes(bytes, kDigestSize))
        return false;
    std::copy(bytes.begin(), bytes.end(), digest.begin());
    return true;
}

bool SPasswordVerifier::Matches(const std::string& utf8Password) const
{
    CLockedPresetPassword stored;
    stored.salt = salt;
    stored.iterations = workFactor;
    stored.key = digest;
    return hashId == kPbkdf2HmacSha256 && stored.Verify(utf8Password);
}

SLockedPassword::~SLockedPassword()
{
    if (!base64.empty())
        OPENSSL_cleanse(base64.data(), base64.size());
}

bool SLockedPassword::Read(CXPArchive& ar)
{
    if (!ar.ReadInt(fileVersion))
        return false;
    if (fileVersion == 1)
        return SerializeString(base64, ar);
    if (fileVersion == 2)
        return verifier.Read(ar);
    return false;
}

bool SLockedPassword::Matches(const std::string& utf8Password) const
{
    if (fileVersion == 1)
        return CLockedPresetPassword::VerifyBase64(utf8Password, base64);
    return fileVersion == 2 && verifier.Matches(utf8Password);
}

void WritePreset(CXPArchive& ar, CSelvaPresetHeader& header, CSelvaSettings& settings)
{
    header.Serialize(ar);
    settings.Serialize(ar);
}

bool ReadPreset(CXPArchive& ar, CSelvaPresetHeader& header, CSelvaSettings& settings)
{
    // A record of an unknown version keeps what it held and reading goes on.
    header.Serialize(ar);
    settings.Serialize(ar);
    return ar.IsGood();
}

void WriteLockedPreset(CXPArchive& ar, const SPasswordVerifier& verifier, CSelvaPresetHeader& header,
                       CSelvaSettings& settings)
{
    ar.WriteInt(kLockedFileVersion);
    verifier.Write(ar);
    WritePreset(ar, header, settings);
}

void WriteLibrary(CXPArchive& ar, const UsedFlags& used, const std::array<SSlotRecords, kSlots>& slots)
{
    ar.WriteInt(kLibraryVersion);
    for (uint8_t flag : used)
        ar.WriteByte(flag ? 1 : 0);
    for (const SSlotRecords& slot : slots)
        WritePreset(ar, *slot.header, *slot.settings);
}

EReadResult ReadLibrary(CXPArchive& ar, UsedFlags& used, const std::array<SSlotRecords, kSlots>& slots, int& pairs)
{
    uint32_t version = 0;
    if (!ar.ReadInt(version))
        return EReadResult::Corrupt;
    if (version != 1 && version != 2)
        return EReadResult::UnknownVersion;
    for (uint8_t& flag : used)
        if (!ar.ReadByte(flag))
            return EReadResult::Corrupt;
    pairs = version == 2 ? kSlots : kVersion1Slots;
    for (int p = 0; p < pairs; ++p)
        if (!ReadPreset(ar, *slots[p].header, *slots[p].settings))
            return EReadResult::Corrupt;
    return EReadResult::Ok;
}

bool ReadKoraPreset(CXPArchive& ar, CKoraPresetHeader& header, CKoraSettings& settings)
{
    header.Serialize(ar);
    settings.Serialize(ar);
    return ar.IsGood();
}

EReadResult ReadKoraLibraryStart(CXPArchive& ar, UsedFlags& used)
{
    uint32_t version = 0;
    if (!ar.ReadInt(version))
        return EReadResult::Corrupt;
    if (version != kKoraLibraryVersion)
        return EReadResult::UnknownVersion;
    for (uint8_t& flag : used)
        if (!ar.ReadByte(flag))
            return EReadResult::Corrupt;
    return EReadResult::Ok;
}

uint32_t FirTransferSteps(uint8_t firMode, uint8_t firMask)
{
    static constexpr uint32_t kTaps[] = {0, 256, 512, 1024};
    if (firMode < 1 || firMode > 3)
        return 0;
    const auto outputs = static_cast<uint32_t>(std::popcount(firMask));
    return outputs * kTaps[firMode] * 4 / 1024 + 1;
}

} // namespace PresetFiles4x8
