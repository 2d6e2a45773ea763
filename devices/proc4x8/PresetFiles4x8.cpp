/*
 * Reads and writes presets, password-locked presets and whole libraries for both processor
 * generations. A preset is a header record followed by a settings record; a locked file puts a
 * version and password data in front, a library a version and the used flags. The password data
 * has to be read first, which leaves the archive at the preset. EReadResult separates a short
 * stream (Corrupt) from a form that is not read (UnknownVersion).
 */
#include "devices/proc4x8/PresetFiles4x8.h"

#include <bit>

#include "core/codec/LockedPresetPassword.h"
#include "core/codec/SecureBytes.h"
#include "core/codec/TextHelpers.h"
#include "devices/proc4x8/FirCoefficients.h"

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

// Sizes are stored, but only the fixed ones are accepted, since the copies go into salt and digest
// without resizing them. Fields fill as they are read, so after false the verifier is to be
// discarded.
bool SPasswordVerifier::Read(CXPArchive& ar)
{
    uint32_t version = 0, saltSize = 0, digestSize = 0;
    // The work factor is bounded here because Matches hands it on as the iteration count, which
    // sets how long a check takes.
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
        SecureWipe(base64.data(), base64.size());
}

// Version 0 and versions above newestVersion give false: with newestVersion 1, a version 2 file
// stops at its first word. On success the archive stands at the preset's header.
bool SLockedPassword::Read(CXPArchive& ar, uint32_t newestVersion)
{
    if (!ar.ReadInt(fileVersion) || fileVersion > newestVersion)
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

namespace {

// A record refuses a version it does not read by taking its version word
// alone and changing nothing; any version it reads takes more or fails the
// stream.
template <class Record>
EReadResult ReadRecord(CXPArchive& ar, Record& record)
{
    const int64_t start = ar.GetPosition();
    const bool whole = record.Serialize(ar);
    // Tested first, as a stream that ends right after a known version word can also stand at start
    // + 4.
    if (!ar.IsGood())
        return EReadResult::Corrupt;
    // A record starting at 100 that refuses its version leaves the position at 104. One that
    // returns false after taking more counts as Ok here.
    return !whole && ar.GetPosition() == start + 4 ? EReadResult::UnknownVersion : EReadResult::Ok;
}

template <class Header, class Settings>
EReadResult ReadPresetRecords(CXPArchive& ar, Header& header, Settings& settings)
{
    const EReadResult result = ReadRecord(ar, header);
    // After a refused header the position is just past its version word, so the start of the
    // settings is unknown and they are not tried.
    return result == EReadResult::Ok ? ReadRecord(ar, settings) : result;
}

} // namespace

EReadResult ReadPreset(CXPArchive& ar, CSelvaPresetHeader& header, CSelvaSettings& settings)
{
    return ReadPresetRecords(ar, header, settings);
}

void WriteLockedPreset(CXPArchive& ar, const SPasswordVerifier& verifier, CSelvaPresetHeader& header,
                       CSelvaSettings& settings)
{
    ar.WriteInt(kLockedFileVersion);
    verifier.Write(ar);
    WritePreset(ar, header, settings);
}

// Unused slots are written too, so every slot needs both pointers set.
void WriteLibrary(CXPArchive& ar, const UsedFlags& used, const std::array<SSlotRecords, kSlots>& slots)
{
    ar.WriteInt(kLibraryVersion);
    for (uint8_t flag : used)
        ar.WriteByte(flag ? 1 : 0);
    for (const SSlotRecords& slot : slots)
        WritePreset(ar, *slot.header, *slot.settings);
}

// Both versions hold flags for all slots, but version 1 has only kVersion1Slots pairs, and later
// slots keep what they held. pairs is set before the records are read, so on a record failure it
// is the file's count, not the number read, and slots before the failing one are already
// overwritten.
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
        if (const EReadResult result = ReadPreset(ar, *slots[p].header, *slots[p].settings);
            result != EReadResult::Ok)
            return result;
    return EReadResult::Ok;
}

