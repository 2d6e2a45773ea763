#pragma once
#include "core/codec/ParameterValue.h"

class CCore;

// Runs the core command named by the value's parameter (device id -2; index
// and sub are its arguments, the value or the text its input). Answers true
// when the command changed the system, which then counts as modified:
// devices, undo and redo, link groups, racks, snapshots, stored presets, the
// remote control file's users, pages and buttons, names. Selections, panes,
// the global mute and going online are no change. Numbers without a command
// do nothing.
bool RunCoreCommand(CCore& core, const CParameterValue& value);
