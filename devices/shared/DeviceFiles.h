#pragma once
// The steps every family's file commands share: the file dialog, the
// refusals the user is told of, a file read whole within a bound, and an
// archive written through a temporary name.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/codec/WholeFile.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "platform/FileDialog.h"

namespace DeviceFileTexts {

inline constexpr const char* kSettingsCorrupt = "Load Failed - Settings file corrupt";
inline constexpr const char* kLibraryCorrupt = "Load Failed - Library file corrupt";
inline constexpr const char* kUnrecognisedVersion = "Load Failed - Unrecognised file version";
inline constexpr const char* kPasswordIncorrect = "Load Failed - Password incorrect";

} // namespace DeviceFileTexts

// Why a file was not taken.
inline void WarnFile(const char* text)
{
    CCore::ShowMessageBox(text, false);
}

// The whole file, or none when it cannot be read or is beyond `limit`.
inline std::optional<std::vector<uint8_t>> ReadFileBytes(const CString& path, std::size_t limit)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, limit, bytes))
        return std::nullopt;
    return bytes;
}

// What a reader reads a preset over, so that a file that fails leaves the
// device's own records as they were.
template <class Header, class Settings>
struct SScratchPresetOf {
    Header header;
    std::unique_ptr<Settings> settings = std::make_unique<Settings>();
};

// The device's defaults, named "Name", as every family's readers start from.
template <class Scratch, class Device>
Scratch DefaultScratch(const Device& device)
{
    Scratch scratch;
    device.InitDefaultSettings(*scratch.settings, scratch.header, "Name");
    return scratch;
}

// True, once the user has been told why, when a preset read with `result`
// (a family's Ok / UnknownVersion / Corrupt) is not to be taken.
template <class Result, class Settings>
bool RefusePreset(Result result, const Settings& settings)
{
    if (result == Result::UnknownVersion)
        WarnFile(DeviceFileTexts::kUnrecognisedVersion);
    else if (result != Result::Ok || !settings.IsValid())
        WarnFile(DeviceFileTexts::kSettingsCorrupt);
    else
        return false;
    return true;
}

// The chosen path, empty when the user cancelled.
inline CString AskFile(bool save, const wchar_t* title, const wchar_t* filter, const wchar_t* pattern,
                       const wchar_t* extension)
{
    SFileDialog dialog;
    dialog.save = save;
    dialog.title = title;
    dialog.filterName = filter;
    dialog.filterPattern = pattern;
    dialog.defaultSuffix = extension;
    return ShowFileDialog(dialog);
}

// False when the archive failed or the file could not be replaced; what
// stood there before is then left as it was.
inline bool WriteArchive(const CString& path, const CXPArchive& ar)
{
    const std::string_view bytes = ar.GetWrittenBytes();
    return ar.IsGood() && ReplaceFileContents(path, bytes.data(), bytes.size());
}

// The same, for files of megabytes: `write` fills an archive that goes to
// the temporary file as it is written, since building it whole in memory
// first costs its size again in copies and fresh pages.
template <class Write>
bool WriteArchiveStreamed(const CString& path, Write&& write)
{
    CReplacementFile file;
    if (!file.Open(path))
        return false;
    CXPArchive ar(file);
    write(ar);
    return ar.IsGood() && file.Commit();
}
