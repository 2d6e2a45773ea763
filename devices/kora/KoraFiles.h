#pragma once
// The family's file dialogs' texts and the whole-file steps its readers and
// writers share.
#include <cstdint>
#include <optional>
#include <vector>

#include "devices/proc4x8/Processor4x8Device.h"

class CXPArchive;

const SFamilyFileTexts& KoraFileTexts();
// Beside the old file, then renamed over it; false when not written.
bool WriteKoraArchive(const CString& path, const CXPArchive& ar);
// The whole file, or none when it cannot be read or is beyond any file of
// these kinds.
std::optional<std::vector<uint8_t>> ReadKoraFile(const CString& path);
