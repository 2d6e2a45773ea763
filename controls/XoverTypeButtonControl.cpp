/*
 * Draws a crossover slope selector and keeps the list of slopes it offers. The high-pass or
 * low-pass flag fixes a code base, and each entry's code is that base plus an offset from the
 * slope table. The constructor fills in the slopes below 48 dB, and Add48dBTypes appends or
 * removes the rest. The base class reaches the entries through the overridden accessors, while
 * Draw matches the current value against their codes to find the short name to show.
 */
#include "controls/XoverTypeButtonControl.h"

#include <algorithm>

#include "controls/SelectorIcons.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "platform/Graphics.h"

namespace {

struct SSlope {
    int offset; // from the kind's first code
    const char* shortName;
    const char* longName;
};

// Offsets equal the index here, and the steepest slopes must stay last, since the list is built
// from two runs split at kFirst48dB. With the low-pass base of 200, BW-18 has code 205.
constexpr SSlope kSlopes[] = {
    {0, "1st", "6dB First Order"},    {1, "BE-12", "12dB Bessel"},      {2, "BW-12", "12dB Butterworth"},
    {3, "LR-12", "12dB Linkwitz-Riley"}, {4, "BE-18", "18dB Bessel"},   {5, "BW-18", "18dB Butterworth"},
    {6, "BE-24", "24dB Bessel"},      {7, "BW-24", "24dB Butterworth"}, {8, "LR-24", "24dB Linkwitz-Riley"},
    {9, "BE-48", "48dB Bessel"},      {10, "BW-48", "48dB Butterworth"}, {11, "LR-48", "48dB Linkwitz-Riley"},
};
constexpr size_t kFirst48dB = 9;

// Normal high-pass, normal low-pass, then the green, pink and blue pairs.
constexpr int kIconIds[] = {4004, 4002, 4005, 4003, 4033, 4032, 4048, 4047};

// One icon set serves all these selectors; each constructor's Acquire is matched by a Release in
// the destructor.
CSelectorIcons& Icons()
{
    static CSelectorIcons icons;
    return icons;
}

const CImageResource* Icon(size_t i)
{
    return i < std::size(kIconIds) ? Icons().Get(kIconIds[i]) : nullptr;
}

} // namespace

CXoverTypeButtonControl::CXoverTypeButtonControl(CBaseControlPanel* owner, int32_t left, int32_t top,
                                                 int32_t right, int32_t bottom, const CParameterAddress* address,
                                                 const CImageResource*, const CImageResource*, uint32_t colour,
                                                 uint32_t flags)
    : CTypeSelectorControl(owner, left, top, right, bottom, address, colour, flags)
{
    Icons().Acquire();
    // Pair p has its high-pass icon at index 2p and its low-pass icon at 2p + 1, so pink, pair 2,
    // uses 4 and 5. Pink wins when both colour flags are set.
    m_highlightPair = (flags & kPinkIcons) ? 2 : (flags & kBlueIcons) ? 3 : 1;
    const int base = CodeBase();
    // With neither filter flag the list stays empty, and Draw shows neither icon nor name.
    if (base == 0)
        return;
    for (size_t i = 0; i < kFirst48dB; ++i)
        m_entries.push_back(std::make_unique<CXoverTypeEntry>(
            CXoverTypeEntry{base + kSlopes[i].offset, CRectangle(), kSlopes[i].longName, kSlopes[i].shortName}));
}

CXoverTypeButtonControl::~CXoverTypeButtonControl()
{
    Icons().Release();
}

int CXoverTypeButtonControl::CodeBase() const
{
    return IsHighPass() ? 100 : IsLowPass() ? 200 : 0;
}

