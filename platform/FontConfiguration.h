#pragma once
#include <functional>

namespace platform {

// The program may read the font configuration beside its start. Whoever
// reads it leaves here how to wait for it; the first text waits through
// AwaitFontConfiguration, so that Qt does not start reading it a second
// time meanwhile. Both on the thread that draws.
void SetFontConfigurationWait(std::function<void()> wait);
// Waits for the reading left by SetFontConfigurationWait, once; returns at
// once when nothing is being read.
void AwaitFontConfiguration();

} // namespace platform
