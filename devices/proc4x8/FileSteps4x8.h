#pragma once
// The whole-file steps of the 4x8 families' readers and writers.
#include <cstdint>
#include <optional>
#include <vector>

#include "devices/proc4x8/PresetFiles4x8.h"
#include "devices/shared/DeviceFiles.h"

namespace FileSteps4x8 {

using ::WriteArchive;

// The whole file, or none when it cannot be read or is beyond any file of
// these kinds.
inline std::optional<std::vector<uint8_t>> ReadFile(const CString& path)
{
    return ReadFileBytes(path, PresetFiles4x8::kMaxFileSize);
}

} // namespace FileSteps4x8
