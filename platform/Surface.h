#pragma once
#include <cstdint>
#include <memory>

// An off-screen ARGB32 picture that graphics draw into and a host window
// shows. A size of zero or less (or one too large to allocate) gives a null
// surface: it draws nothing and reads transparent.
class CSurface
{
public:
    CSurface(int width, int height);
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;
    ~CSurface();

    bool IsNull() const;
    int GetWidth() const;
    int GetHeight() const;
    // The pixel as straight (not premultiplied) ARGB; 0 outside the surface.
    uint32_t GetPixel(int x, int y) const;

    struct Impl;
    Impl& GetImpl() { return *m_impl; }
    const Impl& GetImpl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};
