#pragma once
#include "controls/PresetNameEdit.h"

// The name editor of the Loma list.
class CWinLomaPresetNameEdit : public CPresetNameEdit
{
};
