#pragma once
#include "platform/Surface.h"
#include "platform/WindowTypes.h"

// What a window paints on while it handles a paint request: its client area,
// clipped to the area that needs painting. Only a host window makes one.
class CPaintTarget
{
public:
    CPaintTarget(const CPaintTarget&) = delete;
    CPaintTarget& operator=(const CPaintTarget&) = delete;

    // A block copy: the pixels of the surface from (srcX, srcY) replace those
    // of the destination rectangle, alpha and all. What lies outside the
    // surface is left as it is.
    void CopyFromSurface(const CSurface& source, int srcX, int srcY, const CWindowRect& dest);

    struct Impl;
    explicit CPaintTarget(Impl& impl) : m_impl(impl) {}

private:
    Impl& m_impl;
};
