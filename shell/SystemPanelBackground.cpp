#include "shell/SystemPanelBackground.h"

#include "core/codec/DrawingHelpers.h"
#include "platform/Brush.h"
#include "platform/Graphics.h"

void FillSystemPanelBackground(CGraphics& graphics, const CRectangle& clip, int width, int height)
{
    // A little beyond the panel, so that no edge row takes the end colour
    // alone.
    const CRectF area{-2.0f, -2.0f, static_cast<float>(width + 4), static_cast<float>(height + 4)};
    CBrush brush = CBrush::LinearGradient(area, 0xFF282828u, 0xFF505050u, LinearGradientMode::Vertical);
    brush.SetBlendTriangularShape(0.5f, 1.0f);
    graphics.FillRectangle(brush, ToRectF(clip));
}
