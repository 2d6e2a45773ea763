#pragma once
// The preset (".quentapre"), locked preset (".quentalpre") and library
// (".quentalib") files of the Quenta family. Pure: records in and out of an
// archive, no device. Readers fill records the caller made (its defaults)
// and say whether the file was read whole; only the caller's validity test
// then decides whether the device takes it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/codec/XPArchive.h"
#include "platform/CString.h"
#include "devices/quenta/QuentaPresetHeader.h"
#include "devices/quenta/QuentaSettings.h"

namespace QuentaPresetFiles {

// A library of 30 slots is 390,108 bytes.
constexpr std::size_t kMaxFileSize = 1024u * 1024u;
constexpr int kLibrarySlots = 30;
constexpr int kUsedFlags = 100;
constexpr uint32_t kLockedFileVersion = 1;
constexpr uint32_t kLibraryVersion = 1;
constexpr uint32_t kPasswordRecordVersion = 1;
// No password's Base64 text in such a file comes near this.
constexpr uint32_t kMaxPasswordLength = 256;

using UsedFlags = std::array<uint8_t, kUsedFlags>;

enum class EReadResult { Ok, UnknownVersion, Corrupt };

// Header record, settings record.
void WritePreset(CXPArchive& ar, CQuentaPresetHeader& header, CQuentaSettings& settings);
// Corrupt unless both records were read whole.
EReadResult ReadPreset(CXPArchive& ar, CQuentaPresetHeader& header, CQuentaSettings& settings);

// The password record of a locked file: the Base64 text of the password.
struct SLockedPassword {
    std::string base64;

    // Wipes the stored text.
    ~SLockedPassword();
    // Constant-time.
    bool Matches(const std::string& utf8Password) const;
};

// File version (only 1 is read: UnknownVersion for any other), the password
// record, header, settings.
EReadResult ReadLockedPreset(CXPArchive& ar, SLockedPassword& password, CQuentaPresetHeader& header,
                             CQuentaSettings& settings);

// File version 1, the 100 used flags, the 30 slots' records.
void WriteLibrary(CXPArchive& ar, const UsedFlags& used, std::span<CQuentaPresetHeader, kLibrarySlots> headers,
                  std::span<CQuentaSettings, kLibrarySlots> settings);
// UnknownVersion for a file version other than 1.
EReadResult ReadLibrary(CXPArchive& ar, UsedFlags& used, std::span<CQuentaPresetHeader, kLibrarySlots> headers,
                        std::span<CQuentaSettings, kLibrarySlots> settings);

// The text after the last "." of the file's name, the whole name without
// one; the file kinds are told by it, case included.
CString FileExtension(const CString& path);

// Slot i of a library counts as used: any byte but 0.
inline bool IsUsed(const UsedFlags& used, int slot)
{
    return used[slot] != 0;
}

} // namespace QuentaPresetFiles
