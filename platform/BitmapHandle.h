#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A decoded picture, held in memory: nothing of the file or resource it came
// from stays open. Loading failures leave a null bitmap of size 0 x 0.
// Copies share the pixels, which never change after loading.
class CBitmapHandle
{
public:
    CBitmapHandle();
    CBitmapHandle(const CBitmapHandle& other);
    CBitmapHandle& operator=(const CBitmapHandle& other);
    CBitmapHandle(CBitmapHandle&& other) noexcept;
    CBitmapHandle& operator=(CBitmapHandle&& other) noexcept;
    ~CBitmapHandle();

    static CBitmapHandle FromFile(const std::string& pathUtf8);
    // The program's PNG pictures and its bitmaps each have their own ids.
    // Each is decoded once a run; later handles share its pixels.
    static CBitmapHandle FromPngResource(int id);
    static CBitmapHandle FromBitmapResource(int id);
    // The program's icons (128: the program's own).
    static CBitmapHandle FromIconResource(int id);
    // An encoded picture (PNG, BMP, ...) in memory.
    static CBitmapHandle FromEncoded(const uint8_t* data, size_t size);
    // The surface's pixels as they stand now; later drawing there leaves it.
    static CBitmapHandle FromSurface(const class CSurface& surface);

    // The picture drawn smoothly into a transparent one of that size, as a
    // scaled DrawImage draws it: a picture drawn often at one size is scaled
    // once. Null when either is empty.
    CBitmapHandle Scaled(int width, int height) const;

    bool IsNull() const;
    int GetWidth() const;
    int GetHeight() const;
    // The pixel as straight ARGB; 0 outside the picture.
    uint32_t GetPixel(int x, int y) const;

    struct Impl;
    const Impl& GetImpl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};
