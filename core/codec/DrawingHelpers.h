#pragma once
#include <string>

#include "core/codec/Colour.h"
#include "core/codec/Rectangle.h"
#include "platform/Graphics.h"
#include "platform/GraphicsPath.h"
#include "platform/RectF.h"

// Alignment flags of DrawTextInRect.
enum : unsigned {
    kTextAlignLeft = 0x1,
    kTextAlignRight = 0x4,
    kTextAlignTop = 0x10,
    kTextAlignBottom = 0x40,
    kTextAlignCentre = 0x22
};

inline CRectF ToRectF(const CRectangle& r)
{
    return {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.Width()),
            static_cast<float>(r.Height())};
}

// The shape spans left to right - 1 and top to bottom - 1; a radius beyond
// half the height or width gives a pill shape.
void AddRoundRectPath(CGraphicsPath& path, int radius, int left, int top, int right, int bottom);
void FillRoundRect(CGraphics& graphics, const CRectangle& rect, int radius, const CColour& colour);
// Channels from 0 to 1, each scaled to 255, truncated and kept to 8 bits.
void FillRoundRectF(CGraphics& graphics, const CRectangle& rect, int radius, float red, float green, float blue,
                    float alpha);
// The outline lies inside the shape.
void DrawRoundRect(CGraphics& graphics, const CRectangle& rect, int radius, unsigned penWidth, const CColour& colour);

// One line of text in the rectangle, at 0.85 of the point size. A face that
// is not installed falls back to the generic sans-serif family.
void DrawTextInRect(CGraphics& graphics, const CRectangle& rect, const std::string& face, unsigned size,
                    const std::string& text, unsigned alignment, const CColour& colour);
