#pragma once
// The family's default preset: what a new device holds in its current
// settings and slots, and what the preset-file readers start from.
#include <string>

class CLomaPresetHeader;
class CLomaSettings;
struct SLomaModel;

// Every object of the record, the header's links and names, and the preset
// name; the header's other fields stay. The compressors and limiters hold
// their thresholds absolute against the model's input and output references.
void ResetLomaPresetRecords(CLomaSettings& settings, CLomaPresetHeader& header, const std::string& name,
                            const SLomaModel& model);
