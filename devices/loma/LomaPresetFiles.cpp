/*
 * Turns presets, libraries, locked presets and single output channels into archive records and
 * back. Library and locked files wrap the same header and settings pair, which WritePreset and
 * ReadPreset handle, while an output channel has its own records. Those three wrappers start with
 * a version word that is checked before the rest is used. A locked file is read in two steps:
 * SLockedPassword::Read takes the password record and leaves the archive at the header, where
 * ReadPreset can go on.
 */
#include "devices/loma/LomaPresetFiles.h"

#include <algorithm>

#include "core/codec/SecureBytes.h"
#include "core/codec/XPArchive.h"

namespace LomaPresetFiles {

namespace {

void WriteBytesRecord(CXPArchive& ar, const uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    SerializeString(text, ar);
}

// A string record of exactly `size` bytes into `out`.
bool ReadBytesRecord(CXPArchive& ar, uint8_t* out, std::size_t size)
{
    std::string text;
    // The length is checked before the copy because out has room for size bytes only; on a
    // mismatch it stays untouched.
    if (!SerializeString(text, ar) || text.size() != size)
        return false;
    std::copy(text.begin(), text.end(), out);
    SecureWipe(text.data(), text.size());
    return true;
}

} // namespace

void WipeText(std::string& text)
{
    // Must come before clear(), after which size() is 0 and nothing would be overwritten.
    SecureWipe(text.data(), text.size());
    text.clear();
}

void WritePreset(CXPArchive& ar, CLomaPresetHeader& header, CLomaSettings& settings)
{
    header.Serialize(ar);
    settings.Serialize(ar);
}

bool ReadPreset(CXPArchive& ar, CLomaPresetHeader& header, CLomaSettings& settings)
{
    // Stops at the first failure. The header may already be replaced when the settings fail, so on
    // false use neither.
    return header.Serialize(ar) && settings.Serialize(ar) && ar.IsGood();
}

SLockedPassword::~SLockedPassword()
{
    WipeText(base64);
    SecureWipe(key.key.data(), key.key.size());
}

EReadResult SLockedPassword::Read(CXPArchive& ar)
{
    if (!ar.ReadInt(fileVersion))
        return EReadResult::Corrupt;
    if (fileVersion == kBase64LockedVersion) {
        if (!SerializeString(base64, ar))
            return EReadResult::Corrupt;
        return base64.size() <= kMaxBase64Size ? EReadResult::Ok : EReadResult::UnknownVersion;
    }
    if (fileVersion != kLockedVersion)
        return EReadResult::UnknownVersion;
    if (!ReadBytesRecord(ar, key.salt.data(), key.salt.size()) || !ar.ReadInt(key.iterations) ||
        !ReadBytesRecord(ar, key.key.data(), key.key.size()))
        return EReadResult::UnknownVersion;
    // The count comes from the file, so it is bounded before Verify can use it; both limits
    // themselves pass.
    if (key.iterations < CLockedPresetPassword::kMinIterations ||
        key.iterations > CLockedPresetPassword::kMaxIterations)
        return EReadResult::UnknownVersion;
    return EReadResult::Ok;
}

// Call it after Read has returned Ok, since fileVersion is already set when a later part is
// refused. A fresh object has version 0 and matches nothing.
bool SLockedPassword::Matches(const std::string& utf8Password) const
{
    if (fileVersion == kBase64LockedVersion)
        return CLockedPresetPassword::VerifyBase64(utf8Password, base64);
    return fileVersion == kLockedVersion && key.Verify(utf8Password);
}

void WriteLockedPreset(CXPArchive& ar, const CLockedPresetPassword& key, CLomaPresetHeader& header,
                       CLomaSettings& settings)
{
    ar.WriteInt(kLockedVersion);
    WriteBytesRecord(ar, key.salt.data(), key.salt.size());
    ar.WriteInt(key.iterations);
    WriteBytesRecord(ar, key.key.data(), key.key.size());
    WritePreset(ar, header, settings);
}

// Writes every slot, used or not, so all the header and settings pointers must be set.
void WriteLibrary(CXPArchive& ar, const UsedFlags& used, std::span<const SSlotRecords, kLibrarySlots> slots)
{
    ar.WriteInt(kLibraryVersion);
    ar.Write(used.data(), used.size());
    for (const SSlotRecords& slot : slots)
        WritePreset(ar, *slot.header, *slot.settings);
}

EReadResult ReadLibrary(CXPArchive& ar, UsedFlags& used, std::span<const SSlotRecords, kLibrarySlots> slots)
{
    uint32_t version = 0;
    if (!ar.ReadInt(version))
        return EReadResult::Corrupt;
    if (version != kLibraryVersion)
        return EReadResult::UnknownVersion;
    if (!ar.Read(used.data(), used.size()))
        return EReadResult::Corrupt;
    // Slots are filled as they are read: a failure at slot 3 leaves the flags and slots 0 to 2
    // already replaced.
    for (const SSlotRecords& slot : slots)
        if (!ReadPreset(ar, *slot.header, *slot.settings))
            return EReadResult::Corrupt;
    return EReadResult::Ok;
}

bool SOutputChannel::IsValid() const
{
    return gain.IsValid() && delay.IsValid() && limiter.IsValid() &&
           std::all_of(filters.begin(), filters.end(), [](const CFilterObj& f) { return f.IsValid(); });
}

void WriteOutputChannel(CXPArchive& ar, SOutputChannel& channel)
{
    ar.WriteInt(kOutputChannelVersion);
    channel.gain.Serialize(ar);
    channel.delay.Serialize(ar);
    channel.limiter.Serialize(ar);
    for (CFilterObj& filter : channel.filters)
        filter.Serialize(ar);
}

EReadResult ReadOutputChannel(CXPArchive& ar, SOutputChannel& channel)
{
    uint32_t version = 0;
    if (!ar.ReadInt(version))
        return EReadResult::Corrupt;
    if (version != kOutputChannelVersion)
        return EReadResult::UnknownVersion;
    bool whole = channel.gain.Serialize(ar) && channel.delay.Serialize(ar) && channel.limiter.Serialize(ar);
    for (CFilterObj& filter : channel.filters)
        whole = whole && filter.Serialize(ar);
    // Records that were read in full but fail their own test also count as Corrupt, and channel
    // then holds the refused values.
    return whole && ar.IsGood() && channel.IsValid() ? EReadResult::Ok : EReadResult::Corrupt;
}

} // namespace LomaPresetFiles
