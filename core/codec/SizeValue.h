/*
 * Holds a width and height pair that starts as 0 by 0 and is equal to another only when both
 * match.
 */
#pragma once
#include <cstdint>

class CSizeValue
{
public:
    CSizeValue() = default;
    CSizeValue(int32_t w, int32_t h) : width(w), height(h) {}

    void SetSize(int32_t w, int32_t h)
    {
        width = w;
        height = h;
    }
    bool operator==(const CSizeValue&) const = default;

    int32_t width = 0;
    int32_t height = 0;
};
