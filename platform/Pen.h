#pragma once
#include <cstdint>

#include "platform/DrawingTypes.h"

// What a line or outline is stroked with. The colour is packed ARGB; a width
// of 0 draws the thinnest visible line.
class CPen
{
public:
    CPen() = default;
    CPen(uint32_t argb, float w) : colour(argb), width(w) {}

    uint32_t colour = 0xFF000000u;
    float width = 1.0f;
    PenAlignment alignment = PenAlignment::Center;
    LineCap cap = LineCap::Flat;
    LineJoin join = LineJoin::Miter;
};
