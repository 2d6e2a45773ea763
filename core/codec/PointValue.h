#pragma once
#include <cstdint>

class CXPArchive;

class CPointValue
{
public:
    CPointValue() = default;
    CPointValue(int32_t px, int32_t py) : x(px), y(py) {}

    // A mouse point plus a panel's scroll position.
    CPointValue operator+(const CPointValue& other) const { return {x + other.x, y + other.y}; }
    // Version 1, x, y; another version or a truncated record changes nothing.
    bool Serialize(CXPArchive& ar);

    bool operator==(const CPointValue&) const = default;

    int32_t x = 0;
    int32_t y = 0;
};
