#pragma once
// The preset (".tessapre"), locked preset (".tessalpre"), library
// (".tessalib") and output channel (".tessaopc") files of the Mirta family.
// Pure: records in and out of an archive, no device. Readers fill records
// the caller made (its defaults), which keep what no file holds, the
// dynamics' reference levels among it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/codec/DelayObj.h"
#include "core/codec/FilterObj.h"
#include "core/codec/GainObj.h"
#include "core/codec/LimiterObj.h"
#include "core/codec/LockedPresetPassword.h"
#include "devices/mirta/MirtaPresetHeader.h"
#include "devices/mirta/MirtaSettings.h"
#include "platform/CString.h"

class CXPArchive;

namespace MirtaPresetFiles {

// A full library is 942,508 bytes.
constexpr std::size_t kMaxFileSize = 4u * 1024u * 1024u;
constexpr int kSlots = 100;
constexpr int kVersion1Slots = 30;
constexpr uint32_t kLockedFileVersion = 1;
constexpr uint32_t kLibraryVersion = 2;
constexpr uint32_t kOutputChannelVersion = 2;
// No stored password text of either form comes near this.
constexpr std::size_t kMaxPasswordText = 256;

enum class EReadResult { Ok, UnknownVersion, Corrupt };

using UsedFlags = std::array<uint8_t, kSlots>;

// A typed or stored password overwritten, then emptied.
void WipeText(std::string& text);

// Header record, settings record.
void WritePreset(CXPArchive& ar, CMirtaPresetHeader& header, CMirtaSettings& settings);
// False when either record ran short or is of a version not read here.
bool ReadPreset(CXPArchive& ar, CMirtaPresetHeader& header, CMirtaSettings& settings);

// What stands between a locked file's version word and its header.
struct SLockedPassword {
    std::string text;

    // Wipes the stored text.
    ~SLockedPassword();
    // Our key text against its hash, else the older Base64 text byte for
    // byte; an empty stored or decoded password never matches.
    bool Matches(const std::string& utf8Password) const;
};

// File version 1, the string record, header, settings.
void WriteLockedPreset(CXPArchive& ar, const std::string& passwordText, CMirtaPresetHeader& header,
                       CMirtaSettings& settings);
// UnknownVersion for a file version other than 1, or a key text that is not
// bounded as CLockedPresetPassword::FromText wants.
EReadResult ReadLockedPreset(CXPArchive& ar, SLockedPassword& password, CMirtaPresetHeader& header,
                             CMirtaSettings& settings);

struct SSlotRecords {
    CMirtaPresetHeader* header;
    CMirtaSettings* settings;
};
using LibrarySlots = std::array<SSlotRecords, kSlots>;

// Library version 2, the 100 used flags, 100 pairs.
void WriteLibrary(CXPArchive& ar, const UsedFlags& used, const LibrarySlots& slots);
// Version 1 (30 pairs) or 2 (100 pairs) into the first slots; `pairs` takes
// how many.
EReadResult ReadLibrary(CXPArchive& ar, UsedFlags& used, const LibrarySlots& slots, int& pairs);

// A slot's byte other than 0 counts as used, in every pass alike.
inline bool IsUsed(const UsedFlags& used, int slot)
{
    return used[slot] != 0;
}

// One output's records in the file's order: gain, delay, limiter, EQ bands
// 0-15, high-pass, low-pass, and from version 2 the offset gain.
struct SOutputChannel {
    static constexpr int kFilters = CMirtaSettings::kOutputBands + 2;

    CGainObj gain;
    CDelayObj delay;
    CLimiterObj limiter;
    std::array<CFilterObj, kFilters> filters;
    CGainObj offsetGain;
    uint32_t version = kOutputChannelVersion;

    // Every record passes its object's own test.
    bool IsValid() const;
};

void WriteOutputChannel(CXPArchive& ar, SOutputChannel& channel);
// Corrupt also for a record out of its object's range.
EReadResult ReadOutputChannel(CXPArchive& ar, SOutputChannel& channel);

// The text after the last "." of the file's name, empty without one; the
// file kinds are told by it, case included.
CString FileExtension(const CString& path);

} // namespace MirtaPresetFiles
