/*
 * Divides the panel's width into strips and EQ columns; margins and the gap before the outputs
 * come off first, so the strips fit beside them.
 */
#include "devices/kora/KoraPanelMetrics.h"

#include "core/codec/DpiScale.h"

int SKoraPanelMetrics::X(int c) const
{
    return c < inputs ? m + c * stripW : m + ScaleForDpi(8) + c * stripW;
}

SKoraPanelMetrics KoraPanelMetrics(int W, int channels, int inputs)
{
    SKoraPanelMetrics k;
    k.m = ScaleForDpi(6);
    k.top = ScaleForDpi(70);
    k.inputs = inputs;
    // Signed, and nothing below zero: a narrow panel must not wrap round.
    if (W < 2 * k.m + ScaleForDpi(8))
        return k;
    const int strips = W - 2 * k.m - ScaleForDpi(8);
    const int columns = W - 2 * k.m;
    // No channels gives strips of width 0 instead of a division by zero.
    k.stripW = channels > 0 ? strips / channels : 0;
    k.col7 = columns / 7;
    k.col10 = columns / 10;
    k.half = strips / 2;
    return k;
}
