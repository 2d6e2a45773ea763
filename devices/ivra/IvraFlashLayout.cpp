#include "devices/ivra/IvraUploads.h"

// The 64 bytes that identify the display controller's flash layout, from the
// controller's published flash-data format. Empty until they are entered:
// until then every flash data file is refused.
std::span<const uint8_t> IvraUpload::ProgramFlashLayout()
{
    return {};
}
