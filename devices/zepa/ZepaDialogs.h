#pragma once
// The shell's dialogs as the first wall panel's commands run them, behind a
// header without Qt.
#include <functional>

#include "platform/CString.h"

class CDevice;

// "Set Bitmap File": the device's progress window from before start runs
// until it is gone; modal while the device stays connected.
void RunPictureProgress(CDevice& device, const std::function<void()>& start);
