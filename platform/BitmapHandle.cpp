#include "platform/BitmapHandle.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include "platform/PngDecoder.h"
#include "platform/QtDrawing.h"

// Q_INIT_RESOURCE must be named outside any namespace; the pictures live in
// a static library, so nothing else would pull them into the program.
static void InitImageResources()
{
    Q_INIT_RESOURCE(quorvale_images);
}

namespace {

// Eight bytes, none of them zero.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

QImage Normalised(QImage image)
{
    if (image.isNull())
        return {};
    // In place: a large picture is not copied once more.
    return std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void RegisterResources()
{
    static std::once_flag once;
    std::call_once(once, InitImageResources);
}

QImage ReadResource(const QString& path)
{
    RegisterResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return {};
    // A PNG goes straight to a PNG decoder: probing the content would load
    // every image plugin on the first picture of the run only to turn each
    // of them down.
    if (bytes.startsWith(kPngSignature)) {
        if (QImage plain = platform::DecodePlainPng(bytes); !plain.isNull())
            return Normalised(std::move(plain));
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, "png");
        reader.setAutoDetectImageFormat(false);
        return Normalised(reader.read());
    }
    QImage image;
    image.loadFromData(bytes);
    return Normalised(std::move(image));
}

// The program's pictures never change while it runs, and a panel opening
// should not wait for the same PNG again: each is decoded once, on first
// need, and its pixels are then shared by every handle. The pictures are
// few and small, so they are kept for the rest of the run. Any thread may
// ask; a picture asked for on two at once is decoded once.
QImage CachedResource(const QString& path)
{
    struct SEntry {
        std::once_flag decoded;
        QImage image;
    };
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<SEntry>> entries;
    std::shared_ptr<SEntry> entry;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        std::shared_ptr<SEntry>& slot = entries[path];
        if (!slot)
            slot = std::make_shared<SEntry>();
        entry = slot;
    }
    std::call_once(entry->decoded, [&] { entry->image = ReadResource(path); });
    return entry->image;
}

} // namespace

CBitmapHandle::CBitmapHandle() : m_impl(std::make_unique<Impl>()) {}
CBitmapHandle::CBitmapHandle(const CBitmapHandle& other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}

CBitmapHandle& CBitmapHandle::operator=(const CBitmapHandle& other)
{
    if (this != &other)
        *m_impl = *other.m_impl;
    return *this;
}

CBitmapHandle::CBitmapHandle(CBitmapHandle&& other) noexcept : m_impl(std::make_unique<Impl>())
{
    std::swap(m_impl->image, other.m_impl->image);
}

CBitmapHandle& CBitmapHandle::operator=(CBitmapHandle&& other) noexcept
{
    if (this != &other) {
        m_impl->image = QImage();
        std::swap(m_impl->image, other.m_impl->image);
    }
    return *this;
}

CBitmapHandle::~CBitmapHandle() = default;

CBitmapHandle CBitmapHandle::Scaled(int width, int height) const
{
    CBitmapHandle scaled;
    const QImage& image = m_impl->image;
    if (image.isNull() || width <= 0 || height <= 0)
        return scaled;
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(0.0, 0.0, width, height), image, QRectF(image.rect()));
    painter.end();
    scaled.m_impl->image = std::move(out);
    return scaled;
}

CBitmapHandle CBitmapHandle::FromFile(const std::string& pathUtf8)
{
    CBitmapHandle bitmap;
    if (pathUtf8.empty())
        return bitmap;
    QImageReader reader(QString::fromUtf8(pathUtf8.data(), static_cast<qsizetype>(pathUtf8.size())));
    reader.setAutoTransform(false);
    bitmap.m_impl->image = Normalised(reader.read());
    return bitmap;
}

CBitmapHandle CBitmapHandle::FromPngResource(int id)
{
    CBitmapHandle bitmap;
    bitmap.m_impl->image = CachedResource(QStringLiteral(":/png/%1").arg(id));
    return bitmap;
}

bool CBitmapHandle::PngResourceSize(int id, int& width, int& height)
{
    RegisterResources();
    // Read from the header chunk itself: an image reader, even with the
    // format named, loads every image plugin to ask each whether it reads it.
    QFile file(QStringLiteral(":/png/%1").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kHeaderEnd = 24;
    const QByteArray head = file.read(kHeaderEnd);
    if (head.size() != kHeaderEnd || !head.startsWith(kPngSignature) || head.mid(12, 4) != "IHDR")
        return false;
    const auto word = [&](int at) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(head.constData()) + at;
        return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
    };
    const uint32_t wide = word(16);
    const uint32_t high = word(20);
    constexpr auto kLargest = static_cast<uint32_t>(std::numeric_limits<int>::max());
    if (wide == 0 || high == 0 || wide > kLargest || high > kLargest)
        return false;
    width = static_cast<int>(wide);
    height = static_cast<int>(high);
    return true;
}

CBitmapHandle CBitmapHandle::FromBitmapResource(int id)
{
    CBitmapHandle bitmap;
    bitmap.m_impl->image = CachedResource(QStringLiteral(":/bitmap/%1").arg(id));
    return bitmap;
}

CBitmapHandle CBitmapHandle::FromIconResource(int id)
{
    CBitmapHandle bitmap;
    bitmap.m_impl->image = CachedResource(QStringLiteral(":/icon/%1").arg(id));
    return bitmap;
}

CBitmapHandle CBitmapHandle::FromEncoded(const uint8_t* data, size_t size)
{
    CBitmapHandle bitmap;
    if (!data || size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max()))
        return bitmap;
    QImage image;
    image.loadFromData(data, static_cast<int>(size));
    bitmap.m_impl->image = Normalised(std::move(image));
    return bitmap;
}

CBitmapHandle CBitmapHandle::FromSurface(const CSurface& surface)
{
    CBitmapHandle bitmap;
    // A deep copy: the surface's painter may go on drawing into its image.
    bitmap.m_impl->image = surface.GetImpl().Drawn().copy();
    return bitmap;
}

bool CBitmapHandle::IsNull() const
{
    return m_impl->image.isNull();
}

int CBitmapHandle::GetWidth() const
{
    return m_impl->image.width();
}

int CBitmapHandle::GetHeight() const
{
    return m_impl->image.height();
}

uint32_t CBitmapHandle::GetPixel(int x, int y) const
{
    if (!m_impl->image.valid(x, y))
        return 0;
    return qUnpremultiply(m_impl->image.pixel(x, y));
}