void CXoverTypeButtonControl::Add48dBTypes(bool on)
{
    const int base = CodeBase();
    // The stored state guards against repeats: switching on twice adds the three slopes once.
    if (base != 0 && on && !m_has48dB) {
        for (size_t i = kFirst48dB; i < std::size(kSlopes); ++i)
            m_entries.push_back(std::make_unique<CXoverTypeEntry>(
                CXoverTypeEntry{base + kSlopes[i].offset, CRectangle(), kSlopes[i].longName, kSlopes[i].shortName}));
    } else if (base != 0 && !on && m_has48dB) {
        const int first = base + static_cast<int>(kFirst48dB);
        // For high-pass this removes codes 109 to 111.
        std::erase_if(m_entries, [first](const auto& entry) { return entry->code >= first && entry->code <= first + 2; });
        // The hovered row may be among those just removed, so the index must not outlive them.
        m_hoverIndex = -1;
    }
    m_has48dB = on;
}

// A row's bottom uses the same sum as the next row's top, so rounding leaves no gap between them.
// At 144 dpi row 1 runs from 45 to 75 below the list's top.
CRectangle CXoverTypeButtonControl::LayoutEntry(const CRectangle& list, int i) const
{
    const int dpi = GetScreenDpi();
    CRectangle r;
    r.left = list.left + 10 * dpi / 96;
    r.right = list.left + 210 * dpi / 96;
    r.top = list.top + ((10 + 20 * i) * dpi) / 96;
    r.bottom = list.top + ((30 + 20 * i) * dpi) / 96;
    return r;
}

void CXoverTypeButtonControl::Draw(CSurface&, CGraphics& graphics, const CRectangle&)
{
    if (!m_visible)
        return;
    // A value that matches no entry, such as a 48 dB code while those slopes are off, leaves the
    // name blank.
    const int32_t value = CurrentValue();
    const CXoverTypeEntry* current = nullptr;
    for (const auto& entry : m_entries)
        if (entry->code == value) {
            current = entry.get();
            break;
        }
    const bool hidden = IsParameterHidden();
    DrawFace(graphics);

    const bool highlight = m_hovered && !IsDisabled();
    const CImageResource* icon = nullptr;
    if (IsLowPass())
        icon = Icon(highlight ? m_highlightPair * 2 + 1 : 1);
    else if (IsHighPass())
        icon = Icon(highlight ? m_highlightPair * 2 : 0);
    if (icon && icon->GetBitmap()) {
        // The icon takes the middle half of the width and the upper half of the height: a face of
        // 80 by 40 gives it 40 by 20, starting 20 from the left.
        const CRectF upper(static_cast<float>(m_rect.left + m_rect.Width() / 4), static_cast<float>(m_rect.top),
                           static_cast<float>(m_rect.Width() / 2), static_cast<float>(m_rect.Height() / 2));
        graphics.DrawImage(*icon->GetBitmap(), upper);
    }
    if (current && !hidden) {
        const CRectangle lower(m_rect.left, m_rect.top + m_rect.Height() / 2, m_rect.right, m_rect.bottom);
        DrawTextInRect(graphics, lower, "Oxygen", 8, current->shortName, kTextAlignCentre, CColour(0xFFFFFFFFu));
    }
    if (!m_listOpen || hidden)
        return;
    // The clip is put back at the end, so that drawing the list leaves it as it was for whatever
    // is drawn next.
    const CClipRegion saved = graphics.GetClip();
    DrawCallout(graphics, GetListRect());
    for (int i = 0; i < GetEntryCount(); ++i) {
        const CXoverTypeEntry& entry = *m_entries[static_cast<size_t>(i)];
        const bool hover = i == m_hoverIndex;
        if (hover)
            graphics.FillRectangle(CBrush(m_colour.GetARGB()), ToRectF(entry.rect));
        DrawTextInRect(graphics, entry.rect, "Oxygen", static_cast<unsigned>(m_labelSize), entry.longName,
                       kTextAlignLeft, CColour(hover ? 0xFF000000u : 0xFFFFFFFFu));
    }
    graphics.SetClip(saved);
}
