#pragma once

// A point in drawing coordinates; fractions of a pixel are meaningful.
class CPointF
{
public:
    CPointF() = default;
    CPointF(float px, float py) : x(px), y(py) {}

    bool operator==(const CPointF&) const = default;

    float x = 0.0f;
    float y = 0.0f;
};
