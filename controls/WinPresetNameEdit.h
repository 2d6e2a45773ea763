#pragma once
#include "controls/PresetNameEdit.h"

// The name editor of the Kora list.
class CWinPresetNameEdit : public CPresetNameEdit
{
};
