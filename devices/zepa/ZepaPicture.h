#pragma once
// The panel's 128 x 128 picture as it travels: 256 chunks (command 137) of
// 64 ARGB words each, read in rows from the bottom line up. Pure.
#include <cstdint>
#include <vector>

class CBitmapHandle;

constexpr int kZepaPictureSide = 128;
constexpr uint32_t kZepaPictureChunks = 256;
constexpr uint32_t kZepaPixelsPerChunk = 64;
constexpr uint32_t kZepaChunkPayloadSize = 4 + 4 * kZepaPixelsPerChunk;
// What a pixel the picture does not have is sent as.
constexpr uint32_t kZepaUnreadablePixel = 0xFF000000;

// The words in sending order: word p is (p mod 128, 127 - p / 128). A pixel
// outside the bitmap (or of a null one) reads as unreadable.
std::vector<uint32_t> DecodePanelPicture(const CBitmapHandle& bitmap);

// {k, 64 words}, little-endian. Without words (no picture) every pixel is 0;
// empty for a chunk past the last.
std::vector<uint8_t> BuildPictureChunk(const std::vector<uint32_t>& words, uint32_t chunk);
