#pragma once
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/Surface.h"

// A suite whose tests need fonts or windows: a widget application on the
// offscreen platform runs for the length of the suite.
class GuiTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
};

// The smallest box holding every pixel that differs from the background;
// empty (right < left) when there is none. Edges are inclusive.
struct InkBox {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    bool IsEmpty() const { return right < left; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};
InkBox FindInk(const CSurface& surface, uint32_t background);

inline int Alpha(uint32_t argb) { return static_cast<int>(argb >> 24); }
inline int Red(uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }
inline int Green(uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }
inline int Blue(uint32_t argb) { return static_cast<int>(argb & 0xFF); }

// Writes a PNG of one colour, for tests that load pictures from files.
bool WriteSolidPng(const std::string& path, int width, int height, uint32_t argb);
// A fresh file name in a temporary folder that is removed when the run ends.
std::string TempFilePath(const std::string& name);
