#include "devices/proc4x8/Processor4x8Seams.h"

// Until the block codec and the local recall land, nothing is loaded.
void LoadSettingsBlockSeam(CSelvaSettings&, int, const uint8_t*, uint32_t) {}
void RecallPresetLocallySeam(CProcessor4x8Device&, int) {}
void FlattenLinkedGeqSeam(CProcessor4x8Device&, int) {}
void ResetChannelPeqSeam(CProcessor4x8Device&, int) {}
