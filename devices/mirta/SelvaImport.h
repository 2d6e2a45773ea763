#pragma once
// How a matrix device takes a second-generation 4x8 preset: the records a
// Selva file is read over, and the field mapping into the Mirta records.
#include <cstdint>

#include "devices/mirta/MirtaPresetHeader.h"
#include "devices/mirta/MirtaSettings.h"
#include "devices/proc4x8/SelvaPresetHeader.h"
#include "devices/proc4x8/SelvaSettings.h"

namespace SelvaImport {

// An empty header at 96 kHz and the Selva defaults; the limiters' reference
// is 1400 on outputs 0-3 of an amplifier model, else 2200.
void InitTemporaries(CSelvaPresetHeader& header, CSelvaSettings& settings, bool amplifier);

// Into records already at the Mirta defaults: the four inputs, the eight
// outputs, the matrix, names and link masks land on their counterparts,
// objects keeping their own reference levels; inputs 4-7 keep their
// defaults and are muted in the local matrix. The third dynamic EQ band,
// FIR, GEQ and the routing mode are dropped.
void MapPreset(CMirtaPresetHeader& to, CMirtaSettings& toSettings, const CSelvaPresetHeader& from,
               const CSelvaSettings& fromSettings);

} // namespace SelvaImport
