#pragma once
#include <cstdint>

#include "core/codec/PointValue.h"
#include "core/codec/Rectangle.h"

class CXPArchive;

// Where the main window lies on the desktop, kept in the preferences.
class CWindowPlacementInfo
{
public:
    // Version 1: flags, show command, the maximised position, the minimised
    // position and the normal rectangle, each position and the rectangle a
    // record of its own. True when written or read whole; a read that fails
    // leaves the fields as they were.
    bool Serialize(CXPArchive& ar);

    uint32_t flags = 0;
    uint32_t showCommand = 3; // maximised
    CPointValue maximisedPosition{-1, -1};
    CPointValue minimisedPosition{-1, -1};
    CRectangle normalRect{-1, -1, 500, 500};

    bool operator==(const CWindowPlacementInfo&) const = default;
};
