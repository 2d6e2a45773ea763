#pragma once
#include <cstdint>

#include "core/PointValue.h"
#include "core/Rectangle.h"

// Where the main window lies on the desktop, kept in the preferences.
class CWindowPlacementInfo
{
public:
    uint32_t flags = 0;
    uint32_t showCommand = 3; // maximised
    CPointValue maximisedPosition{-1, -1};
    CPointValue minimisedPosition{-1, -1};
    CRectangle normalRect{-1, -1, 500, 500};

    bool operator==(const CWindowPlacementInfo&) const = default;
};
