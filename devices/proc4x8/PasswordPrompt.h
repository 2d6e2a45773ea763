#pragma once
#include <optional>
#include <string>

// The shell's "Enter Password" dialog without an owner: the typed text as
// UTF-8, or none when the user did not press OK. The caller wipes it.
std::optional<std::string> AskLockedPresetPassword();
