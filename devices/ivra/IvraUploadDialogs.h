#pragma once
// The Qt side of the touch panel's uploads, behind a header without Qt: the
// picture decoded to learn its size, and the progress dialog of an upload.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "platform/CString.h"

class CDevice;

struct SPictureSize {
    int width = 0;
    int height = 0;
};
// None when the bytes are no picture Qt can decode.
std::optional<SPictureSize> DecodePictureSize(std::span<const uint8_t> file);

// The device's progress window for the dialog's life: `start` runs once it
// is attached (so the first acknowledgement already reaches it); the dialog
// is modal while the device is connected, and ends at 100, on a stall or a
// disconnect.
void RunUploadProgress(CDevice& device, const CString& title, const std::function<void()>& start);
