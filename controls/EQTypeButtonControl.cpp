/*
 * Draws the icon button showing one band's filter type and, while its strip is open, the types to
 * choose from. A constant table gives each type's code, name and pictures, and the constructor
 * turns its rows into the entries that drawing, layout and the base class's accessors share. The
 * pictures come from one store common to the selectors, acquired in the constructor and released
 * in the destructor. The band's bypass is read from the router when needed; it decides both
 * whether a pick is allowed and whether the open strip shows icons or a hint.
 */
#include "controls/EQTypeButtonControl.h"

#include "controls/BaseControlPanel.h"
#include "controls/SelectorIcons.h"
#include "core/codec/DEQObj.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/system/ParameterRouter.h"
#include "platform/Graphics.h"

namespace {

// Codes do not follow the row order: Band Pass is code 8 in row 3. A type is therefore found by
// comparing codes, not by indexing with the parameter's value.
struct SEQTypeRow {
    int code;
    const char* name;
    int normal, green, pink, blue; // picture ids
};

// In the order of the full strip.
constexpr SEQTypeRow kTypes[] = {
    {0, "Parametric", 4000, 4001, 4031, 4046},      {1, "Low Shelf", 4010, 4011, 4036, 4051},
    {2, "High Shelf", 4008, 4009, 4035, 4050},      {8, "Band Pass", 4006, 4007, 4034, 4049},
    {5, "Notch", 4012, 4013, 4037, 4052},           {6, "Phase", 4014, 4015, 4038, 4053},
    {7, "Allpass", 4094, 4095, 4096, 4097},         {4, "Low Pass Filter", 4002, 4003, 4032, 4047},
    {3, "High Pass Filter", 4004, 4005, 4033, 4048},
};
constexpr size_t kTypeCount = std::size(kTypes);
// The reduced list takes the table's first rows, so Parametric, Low Shelf and High Shelf must stay
// in front.
constexpr size_t kReducedCount = 3;
constexpr int32_t kFilterBypassParameter = 5;

CSelectorIcons& Icons()
{
    static CSelectorIcons icons;
    return icons;
}

// The row's picture of the set: 0 normal, 1 green, 2 pink, 3 blue.
int IconId(const SEQTypeRow& row, size_t set)
{
    const int ids[] = {row.normal, row.green, row.pink, row.blue};
    return ids[set];
}

} // namespace

const CImageResource* CEQTypeEntry::NormalIcon() const
{
    return Icons().Get(normalIconId);
}

const CImageResource* CEQTypeEntry::HighlightIcon() const
{
    return Icons().Get(highlightIconId);
}

int CEQTypeButtonControl::GetDecodedIconCount()
{
    return Icons().GetDecoded();
}

CEQTypeButtonControl::CEQTypeButtonControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right,
                                           int32_t bottom, const CParameterAddress* address, const CImageResource*,
                                           const CImageResource*, uint32_t colour, uint32_t flags)
    : CTypeSelectorControl(owner, left, top, right, bottom, address, colour, flags)
{
    Icons().Acquire();
    // Pink wins when both colour flags are set, and green is used when neither is. With blue, Band
    // Pass gets 4006 as its normal picture and 4049 as its highlighted one.
    const size_t set = (flags & kPinkIcons) ? 2 : (flags & kBlueIcons) ? 3 : 1;
    const size_t count = (flags & kReducedList) ? kReducedCount : kTypeCount;
    for (size_t row = 0; row < count; ++row)
        m_entries.push_back(std::make_unique<CEQTypeEntry>(CEQTypeEntry{
            kTypes[row].code, CRectangle(), IconId(kTypes[row], 0), IconId(kTypes[row], set), kTypes[row].name}));
}

CEQTypeButtonControl::~CEQTypeButtonControl()
{
    Icons().Release();
}

// Reads the bypass parameter at the button's own device, channel, object and index; only the
// parameter number differs by object. Exactly 1 counts as bypassed, and without a router nothing
// may be changed.
bool CEQTypeButtonControl::IsTypeChangeAllowed()
{
    CParameterRouter* router = GetRouter();
    if (!router)
        return false;
    int32_t bypass;
    if (m_address.object == ObjectNumber::Filter)
        bypass = kFilterBypassParameter;
    else if (m_address.object == ObjectNumber::DynamicEq)
        bypass = CDEQObj::kBypassParameter;
    else
        return false;
    const CParameterAddress at(m_address.deviceId, m_address.channel, m_address.object, bypass, m_address.index, 0);
    return router->GetParameterValue(at).value == 1;
}

CRectangle CEQTypeButtonControl::LayoutEntry(const CRectangle& list, int i) const
{
    // Icons are 40 units square with gaps of 10: at 96 DPI entry 2 spans left + 110 to left + 150.
    // The 20 units below hold the hovered type's name. Multiplying before dividing keeps
    // fractional scales: 10 units become 12 pixels at 120 DPI.
    const int dpi = GetScreenDpi();
    CRectangle r;
    r.left = list.left + ((10 + 50 * i) * dpi) / 96;
    r.right = list.left + (50 * (i + 1) * dpi) / 96;
    r.top = list.top + 10 * dpi / 96;
    r.bottom = list.bottom - 20 * dpi / 96;
    return r;
}

void CEQTypeButtonControl::Draw(CSurface&, CGraphics& graphics, const CRectangle&)
{
    if (!m_visible)
        return;
    const int32_t value = CurrentValue();
    const bool hidden = IsParameterHidden();
    DrawFace(graphics);
    for (const auto& entry : m_entries) {
        // A value with no entry, such as code 8 in a reduced list, leaves the face without an
        // icon.
        if (entry->code != value)
            continue;
        if (hidden)
            break;
        const CImageResource* icon = m_hovered && !IsDisabled() ? entry->HighlightIcon() : entry->NormalIcon();
        if (icon && icon->GetBitmap())
            graphics.DrawImage(*icon->GetBitmap(), ToRectF(m_rect));
        break;
    }
    if (!m_listOpen)
        return;
    const CRectangle list = GetListRect();
    // Set back at the end, so that drawing the strip leaves the caller's clip as it was.
    const CClipRegion saved = graphics.GetClip();
    DrawCallout(graphics, list);
    if (IsTypeChangeAllowed()) {
        for (int i = 0; i < GetEntryCount(); ++i) {
            const CEQTypeEntry& entry = *m_entries[static_cast<size_t>(i)];
            const CImageResource* icon = i == m_hoverIndex ? entry.HighlightIcon() : entry.NormalIcon();
            if (icon && icon->GetBitmap())
                graphics.DrawImage(*icon->GetBitmap(), ToRectF(entry.rect));
        }
        // The index is tested at both ends before it picks an entry; with no icon hovered, no name
        // is drawn.
        if (m_hoverIndex >= 0 && m_hoverIndex < GetEntryCount()) {
            const CRectangle band(list.left, list.bottom - 20, list.right, list.bottom);
            DrawTextInRect(graphics, band, "Oxygen", 10, m_entries[static_cast<size_t>(m_hoverIndex)]->name,
                           kTextAlignCentre, CColour(0xFFFFFFFFu));
        }
    } else {
        const char* hint = m_address.object == ObjectNumber::Filter ? "Bypass filter to change type"
                                                                     : "Bypass filter\nto change type";
        DrawTextInRect(graphics, list, "Oxygen", 11, hint, kTextAlignCentre, CColour(0xFFFFFFFFu));
    }
    graphics.SetClip(saved);
}
