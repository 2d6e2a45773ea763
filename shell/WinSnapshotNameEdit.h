#pragma once
#include "controls/PresetNameEdit.h"

// The rename box of the snapshot manager's list.
class CWinSnapshotNameEdit : public CPresetNameEdit
{
};
