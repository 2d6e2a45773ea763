#pragma once
// The user's settings as Qt keeps them. Only shell and platform sources
// include this header; it brings Qt in.
#include <QSettings>

namespace platform {

// The program's settings file. While it does not exist yet, the settings an
// earlier build kept under its former organisation name are copied into it,
// so the user keeps them; the old file is left as it was.
QSettings UserSettings();

} // namespace platform
