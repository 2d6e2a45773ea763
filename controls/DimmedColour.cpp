/*
 * Halves by integer division, so 255 becomes 127 and 1 becomes 0.
 */
#include "controls/DimmedColour.h"

CColour DimmedColour(const CColour& colour)
{
    return CColour(255, static_cast<uint8_t>(colour.R / 2), static_cast<uint8_t>(colour.G / 2),
                   static_cast<uint8_t>(colour.B / 2));
}
