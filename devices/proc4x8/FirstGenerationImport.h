#pragma once
// How the second-generation 4x8 processors take what a first-generation
// one made: the starting records of a first-generation file's reader and the
// field mapping into the second-generation records.
#include <cstdint>

#include "devices/proc4x8/KoraPresetHeader.h"
#include "devices/proc4x8/KoraSettings.h"
#include "devices/proc4x8/SelvaPresetHeader.h"
#include "devices/proc4x8/SelvaSettings.h"

namespace FirstGenerationImport {

// The records a first-generation file is read over: an empty header at
// 96 kHz and the first-generation defaults, the dynamics' thresholds and
// reference levels at the device's full-scale level (limiters at 2200).
void InitTemporaries(CKoraPresetHeader& header, CKoraSettings& settings, int32_t fullScaleLevel);

// Into records already at the second-generation defaults: what the first
// generation holds lands on its counterpart; the rest keeps its defaults.
// Output dynamic EQ is dropped; FIR stays off.
void MapPreset(CSelvaPresetHeader& to, CSelvaSettings& toSettings, const CKoraPresetHeader& from,
               const CKoraSettings& fromSettings);

// A device paste: the mapping over the current records, the bands the first
// generation lacks reset and everything else kept; sample rate, routing mode
// and FIR delays stay, FIR turns off.
void PasteDevice(CSelvaPresetHeader& to, CSelvaSettings& toSettings, const CKoraPresetHeader& from,
                 const CKoraSettings& fromSettings);

} // namespace FirstGenerationImport
