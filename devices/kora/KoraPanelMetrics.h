#pragma once
// The lengths the first-generation panel's layout and painting share, from
// the panel's width and the model's channels, at the current DPI.

struct SKoraPanelMetrics {
    int m = 0;
    int stripW = 0;
    int col7 = 0;  // an input's EQ columns
    int col10 = 0; // an output's EQ columns
    int half = 0;  // one dynamic EQ band panel
    int top = 0;
    int inputs = 0;

    // A strip's left edge: the outputs stand 8 px after the inputs.
    int X(int channel) const;
    int CX(int channel) const { return X(channel) + (stripW >> 1); }
};

// A panel too narrow for its margins gets widths of 0, never negative ones.
SKoraPanelMetrics KoraPanelMetrics(int width, int channels, int inputs);
