#pragma once
#include "controls/PresetNameEdit.h"

// The rename box of the linking manager's link list.
class CWinLinkNameEdit : public CPresetNameEdit
{
};
