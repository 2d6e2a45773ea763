#pragma once
#include "core/WindowPlacementInfo.h"

// The user's application settings, held by the core.
class CAppPreferences
{
public:
    virtual ~CAppPreferences() = default;

    CWindowPlacementInfo placement;
};
