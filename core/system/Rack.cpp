/*
 * Keeps an ordered list of device pointers, stores it as device ids and lays it out as a title bar
 * with stacked tiles beneath. Drawing, finding a device's rectangle and hit testing share no
 * cached layout: each measures the tiles anew through TileHeight, so they agree as long as the
 * devices report the same heights. The devices are not owned here, so one must be removed before
 * it is destroyed, or a later draw or save follows a dangling pointer.
 */
#include "core/system/Rack.h"

#include <algorithm>

#include "core/system/Core.h"
#include "core/system/ExceptionLog.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/VersionedRecord.h"
#include "platform/Graphics.h"

bool CRack::RemoveDevice(CDevice* device)
{
    const auto it = std::find(m_devices.begin(), m_devices.end(), device);
    if (it == m_devices.end())
        return false;
    m_devices.erase(it);
    return true;
}

bool CRack::Serialize(CXPArchive& ar)
{
    // Without a core every id resolves to null: the ids are still read, but no device is added.
    return Serialize(ar, [this](int32_t id) { return m_core ? m_core->FindDeviceById(id) : nullptr; });
}

// Reading works directly on the members: devices are appended to those already listed, and a
// failure midway leaves the rack partly changed, so a caller that gets false should discard it.
bool CRack::Serialize(CXPArchive& ar, const DeviceLookup& find)
{
    try {
        if (!SerializeRecordVersion(ar))
            return false;
        if (ar.IsStoring()) {
            SerializeString(m_name, ar);
            ar.WriteByte(m_collapsed ? 1 : 0);
            ar.WriteByte(m_secondFlag ? 1 : 0);
            ar.WriteInt(static_cast<uint32_t>(m_devices.size()));
            for (const CDevice* device : m_devices)
                ar.WriteInt(device->GetId());
            return ar.IsGood();
        }
        // A name of another version leaves what follows out of place.
        if (!SerializeString(m_name, ar))
            return false;
        ar.ReadByte(m_collapsed);
        ar.ReadByte(m_secondFlag);
        uint32_t count = 0;
        ar.ReadInt(count);
        // A damaged count ends with the stream.
        for (uint32_t i = 0; i < count && ar.IsGood(); ++i) {
            int32_t id = 0;
            if (!ar.ReadInt(id))
                break;
            if (CDevice* device = find ? find(id) : nullptr)
                m_devices.push_back(device);
        }
        return ar.IsGood();
    } catch (...) {
        LogCaughtException("CRack::Serialize", m_core);
        return false;
    }
}

// --- Drawing and hit tests ---------------------------------------------------

namespace {

int S(int n)
{
    return ScaleForDpi(n);
}

// The tile as its device measures it, into a rectangle of the given width.
int TileHeight(CDevice* device, const CRectangle& running)
{
    // A null graphics and a rectangle of no height ask the device only to measure; a negative
    // answer becomes 0, so tiles never move upwards.
    const int height = device->DrawTile(nullptr, CRectangle(running.left, running.top, running.right, running.top));
    return std::max(height, 0);
}

float LineWidth()
{
    // Integer division gives whole pixels: 144 DPI gives 1 and 192 gives 2, while anything under
    // 96 would give 0 and is raised to 1.
    return static_cast<float>(std::max(GetScreenDpi() / 96, 1));
}

} // namespace

int CRack::Draw(CGraphics* graphics, const CRectangle& rect) const
{
    const bool drawing = graphics && !rect.IsEmpty();
    CClipRegion saved;
    if (drawing) {
        saved = graphics->GetClip();
        DrawTitleBar(*graphics, CRectangle(rect.left, rect.top, rect.right, rect.top + S(kTitleBarHeight)));
    }
    CRectangle running(rect.left, rect.top + S(kTitleBarHeight), rect.right, rect.top + S(kTitleBarHeight));
    if (!m_collapsed) {
        for (CDevice* device : m_devices) {
            // Measured even when drawing, since the tile's rectangle needs its height first. At 96
            // DPI, tiles of 30 and 50 under the title bar return 20 + 30 + 50 = 100.
            const int height = TileHeight(device, running);
            if (drawing)
                device->DrawTile(graphics, CRectangle(running.left, running.top, running.right, running.top + height));
            running.top += height;
        }
    }
    // A clip left set by a tile must not reach the caller.
    if (drawing)
        graphics->SetClip(saved);
    return running.top - rect.top;
}

