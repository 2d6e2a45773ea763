#pragma once
#include <cstdint>
#include <functional>
#include <optional>

// The colour dialog the wall panels' colour buttons open. A test installs a
// hook that answers in place of the user, and nothing is shown while it is
// set. Colours are packed ARGB.

// User-interface thread. The chosen colour, made opaque; nothing when the
// user cancelled.
std::optional<uint32_t> ChooseColour(uint32_t initialArgb);

using ColourDialogHook = std::function<std::optional<uint32_t>(uint32_t initialArgb)>;
// Returns the hook that was set before; an empty hook shows the dialog again.
ColourDialogHook SetColourDialogHook(ColourDialogHook hook);
