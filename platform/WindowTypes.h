#pragma once

// The geometry that windows speak: whole pixels in a window's client
// coordinates, the origin at the top left of the client area.

struct CWindowPoint {
    int x = 0;
    int y = 0;

    bool operator==(const CWindowPoint&) const = default;
};

// Right and bottom lie just outside, as a window rectangle is drawn: the
// rectangle (0, 0, 10, 10) covers 100 pixels.
struct CWindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }

    bool operator==(const CWindowRect&) const = default;
};

enum class ScrollBarKind { Horizontal, Vertical };

// A scroll bar's range, page and position as the window keeps them. The
// position runs from minimum to maximum - page + 1 (to maximum when the page
// is 0); a position set beyond is held at that end.
struct CScrollInfo {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;

    bool operator==(const CScrollInfo&) const = default;
};
