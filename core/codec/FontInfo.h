#pragma once
#include <cstdint>
#include <string>

#include "core/codec/Colour.h"
#include "platform/FontHandle.h"
#include "platform/LogFont.h"

// A font description (face, style bits, size in hundredths of a point,
// colour) with the font built from it. The font is built when first asked
// for, as the description stood at the last setter (screen DPI included): a
// panel holds hundreds of descriptions, and finding a face is what costs. A
// copy builds its own.
class CFontInfo
{
public:
    CFontInfo();
    CFontInfo(float points, const CColour& colour);
    CFontInfo(const CFontInfo& other);
    CFontInfo& operator=(const CFontInfo& other);
    ~CFontInfo();

    void Set(float points, const CColour& colour);
    void Set(const std::string& face, const CColour& colour, float points);
    void SetSize(float points);

    // Height from the screen DPI: -(DPI x size) / 7200, rounded.
    CLogFont GetLogFont() const;
    // The font is built again, at the screen DPI of now, when next asked for.
    void RebuildFont();

    const CFontHandle& GetFont() const;
    float GetSize() const; // points
    std::string GetFaceName() const { return m_face; }
    const CColour& GetColour() const { return m_colour; }
    int32_t GetStyle() const { return m_style; }

private:
    CColour m_colour{255, 0, 0, 0};
    std::string m_face = "Oxygen";
    int32_t m_style = 0; // 1 bold, 2 italic
    int32_t m_size = 1000; // hundredths of a point
    CLogFont LogFontAt(int dpi) const;

    // Built on first use at the DPI of the last setter; UI thread only, as
    // every panel.
    int m_fontDpi = 0;
    mutable bool m_fontBuilt = false;
    mutable CFontHandle m_font;
};
