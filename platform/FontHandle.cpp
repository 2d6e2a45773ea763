/*
 * Makes fonts from a face name, the generic sans-serif family or a CLogFont, and holds each as an
 * Impl with the QFont, its em size in pixels and a valid flag. The three factories all end in
 * MakeFont, which decides validity; a failure comes back as an invalid handle, not an exception.
 * Each handle owns its Impl, so copies are independent. Two things are shared by all handles: the
 * generic family, looked up once, and the fonts kept by Create, guarded by a mutex.
 */
#include "platform/FontHandle.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <cmath>
#include <cwchar>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/QtDrawing.h"

namespace {

// Fonts are sized in points on 96-DPI surfaces, which keeps fractional pixel
// sizes that a pixel size would round away.
constexpr double kPointsPerPixel = 72.0 / 96.0;
// Used by FromLogFont when the height is zero and so asks for no size.
constexpr float kDefaultEmPixels = 16.0f;

// The first answer is kept for the life of the process, so callers check HasGuiApplication first:
// a lookup made too early would never be repeated.
QString GenericSansSerifFamily()
{
    static std::once_flag once;
    static QString family;
    std::call_once(once, [] {
        QFont probe;
        probe.setStyleHint(QFont::SansSerif);
        probe.setFamilies({QStringLiteral("sans-serif")});
        family = QFontInfo(probe).family();
    });
    return family;
}

// The one place where valid becomes true. An empty family, a size that is not finite and a size of
// zero or less all give back the untouched Impl. An em of 16 pixels becomes 12 points.
CFontHandle::Impl MakeFont(const QString& family, float emPixels, int weight, bool italic, bool underline,
                           bool strikeOut)
{
    CFontHandle::Impl impl;
    if (family.isEmpty() || !std::isfinite(emPixels) || emPixels <= 0.0f)
        return impl;
    QFont font(family);
    font.setPointSizeF(emPixels * kPointsPerPixel);
    // Qt takes weights from 1 to 1000; a CLogFont can carry others, so 1200 becomes 1000 and -5
    // becomes 1.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    impl.font = font;
    impl.emPixels = emPixels;
    impl.valid = true;
    return impl;
}

CFontHandle::Impl MakeFromStyle(const QString& family, float emPixels, int styleBits)
{
    return MakeFont(family, emPixels, (styleBits & FontStyleBold) ? 700 : 400, (styleBits & FontStyleItalic) != 0,
                    (styleBits & FontStyleUnderline) != 0, (styleBits & FontStyleStrikeout) != 0);
}

} // namespace

CFontHandle::CFontHandle() : m_impl(std::make_unique<Impl>()) {}
CFontHandle::CFontHandle(const CFontHandle& other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}

CFontHandle& CFontHandle::operator=(const CFontHandle& other)
{
    if (this != &other)
        *m_impl = *other.m_impl;
    return *this;
}

// Swapping with a fresh Impl leaves the source invalid but usable: m_impl is dereferenced without
// a null check everywhere, so it must never become null.
CFontHandle::CFontHandle(CFontHandle&& other) noexcept : m_impl(std::make_unique<Impl>())
{
    std::swap(*m_impl, *other.m_impl);
}

CFontHandle& CFontHandle::operator=(CFontHandle&& other) noexcept
{
    // Without this test, moving a handle onto itself would wipe its font in the next step.
    if (this != &other) {
        *m_impl = Impl();
        std::swap(*m_impl, *other.m_impl);
    }
    return *this;
}

CFontHandle::~CFontHandle() = default;

bool CFontHandle::IsFaceInstalled(const std::string& faceUtf8)
{
    return !platform::ResolveFontFamily(QString::fromStdString(faceUtf8)).isEmpty();
}

CFontHandle CFontHandle::Create(const std::string& faceUtf8, float emPixels, int styleBits)
{
    // Controls ask for their face and size each time they draw text; the
    // fonts made are kept, and handed out again as copies of one font.
    using Key = std::tuple<std::string, float, int>;
    static std::mutex mutex;
    static std::map<Key, Impl> made;
    constexpr std::size_t kKept = 256;
    CFontHandle handle;
    // Tested before the key is built: a NaN compares false with everything and would upset the
    // order of the map.
    if (!std::isfinite(emPixels) || emPixels <= 0.0f)
        return handle;
    Key key(faceUtf8, emPixels, styleBits);
    {
        const std::lock_guard lock(mutex);
        if (const auto found = made.find(key); found != made.end()) {
            *handle.m_impl = found->second;
            return handle;
        }
    }
    *handle.m_impl = MakeFromStyle(platform::ResolveFontFamily(QString::fromStdString(faceUtf8)), emPixels, styleBits);
    // Invalid ones are not kept: a face looked for before the application
    // runs is found once it does.
    if (handle.m_impl->valid) {
        // The lock is not held while the font is made, so two threads may make the same one;
        // emplace then keeps the first.
        const std::lock_guard lock(mutex);
        // The 257th distinct font empties the whole map first. Handles already given out hold
        // their own copies and are not affected.
        if (made.size() == kKept)
            made.clear();
        made.emplace(std::move(key), *handle.m_impl);
    }
    return handle;
}

CFontHandle CFontHandle::CreateGenericSansSerif(float emPixels, int styleBits)
{
    CFontHandle handle;
    if (platform::HasGuiApplication())
        *handle.m_impl = MakeFromStyle(GenericSansSerifFamily(), emPixels, styleBits);
    return handle;
}

CFontHandle CFontHandle::FromLogFont(const CLogFont& logFont)
{
    CFontHandle handle;
    if (!platform::HasGuiApplication())
        return handle;
    // A name that fills all 32 characters may have no terminator, so the length is bounded.
    const auto length = static_cast<qsizetype>(wcsnlen(logFont.faceName, 32));
    const QString face = QString::fromWCharArray(logFont.faceName, length);
    QString family = platform::ResolveFontFamily(face);
    if (family.isEmpty())
        family = GenericSansSerifFamily();
    const int weight = logFont.weight == 0 ? 400 : logFont.weight;
    const bool italic = logFont.italic != 0;
    const bool underline = logFont.underline != 0;
    const bool strikeOut = logFont.strikeOut != 0;
    float em = kDefaultEmPixels;
    // A negative height is the em size itself: -13 gives 13 pixels.
    if (logFont.height < 0) {
        em = -static_cast<float>(logFont.height);
    } else if (logFont.height > 0) {
        // A cell height: scale the em so that ascent plus descent fit it.
        const float cell = static_cast<float>(logFont.height);
        // Measured with the em set to the cell height, then scaled in proportion: if a 20 pixel em
        // measures 25 high, the em becomes 20 * 20 / 25 = 16.
        Impl probe = MakeFont(family, cell, weight, italic, underline, strikeOut);
        QImage reference(1, 1, QImage::Format_ARGB32_Premultiplied);
        platform::SetReferenceResolution(reference);
        const QFontMetricsF metrics(probe.font, &reference);
        const double height = metrics.ascent() + metrics.descent();
        em = height > 0.0 ? static_cast<float>(cell * cell / height) : cell;
    }
    *handle.m_impl = MakeFont(family, em, weight, italic, underline, strikeOut);
    return handle;
}

bool CFontHandle::IsValid() const
{
    return m_impl->valid;
}

float CFontHandle::GetEmPixels() const
{
    return m_impl->valid ? m_impl->emPixels : 0.0f;
}

std::string CFontHandle::GetFamily() const
{
    if (!m_impl->valid || !platform::HasGuiApplication())
        return {};
    return QFontInfo(m_impl->font).family().toStdString();
}
