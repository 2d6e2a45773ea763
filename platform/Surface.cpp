#include "platform/Surface.h"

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
    m_impl->image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (m_impl->image.isNull())
        return;
    m_impl->image.fill(Qt::transparent);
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
