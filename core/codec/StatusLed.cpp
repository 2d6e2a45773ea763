/*
 * Draws a status light as an ellipse filled with a gradient: red for state 0, green for 1, yellow
 * for 2.
 */
#include "core/codec/StatusLed.h"

#include <cstdint>

#include "core/codec/DrawingHelpers.h"
#include "platform/Brush.h"

void DrawStatusLed(CGraphics& graphics, int state, const CRectangle& rect)
{
    uint32_t centre = 0x00000000u;
    switch (state) {
    case 0: centre = 0xFFFF0000u; break;
    case 1: centre = 0xFF00FF00u; break;
    case 2: centre = 0xFFFFFF00u; break;
    default: break;
    }
    const CRectF bounds = ToRectF(rect);
    // The second colour is the first with its alpha cleared, so the light fades without shifting
    // in hue. For other states both colours are fully transparent.
    CBrush brush = CBrush::EllipseGradient(bounds, centre, centre & 0x00FFFFFFu);
    const float factors[] = {0.0f, 0.5f, 1.0f};
    const float positions[] = {0.0f, 0.3f, 1.0f};
    brush.SetBlend(factors, positions);
    graphics.FillEllipse(brush, bounds);
}
