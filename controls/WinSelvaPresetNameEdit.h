#pragma once
#include "controls/PresetNameEdit.h"

// The name editor of the Selva list.
class CWinSelvaPresetNameEdit : public CPresetNameEdit
{
};