void CRack::DrawTitleBar(CGraphics& graphics, const CRectangle& title) const
{
    const SmoothingMode mode = graphics.GetSmoothingMode();
    const TextRenderingHint hint = graphics.GetTextRenderingHint();
    graphics.SetSmoothingMode(SmoothingMode::AntiAlias);
    graphics.SetTextRenderingHint(TextRenderingHint::ClearTypeGridFit);

    const CRectF bar(static_cast<float>(title.left), static_cast<float>(title.top + 1),
                     static_cast<float>(title.Width() - 1), static_cast<float>(title.Height() - 2));
    graphics.FillRectangle(CBrush::LinearGradient(bar, 0xFF323232u, 0xFF646464u, LinearGradientMode::Vertical), bar);
    graphics.DrawRectangle(CPen(0xFF000000u, LineWidth()), bar);
    DrawTextInRect(graphics, CRectangle(title.left, title.top + 1, title.right - 1, title.bottom - 2), "Oxygen", 9,
                   m_name, kTextAlignLeft, CColour(0xFFDDDDDDu));

    const CRectangle e = GetExpanderRect(title);
    const float l = static_cast<float>(e.left), t = static_cast<float>(e.top);
    const float r = static_cast<float>(e.right), b = static_cast<float>(e.bottom);
    const float m = static_cast<float>(e.left + (e.right - e.left) / 2);
    const CPen pen(0xFFC8C8C8u, LineWidth());
    if (m_collapsed) {
        // The first point is repeated at the end because DrawLines does not close the figure.
        const CPointF down[] = {{l, t}, {r, t}, {m, b}, {l, t}};
        graphics.DrawLines(pen, down);
    } else {
        const CPointF up[] = {{l, b}, {r, b}, {m, t}, {l, b}};
        graphics.DrawLines(pen, up);
    }

    graphics.SetSmoothingMode(mode);
    graphics.SetTextRenderingHint(hint);
}

void CRack::DrawNameLabel(CGraphics& graphics, const CRectangle& label) const
{
    FillRoundRect(graphics, CRectangle(label.left + S(2), label.top, label.right - S(2), label.bottom - S(4)), S(5),
                  CColour(100, 200, 200, 200));
    DrawTextInRect(graphics, CRectangle(label.left + S(4), label.top, label.right - S(4), label.bottom - S(4)),
                   "Oxygen", 10, m_name, kTextAlignLeft, CColour(255, 255, 255, 255));
}

// Takes running.top as the rack's top. From 0 at 96 DPI with tiles of 30 and 50, the second device
// gives 50 to 100 and running.top stays at 50; an unlisted device leaves it at 100, where the next
// rack begins.
CRectangle CRack::GetDeviceRect(const CDevice* device, CRectangle& running) const
{
    running.top += S(kTitleBarHeight);
    if (m_collapsed)
        return {};
    for (CDevice* shown : m_devices) {
        const int height = TileHeight(shown, running);
        if (shown == device)
            return CRectangle(running.left, running.top, running.right, running.top + height);
        running.top += height;
    }
    return {};
}

CDevice* CRack::DeviceAtPoint(int x, int y, CRectangle& running) const
{
    running.top += S(kTitleBarHeight);
    if (m_collapsed)
        return nullptr;
    for (CDevice* device : m_devices) {
        const int height = TileHeight(device, running);
        const CRectangle tile(running.left, running.top, running.right, running.top + height);
        // Advanced before the test, so on a hit running.top is already the tile's bottom, unlike
        // in GetDeviceRect. Neighbouring tiles share an edge under inclusive bounds; the upper
        // one, tested first, wins it.
        running.top += height;
        if (tile.PtInRect(CPointValue(x, y)))
            return device;
    }
    return nullptr;
}

const CRack* CRack::TitleBarHitTest(int x, int y, const CRectangle& rect) const
{
    const CRectangle title(rect.left, rect.top, rect.right, rect.top + S(kTitleBarHeight));
    return title.PtInRect(CPointValue(x, y)) ? this : nullptr;
}

CRectangle CRack::GetExpanderRect(const CRectangle& title)
{
    return CRectangle(title.right - S(24), title.top + S(5), title.right - S(12), title.bottom - S(5));
}

CRectangle CRack::GetTitleTextRect(const CRectangle& title)
{
    // For a title 200 wide at 96 DPI the text spans 6 to 152 and the expander 176 to 188, so they
    // stay apart.
    return CRectangle(title.left + S(6), title.top + S(2), title.right - S(48), title.bottom - S(2));
}
