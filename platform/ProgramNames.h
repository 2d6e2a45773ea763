#pragma once

namespace platform {

// The one organisation and application name the user's files go under: the
// settings in $XDG_CONFIG_HOME/Quorvale/QuorvaleControl.conf and the data
// folder $XDG_DATA_HOME/Quorvale/QuorvaleControl.
inline constexpr const char* kOrganisationName = "Quorvale";
inline constexpr const char* kApplicationName = "QuorvaleControl";

} // namespace platform
