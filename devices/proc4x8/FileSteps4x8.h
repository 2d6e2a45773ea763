#pragma once
// The whole-file steps of the 4x8 families' readers and writers.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/codec/WholeFile.h"
#include "core/codec/XPArchive.h"
#include "devices/proc4x8/PresetFiles4x8.h"

namespace FileSteps4x8 {

// A memory archive beside the old file, then renamed over it; false when
// the archive failed or the file was not written.
inline bool WriteArchive(const CString& path, const CXPArchive& ar)
{
    const std::string_view bytes = ar.GetWrittenBytes();
    return ar.IsGood() && ReplaceFileContents(path, bytes.data(), bytes.size());
}

// The whole file, or none when it cannot be read or is beyond any file of
// these kinds.
inline std::optional<std::vector<uint8_t>> ReadFile(const CString& path)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, PresetFiles4x8::kMaxFileSize, bytes))
        return std::nullopt;
    return bytes;
}

} // namespace FileSteps4x8
