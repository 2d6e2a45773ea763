#pragma once

// A rectangle in drawing coordinates, given as origin and size like the
// drawing calls take it.
class CRectF
{
public:
    CRectF() = default;
    CRectF(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}

    float GetRight() const { return x + width; }
    float GetBottom() const { return y + height; }
    bool IsEmptyArea() const { return width <= 0.0f || height <= 0.0f; }

    bool operator==(const CRectF&) const = default;

    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
