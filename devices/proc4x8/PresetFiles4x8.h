#pragma once
// The preset, locked-preset and library files of the 4x8 processors, and the
// first-generation preset and library files they import. Pure: records in
// and out of an archive, no device. Readers fill records the caller made
// (its defaults), which keep what the file does not hold: the dynamics'
// reference levels, and the fields an older record version lacks.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/codec/LockedPresetPassword.h"
#include "core/codec/XPArchive.h"
#include "devices/proc4x8/KoraPresetHeader.h"
#include "devices/proc4x8/KoraSettings.h"
#include "devices/proc4x8/SelvaPresetHeader.h"
#include "devices/proc4x8/SelvaSettings.h"

namespace PresetFiles4x8 {

// A library of 100 slots with long FIR names stays far below this.
constexpr std::size_t kMaxFileSize = 64u * 1024u * 1024u;
constexpr int kSlots = 100;
constexpr int kVersion1Slots = 30;
constexpr int kKoraSlots = 30;
constexpr uint32_t kLockedFileVersion = 2;
constexpr uint32_t kLibraryVersion = 2;
constexpr uint32_t kKoraLibraryVersion = 1;

using UsedFlags = std::array<uint8_t, kSlots>;

// How far a file's reader got: a version it does not read is told apart
// from a stream that ran short or a record it refuses.
enum class EReadResult { Ok, UnknownVersion, Corrupt };

// The acknowledged steps of a slot's FIR upload: its coefficient chunks of
// 1024 bytes and its names message, as the upload sends them; 0 for FIR off.
uint32_t FirTransferSteps(uint8_t firMode, uint8_t firMask);

// Where a library's pair lands; both point at records the caller owns.
struct SSlotRecords {
    CSelvaPresetHeader* header;
    CSelvaSettings* settings;
};

// The password check of a locked preset file of version 2: the password
// itself is never stored.
struct SPasswordVerifier {
    static constexpr uint32_t kRecordVersion = 1;
    // Our identifier of PBKDF2-HMAC-SHA256.
    static constexpr uint32_t kPbkdf2HmacSha256 = 1;
    static constexpr uint32_t kSaltSize = 16;
    static constexpr uint32_t kDigestSize = 32;

    uint32_t hashId = kPbkdf2HmacSha256;
    uint32_t workFactor = 0;
    std::array<uint8_t, kSaltSize> salt{};
    std::array<uint8_t, kDigestSize> digest{};

    // A fresh salt; none when the system gives no random bytes.
    static std::optional<SPasswordVerifier> Create(const std::string& utf8Password);
    void Write(CXPArchive& ar) const;
    // False for a record this system does not know: another record version
    // or hash, a salt or digest of another size, a work factor out of
    // bounds. Nothing is allocated from the file's lengths.
    bool Read(CXPArchive& ar);
    // Constant-time.
    bool Matches(const std::string& utf8Password) const;
};

// What stands between a locked file's version word and its header.
struct SLockedPassword {
    uint32_t fileVersion = 0;
    std::string base64; // version 1
    SPasswordVerifier verifier; // version 2

    // Wipes the stored text.
    ~SLockedPassword();
    // The file version and the password record; false for a version other
    // than 1 up to `newestVersion` (at most 2) or a verifier this system
    // does not know.
    bool Read(CXPArchive& ar, uint32_t newestVersion = kLockedFileVersion);
    bool Matches(const std::string& utf8Password) const;
};

// Header record, settings record.
void WritePreset(CXPArchive& ar, CSelvaPresetHeader& header, CSelvaSettings& settings);
// Corrupt when the stream ran short; UnknownVersion, and nothing read after
// it, when a record is of a version this system does not read: a file from
// a later program is refused whole, never taken in part.
EReadResult ReadPreset(CXPArchive& ar, CSelvaPresetHeader& header, CSelvaSettings& settings);

// File version 2, the verifier, header, settings.
void WriteLockedPreset(CXPArchive& ar, const SPasswordVerifier& verifier, CSelvaPresetHeader& header,
                       CSelvaSettings& settings);

// File version 2, the 100 used flags, 100 pairs.
void WriteLibrary(CXPArchive& ar, const UsedFlags& used, const std::array<SSlotRecords, kSlots>& slots);
// Version 1 (30 pairs) or 2 (100 pairs) into the first slots; `pairs` takes
// how many. A pair's record of an unknown version refuses the file.
EReadResult ReadLibrary(CXPArchive& ar, UsedFlags& used, const std::array<SSlotRecords, kSlots>& slots, int& pairs);

// Header record (version 3), settings record (version 2).
void WriteKoraPreset(CXPArchive& ar, CKoraPresetHeader& header, CKoraSettings& settings);

// As ReadPreset.
EReadResult ReadKoraPreset(CXPArchive& ar, CKoraPresetHeader& header, CKoraSettings& settings);

// A first-generation library's version 1 and its 100 used flags; its 30
// pairs then follow as preset records.
EReadResult ReadKoraLibraryStart(CXPArchive& ar, UsedFlags& used);

// The 30 pairs of a first-generation library.
struct SKoraSlotRecords {
    CKoraPresetHeader* header;
    CKoraSettings* settings;
};
using KoraSlots = std::array<SKoraSlotRecords, kKoraSlots>;

// Version 1, the 100 used flags (1 or 0), the 30 pairs.
void WriteKoraLibrary(CXPArchive& ar, const UsedFlags& used, const KoraSlots& slots);

constexpr uint32_t kKoraLockedFileVersion = 1;
// Our text is about 80 characters, and the older form a short password's.
constexpr uint32_t kMaxPasswordText = 1024;

// The string record of a first-generation locked preset file: our salted
// text (CLockedPresetPassword::ToText), or the older Base64 of the password.
struct SKoraLockedPassword {
    std::string text;

    // Wipes the stored text.
    ~SKoraLockedPassword();
    // File version 1 and the string record. UnknownVersion for another file
    // or record version, a text beyond kMaxPasswordText (nothing allocated)
    // or one with our mark that does not read whole; Corrupt when short.
    EReadResult Read(CXPArchive& ar);
    // Constant-time. An empty password, or a stored text that decodes to
    // nothing, never matches.
    bool Matches(const std::string& utf8Password) const;
};

// File version 1, the password text, header, settings.
void WriteKoraLockedPreset(CXPArchive& ar, const CLockedPresetPassword& password, CKoraPresetHeader& header,
                           CKoraSettings& settings);

// Whether slot i of a library counts as used: any byte but 0.
inline bool IsUsed(const UsedFlags& used, int slot)
{
    return used[slot] != 0;
}

} // namespace PresetFiles4x8
