#pragma once
// The library, preset, locked preset and output channel files of the Loma
// family as records in and out of an archive. Pure: no device. Readers fill
// records the caller made (its defaults), which keep what no file holds,
// the dynamics' reference levels among it.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/codec/DelayObj.h"
#include "core/codec/FilterObj.h"
#include "core/codec/GainObj.h"
#include "core/codec/LimiterObj.h"
#include "core/codec/LockedPresetPassword.h"
#include "devices/loma/LomaPresetHeader.h"
#include "devices/loma/LomaSettings.h"

class CXPArchive;

namespace LomaPresetFiles {

// A full library is under 80 kB.
constexpr std::size_t kMaxFileSize = 4u * 1024u * 1024u;
constexpr uint32_t kLibraryVersion = 1;
constexpr int kFlagBytes = 50;
constexpr int kLibrarySlots = 25;
constexpr uint32_t kLockedVersion = 2;
constexpr uint32_t kBase64LockedVersion = 1;
constexpr std::size_t kMaxBase64Size = 256;
constexpr uint32_t kOutputChannelVersion = 1;

enum class EReadResult { Ok, UnknownVersion, Corrupt };

// A typed or stored password overwritten, then emptied.
void WipeText(std::string& text);

using UsedFlags = std::array<uint8_t, kFlagBytes>;

struct SSlotRecords {
    CLomaPresetHeader* header;
    CLomaSettings* settings;
};

// Header record, settings record.
void WritePreset(CXPArchive& ar, CLomaPresetHeader& header, CLomaSettings& settings);
// False when either record ran short or is of a version not read here.
bool ReadPreset(CXPArchive& ar, CLomaPresetHeader& header, CLomaSettings& settings);

// What stands between a locked file's version word and its header.
struct SLockedPassword {
    uint32_t fileVersion = 0;
    std::string base64;         // version 1
    CLockedPresetPassword key;  // version 2

    // Wipes the stored text and key.
    ~SLockedPassword();
    // The file version and its password record, bounded before use: a salt
    // of 16 bytes, a count within the helper's range and a key of 32, or a
    // text of at most 256 bytes. UnknownVersion for anything else.
    EReadResult Read(CXPArchive& ar);
    bool Matches(const std::string& utf8Password) const;
};

// Version 2, the salt, the count and the key, header, settings.
void WriteLockedPreset(CXPArchive& ar, const CLockedPresetPassword& key, CLomaPresetHeader& header,
                       CLomaSettings& settings);

// Version 1, the 50 flags, the pairs of slots 0-24.
void WriteLibrary(CXPArchive& ar, const UsedFlags& used, std::span<const SSlotRecords, kLibrarySlots> slots);
EReadResult ReadLibrary(CXPArchive& ar, UsedFlags& used, std::span<const SSlotRecords, kLibrarySlots> slots);

// A slot's byte other than 0, as the device's own flags.
inline bool IsUsed(const UsedFlags& used, int slot)
{
    return used[slot] != 0;
}

// One output's records in the file's order: gain, delay, limiter, EQ bands
// 0-7, high-pass, low-pass. No name.
struct SOutputChannel {
    static constexpr int kFilters = CLomaSettings::kOutputBands + 2;

    CGainObj gain;
    CDelayObj delay;
    CLimiterObj limiter;
    std::array<CFilterObj, kFilters> filters;

    // Every record passes its object's own test.
    bool IsValid() const;
};

void WriteOutputChannel(CXPArchive& ar, SOutputChannel& channel);
EReadResult ReadOutputChannel(CXPArchive& ar, SOutputChannel& channel);

} // namespace LomaPresetFiles
