#pragma once
#include "core/codec/Colour.h"

// The ink of a control whose parameter is disabled: each channel of the
// colour halved, opaque.
CColour DimmedColour(const CColour& colour);
