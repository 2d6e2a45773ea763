#pragma once
// What the permission dialogs say when the output mutes are locked away: a
// preset that mutes on recall could then leave outputs muted that nobody may
// unmute.

// Each warns only when its box was just ticked.
void WarnOnDisableEditOutputMutes(bool ticked);
void WarnOnDisableViewOutputMutes(bool ticked);
