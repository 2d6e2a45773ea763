#pragma once

namespace platform {

// The desktop's vertical logical DPI, asked of the primary screen. Needs a
// running QGuiApplication; without one (or without a screen) answers 96.
int ReadDesktopDpi();

} // namespace platform
