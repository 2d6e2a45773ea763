/*
 * Keeps a font description and turns it into a platform font on demand. The setters and
 * constructors only change the description and call RebuildFont, which notes the screen DPI and
 * marks the font stale. GetFont then builds the font at that noted DPI and keeps it, while
 * GetLogFont works from the DPI at the time of the call.
 */
#include "core/codec/FontInfo.h"

#include <algorithm>
#include <cmath>

#include "core/codec/DpiScale.h"
#include "core/codec/Rounding.h"
#include "core/codec/TextHelpers.h"

namespace {

constexpr int kBoldStyle = 1;
constexpr int kItalicStyle = 2;

// Points to hundredths, truncated; a value that does not fit gives 0 rather
// than an undefined conversion.
int32_t Hundredths(float points)
{
    const float h = points * 100.0f;
    // 2147483520 is the largest float below 2^31, so whatever passes this test fits the cast. 10.5
    // points give 1050.
    if (!std::isfinite(h) || h >= 2147483520.0f || h <= -2147483520.0f)
        return 0;
    return static_cast<int32_t>(h);
}

} // namespace

CFontInfo::CFontInfo()
{
    RebuildFont();
}

CFontInfo::CFontInfo(float points, const CColour& colour) : m_colour(colour), m_size(Hundredths(points))
{
    RebuildFont();
}

CFontInfo::CFontInfo(const CFontInfo& other)
    : m_colour(other.m_colour), m_face(other.m_face), m_style(other.m_style), m_size(other.m_size)
{
    // The built font is not taken over, so the copy starts stale, at the screen DPI of this
    // moment.
    RebuildFont();
}

CFontInfo& CFontInfo::operator=(const CFontInfo& other)
{
    if (this != &other) {
        m_colour = other.m_colour;
        m_face = other.m_face;
        m_style = other.m_style;
        m_size = other.m_size;
        RebuildFont();
    }
    return *this;
}

CFontInfo::~CFontInfo() = default;

void CFontInfo::Set(float points, const CColour& colour)
{
    m_face = "Oxygen";
    m_colour = colour;
    m_style = 0;
    m_size = Hundredths(points);
    RebuildFont();
}

void CFontInfo::Set(const std::string& face, const CColour& colour, float points)
{
    m_face = face;
    m_colour = colour;
    m_style = 0;
    m_size = Hundredths(points);
    RebuildFont();
}

void CFontInfo::SetSize(float points)
{
    // A new size also drops bold and italic; face and colour stay.
    m_style = 0;
    m_size = Hundredths(points);
    RebuildFont();
}

CLogFont CFontInfo::GetLogFont() const
{
    return LogFontAt(GetScreenDpi());
}

CLogFont CFontInfo::LogFontAt(int dpi) const
{
    CLogFont lf;
    // The product is formed in 64 bits, so a large size cannot overflow int. 7200 is 72 points to
    // the inch times 100: 10 points at 96 DPI give -96000 / 7200, rounded to -13.
    const float product = static_cast<float>(static_cast<long long>(dpi) * m_size);
    lf.height = RoundToInt(-product / 7200.0f);
    lf.weight = (m_style & kBoldStyle) ? 700 : 400;
    lf.italic = (m_style & kItalicStyle) ? 1 : 0;
    lf.quality = 5; // the sub-pixel smoothed quality
    // The face field holds 31 characters and the terminator.
    const CString face = Utf8ToCString(m_face);
    const size_t n = std::min<size_t>(face.size(), 31);
    std::copy_n(face.begin(), n, lf.faceName);
    lf.faceName[n] = L'\0';
    return lf;
}

void CFontInfo::RebuildFont()
{
    m_fontDpi = GetScreenDpi();
    m_fontBuilt = false;
}

const CFontHandle& CFontInfo::GetFont() const
{
    if (!m_fontBuilt) {
        m_font = CFontHandle::FromLogFont(LogFontAt(m_fontDpi));
        m_fontBuilt = true;
    }
    return m_font;
}

float CFontInfo::GetSize() const
{
    return static_cast<float>(m_size) / 100.0f;
}
