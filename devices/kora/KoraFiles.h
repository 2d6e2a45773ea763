#pragma once
// The family's file dialogs' texts: its extensions and titles in the 4x8
// families' columns.
#include "devices/proc4x8/Processor4x8Device.h"

const SFamilyFileTexts& KoraFileTexts();