EReadResult ReadKoraPreset(CXPArchive& ar, CKoraPresetHeader& header, CKoraSettings& settings)
{
    return ReadPresetRecords(ar, header, settings);
}

void WriteKoraPreset(CXPArchive& ar, CKoraPresetHeader& header, CKoraSettings& settings)
{
    header.Serialize(ar);
    settings.Serialize(ar);
}

void WriteKoraLibrary(CXPArchive& ar, const UsedFlags& used, const KoraSlots& slots)
{
    ar.WriteInt(kKoraLibraryVersion);
    for (uint8_t flag : used)
        ar.WriteByte(flag ? 1 : 0);
    for (const SKoraSlotRecords& slot : slots)
        WriteKoraPreset(ar, *slot.header, *slot.settings);
}

SKoraLockedPassword::~SKoraLockedPassword()
{
    if (!text.empty())
        SecureWipe(text.data(), text.size());
}

EReadResult SKoraLockedPassword::Read(CXPArchive& ar)
{
    uint32_t fileVersion = 0, recordVersion = 0, length = 0;
    if (!ar.ReadInt(fileVersion))
        return EReadResult::Corrupt;
    if (fileVersion != kKoraLockedFileVersion)
        return EReadResult::UnknownVersion;
    // Takes apart by hand the string that WriteKoraLockedPreset stores through SerializeString, so
    // that the length is bounded before the bytes are read.
    if (!ar.ReadInt(recordVersion) || !ar.ReadInt(length))
        return EReadResult::Corrupt;
    if (recordVersion != 1 || length > kMaxPasswordText)
        return EReadResult::UnknownVersion;
    std::vector<uint8_t> bytes;
    if (!ar.ReadBytes(bytes, length))
        return EReadResult::Corrupt;
    text.assign(bytes.begin(), bytes.end());
    SecureWipe(bytes.data(), bytes.size());
    // Text recognised as the stored form that does not parse is refused here, rather than later as
    // a wrong password.
    if (CLockedPresetPassword::IsText(text) && !CLockedPresetPassword::FromText(text))
        return EReadResult::UnknownVersion;
    return EReadResult::Ok;
}

bool SKoraLockedPassword::Matches(const std::string& utf8Password) const
{
    if (utf8Password.empty())
        return false;
    if (CLockedPresetPassword::IsText(text)) {
        const auto stored = CLockedPresetPassword::FromText(text);
        return stored && stored->Verify(utf8Password);
    }
    // Decoded only to learn whether the text holds anything: one that decodes to nothing matches
    // no password. The decoded bytes are wiped at once.
    std::string decoded = Base64Decode(text);
    const bool empty = decoded.empty();
    SecureWipe(decoded.data(), decoded.size());
    return !empty && CLockedPresetPassword::VerifyBase64(utf8Password, text);
}

void WriteKoraLockedPreset(CXPArchive& ar, const CLockedPresetPassword& password, CKoraPresetHeader& header,
                           CKoraSettings& settings)
{
    ar.WriteInt(kKoraLockedFileVersion);
    std::string text = password.ToText();
    SerializeString(text, ar);
    WriteKoraPreset(ar, header, settings);
}

// Stops after the flags, with the archive at the first slot's header, from where ReadKoraPreset
// can take the slots one by one.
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

// One step per chunk for each output in the mask, plus one. Mask 0x05 with a mode of 4 chunks
// gives 2 * 4 + 1 = 9; mode 0 gives none, while an empty mask in another mode still gives 1.
uint32_t FirTransferSteps(uint8_t firMode, uint8_t firMask)
{
    if (firMode == 0)
        return 0;
    const uint32_t chunksPerOutput = CFirCoefficients::GetFirTapCount(firMode) / CFirCoefficients::kChunkTaps;
    return static_cast<uint32_t>(std::popcount(firMask)) * chunksPerOutput + 1;
}

} // namespace PresetFiles4x8
