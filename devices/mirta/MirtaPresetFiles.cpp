#include "devices/mirta/MirtaPresetFiles.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include <openssl/crypto.h>

#include "core/codec/TextHelpers.h"
#include "core/codec/XPArchive.h"

namespace MirtaPresetFiles {

namespace {

constexpr std::string_view kKeyMark = "$pbkdf2-sha256$";

void WipeBytes(void* data, std::size_t size)
{
    if (size != 0)
        OPENSSL_cleanse(data, size);
}

template <std::size_t N>
bool DecodeExactly(std::string_view text, std::array<uint8_t, N>& out)
{
    std::string decoded = Base64Decode(std::string(text));
    // Base64Decode stops at the first stray character: what it took must be all.
    const bool whole = decoded.size() == N && Base64Encode(decoded) == text;
    if (whole)
        std::copy(decoded.begin(), decoded.end(), out.begin());
    WipeText(decoded);
    return whole;
}

} // namespace

void WipeText(std::string& text)
{
    WipeBytes(text.data(), text.size());
    text.clear();
}

void WritePreset(CXPArchive& ar, CMirtaPresetHeader& header, CMirtaSettings& settings)
{
    header.Serialize(ar);
    settings.Serialize(ar);
}

bool ReadPreset(CXPArchive& ar, CMirtaPresetHeader& header, CMirtaSettings& settings)
{
    const bool whole = header.Serialize(ar) && settings.Serialize(ar);
    return whole && ar.IsGood();
}

std::string PasswordToText(const CLockedPresetPassword& key)
{
    const std::string salt(key.salt.begin(), key.salt.end());
    const std::string derived(key.key.begin(), key.key.end());
    return std::string(kKeyMark) + std::to_string(key.iterations) + "$" + Base64Encode(salt) + "$" +
           Base64Encode(derived);
}

std::optional<CLockedPresetPassword> PasswordFromText(const std::string& text)
{
    if (text.size() > kMaxPasswordText || !text.starts_with(kKeyMark))
        return std::nullopt;
    const std::string_view rest = std::string_view(text).substr(kKeyMark.size());
    const std::size_t first = rest.find('$');
    const std::size_t second = first == std::string_view::npos ? first : rest.find('$', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    CLockedPresetPassword key;
    const std::string_view count = rest.substr(0, first);
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), key.iterations);
    if (error != std::errc() || end != count.data() + count.size() || count.empty() ||
        key.iterations < CLockedPresetPassword::kMinIterations ||
        key.iterations > CLockedPresetPassword::kMaxIterations)
        return std::nullopt;
    if (!DecodeExactly(rest.substr(first + 1, second - first - 1), key.salt) ||
        !DecodeExactly(rest.substr(second + 1), key.key))
        return std::nullopt;
    return key;
}

SLockedPassword::~SLockedPassword()
{
    WipeText(text);
}

bool SLockedPassword::Matches(const std::string& utf8Password) const
{
    if (utf8Password.empty())
        return false;
    if (text.starts_with(kKeyMark)) {
        std::optional<CLockedPresetPassword> key = PasswordFromText(text);
        const bool matches = key && key->Verify(utf8Password);
        if (key)
            WipeBytes(key->key.data(), key->key.size());
        return matches;
    }
    std::string stored = Base64Decode(text);
    const bool empty = stored.empty();
    WipeText(stored);
    return !empty && CLockedPresetPassword::VerifyBase64(utf8Password, text);
}

void WriteLockedPreset(CXPArchive& ar, const std::string& passwordText, CMirtaPresetHeader& header,
                       CMirtaSettings& settings)
{
    ar.WriteInt(kLockedFileVersion);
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
    if (password.text.size() > kMaxPasswordText ||
        (password.text.starts_with(kKeyMark) && !PasswordFromText(password.text)))
        return EReadResult::UnknownVersion;
    return ReadPreset(ar, header, settings) ? EReadResult::Ok : EReadResult::Corrupt;
}

void WriteLibrary(CXPArchive& ar, const UsedFlags& used, const LibrarySlots& slots)
{
    ar.WriteInt(kLibraryVersion);
    ar.Write(used.data(), used.size());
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
    for (CFilterObj& filter : channel.filters)
        whole = whole && filter.Serialize(ar);
    if (channel.version == kOutputChannelVersion)
        whole = whole && channel.offsetGain.Serialize(ar);
    return whole && ar.IsGood() && channel.IsValid() ? EReadResult::Ok : EReadResult::Corrupt;
}

CString FileExtension(const CString& path)
{
    const CString name = std::filesystem::path(path).filename().wstring();
    const std::size_t dot = name.rfind(L'.');
    return dot == CString::npos ? CString() : name.substr(dot + 1);
}

} // namespace MirtaPresetFiles
