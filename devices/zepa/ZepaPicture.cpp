/*
 * Flattens a bitmap into the panel's pixel order and cuts those words into numbered chunk
 * payloads.
 */
#include "devices/zepa/ZepaPicture.h"

#include "core/codec/ByteOrder.h"
#include "platform/BitmapHandle.h"

std::vector<uint32_t> DecodePanelPicture(const CBitmapHandle& bitmap)
{
    constexpr int kPixels = kZepaPictureSide * kZepaPictureSide;
    std::vector<uint32_t> words(kPixels, kZepaUnreadablePixel);
    const int width = bitmap.IsNull() ? 0 : bitmap.GetWidth();
    const int height = bitmap.IsNull() ? 0 : bitmap.GetHeight();
    for (int p = 0; p < kPixels; ++p) {
        const int x = p % kZepaPictureSide;
        // The bitmap's top line is y = 0, so rows are flipped: word 0 is (0, 127) and word 130 is
        // (2, 126).
        const int y = kZepaPictureSide - 1 - p / kZepaPictureSide;
        if (x < width && y < height)
            words[p] = bitmap.GetPixel(x, y);
    }
    return words;
}

std::vector<uint8_t> BuildPictureChunk(const std::vector<uint32_t>& words, uint32_t chunk)
{
    if (chunk >= kZepaPictureChunks)
        return {};
    std::vector<uint8_t> payload(kZepaChunkPayloadSize, 0);
    PutU32LE(payload.data(), chunk);
    const std::size_t first = static_cast<std::size_t>(chunk) * kZepaPixelsPerChunk;
    // The last chunk, 255, starts at word 16320 and needs all 16384. A list too short for the
    // chunk leaves its pixels zero behind the chunk number.
    if (words.size() >= first + kZepaPixelsPerChunk)
        for (uint32_t j = 0; j < kZepaPixelsPerChunk; ++j)
            PutU32LE(payload.data() + 4 + 4 * j, words[first + j]);
    return payload;
}
