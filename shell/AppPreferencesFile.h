#pragma once
// "AppPrefs.dat" as the main window reads it at start-up and writes it when
// the window moves.

class CCore;
class CWindowPlacementInfo;

// Into the core's preferences. A missing file, or one too short to hold its
// version words (empty, or cut off at its start), counts as missing: the
// defaults stay and nothing is shown.
void LoadAppPreferences(CCore& core);

// Once start-up is complete: the placement goes into the preferences and the
// file. A write that fails is logged, not shown, as it would be on every
// move of the window.
void StoreWindowPlacement(CCore& core, const CWindowPlacementInfo& placement);
