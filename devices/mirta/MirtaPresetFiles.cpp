/*
 * Moves preset, locked preset, library and output channel records into an archive and back. The
 * header and settings pair is the common core: the locked file puts a version word and a password
 * text before it, and the library repeats it for each slot after its version word and used flags.
 * Readers stop at the first short or refused record, when earlier ones may already be replaced, so
 * a caller that must keep its data on failure passes spare records.
 */
#include "devices/mirta/MirtaPresetFiles.h"

#include <algorithm>
#include <filesystem>

#include "core/codec/SecureBytes.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/XPArchive.h"

namespace MirtaPresetFiles {

namespace {

// The key text, refused above the length a locked file may hold.
std::optional<CLockedPresetPassword> BoundedKey(const std::string& text)
{
    // The length is tested before parsing: 256 characters still pass, 257 do not.
    if (text.size() > kMaxPasswordText)
        return std::nullopt;
    return CLockedPresetPassword::FromText(text);
}

} // namespace

void WipeText(std::string& text)
{
    // The wipe has to come first, since clear() only drops the length and leaves the characters in
    // the buffer.
    SecureWipe(text.data(), text.size());
    text.clear();
}

void WritePreset(CXPArchive& ar, CMirtaPresetHeader& header, CMirtaSettings& settings)
{
    header.Serialize(ar);
    settings.Serialize(ar);
}

bool ReadPreset(CXPArchive& ar, CMirtaPresetHeader& header, CMirtaSettings& settings)
{
    // Settings are read only after a whole header; after a short one the archive would not stand
    // at their start.
    const bool whole = header.Serialize(ar) && settings.Serialize(ar);
    return whole && ar.IsGood();
}

SLockedPassword::~SLockedPassword()
{
    WipeText(text);
}

bool SLockedPassword::Matches(const std::string& utf8Password) const
{
    if (utf8Password.empty())
        return false;
    // The text itself tells which of the two stored forms it is, and each form has its own check.
    if (CLockedPresetPassword::IsText(text)) {
        std::optional<CLockedPresetPassword> key = BoundedKey(text);
        const bool matches = key && key->Verify(utf8Password);
        // The parsed key is a second copy of secret material, so it is wiped here; the text is
        // wiped by the destructor.
        if (key)
            SecureWipe(key->key.data(), key->key.size());
        return matches;
    }
    // Decoded only to learn whether anything is stored; the comparison below works on the text
    // itself.
    std::string stored = Base64Decode(text);
    const bool empty = stored.empty();
    WipeText(stored);
    return !empty && CLockedPresetPassword::VerifyBase64(utf8Password, text);
}

void WriteLockedPreset(CXPArchive& ar, const std::string& passwordText, CMirtaPresetHeader& header,
                       CMirtaSettings& settings)
{
    ar.WriteInt(kLockedFileVersion);
    // SerializeString takes a non-const string, for reading as well as writing, so a local copy is
    // passed and wiped afterwards.
    std::string text = passwordText;
    SerializeString(text, ar);
    WipeText(text);
    WritePreset(ar, header, settings);
}

EReadResult ReadLockedPreset(CXPArchive& ar, SLockedPassword& password, CMirtaPresetHeader& header,
                             CMirtaSettings& settings)
{
    uint32_t version = 0;
    if (!ar.ReadInt(version))
        return EReadResult::Corrupt;
    if (version != kLockedFileVersion)
        return EReadResult::UnknownVersion;
    if (!SerializeString(password.text, ar))
        return EReadResult::Corrupt;
    // Decided before the header is read, so a refused password text leaves header and settings
    // untouched.
    if (password.text.size() > kMaxPasswordText ||
        (CLockedPresetPassword::IsText(password.text) && !BoundedKey(password.text)))
        return EReadResult::UnknownVersion;
    return ReadPreset(ar, header, settings) ? EReadResult::Ok : EReadResult::Corrupt;
}

void WriteLibrary(CXPArchive& ar, const UsedFlags& used, const LibrarySlots& slots)
{
    ar.WriteInt(kLibraryVersion);
    ar.Write(used.data(), used.size());
    // Both pointers of each slot are dereferenced unchecked, so all 100 must be set, for used and
    // unused slots alike.
    for (const SSlotRecords& slot : slots)
        WritePreset(ar, *slot.header, *slot.settings);
}

EReadResult ReadLibrary(CXPArchive& ar, UsedFlags& used, const LibrarySlots& slots, int& pairs)
{
    uint32_t version = 0;
    if (!ar.ReadInt(version))
        return EReadResult::Corrupt;
    if (version != 1 && version != kLibraryVersion)
        return EReadResult::UnknownVersion;
    // Both versions carry 100 flags; after a version 1 file, slots 30-99 have flags from the file
    // but still the caller's records.
    pairs = version == 1 ? kVersion1Slots : kSlots;
    if (!ar.Read(used.data(), used.size()))
        return EReadResult::Corrupt;
    for (int s = 0; s < pairs; ++s)
        if (!ReadPreset(ar, *slots[s].header, *slots[s].settings))
            return EReadResult::Corrupt;
    return EReadResult::Ok;
}

bool SOutputChannel::IsValid() const
{
    return gain.IsValid() && delay.IsValid() && limiter.IsValid() && offsetGain.IsValid() &&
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
    channel.offsetGain.Serialize(ar);
}

EReadResult ReadOutputChannel(CXPArchive& ar, SOutputChannel& channel)
{
    if (!ar.ReadInt(channel.version))
        return EReadResult::Corrupt;
    if (channel.version != 1 && channel.version != kOutputChannelVersion)
        return EReadResult::UnknownVersion;
    bool whole = channel.gain.Serialize(ar) && channel.delay.Serialize(ar) && channel.limiter.Serialize(ar);
    // Once a record fails, the short circuit reads no further ones, though the loop runs on.
    for (CFilterObj& filter : channel.filters)
        whole = whole && filter.Serialize(ar);
    // A version 1 file leaves the caller's offset gain in place, and IsValid below tests that one
    // too.
    if (channel.version == kOutputChannelVersion)
        whole = whole && channel.offsetGain.Serialize(ar);
    return whole && ar.IsGood() && channel.IsValid() ? EReadResult::Ok : EReadResult::Corrupt;
}

CString FileExtension(const CString& path)
{
    // Cutting to the file name first keeps a dot in a folder name out: "a.b/mix" gives nothing,
    // "mix.v2.tessapre" gives "tessapre".
    const CString name = std::filesystem::path(path).filename().wstring();
    const std::size_t dot = name.rfind(L'.');
    return dot == CString::npos ? CString() : name.substr(dot + 1);
}

} // namespace MirtaPresetFiles
