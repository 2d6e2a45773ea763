#include "platform/Surface.h"

#include <cstdlib>

#include "platform/QtDrawing.h"

namespace {
// Beyond this a panel surface is surely a mistake; refusing it keeps a
// corrupt size from asking for gigabytes.
constexpr long long kMaxPixels = 64ll * 1024 * 1024;
} // namespace

CSurface::CSurface(int width, int height) : m_impl(std::make_unique<Impl>())
{
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels)
        return;
    // Transparent from the allocator: fresh pages come zeroed, so a large
    // surface is not written twice, and its pages are first touched by the
    // threads that draw it rather than all here.
    const qsizetype bytesPerLine = static_cast<qsizetype>(width) * 4;
    void* pixels = std::calloc(static_cast<size_t>(height), static_cast<size_t>(bytesPerLine));
    if (!pixels)
        return;
    m_impl->image = QImage(static_cast<uchar*>(pixels), width, height, bytesPerLine,
                           QImage::Format_ARGB32_Premultiplied, [](void* p) { std::free(p); }, pixels);
    if (m_impl->image.isNull()) {
        std::free(pixels);
        return;
    }
    platform::SetReferenceResolution(m_impl->image);
}

CSurface::~CSurface() = default;

bool CSurface::IsNull() const
{
    return m_impl->image.isNull();
}

int CSurface::GetWidth() const
{
    return m_impl->image.width();
}

int CSurface::GetHeight() const
{
    return m_impl->image.height();
}

uint32_t CSurface::GetPixel(int x, int y) const
{
    if (!m_impl->image.valid(x, y))
        return 0;
    return qUnpremultiply(m_impl->Drawn().pixel(x, y));
}
