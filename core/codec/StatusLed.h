#pragma once
#include "core/codec/Rectangle.h"
#include "platform/Graphics.h"

// The device state lamp of the rack tiles: the ellipse inscribed in the
// rectangle, glowing from the centre in red (state 0), green (1) or yellow
// (2) and fading to nothing at its edge; any other state shows nothing.
void DrawStatusLed(CGraphics& graphics, int state, const CRectangle& rect);
