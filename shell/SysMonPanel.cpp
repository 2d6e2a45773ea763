/*
 * Lays the devices' tiles out in wrapping rows and draws them over a backdrop into the panel's
 * surface, from which painting copies. One layout walk serves drawing, labels, hit tests and tile
 * lookup, with visitors deciding what happens at each tile. A walk that runs to its end leaves a
 * recorded layout, which meter updates reuse while it still matches the racks, the width and the
 * scale. The backdrop picture is decoded on a separate thread from construction on, and two flags
 * track a build that had to go without it.
 */
#include "shell/SysMonPanel.h"

#include <system_error>

#include "controls/PanelHost.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "core/system/Rack.h"
#include "platform/Graphics.h"
#include "platform/HostWindow.h"
#include "platform/InputCodes.h"
#include "platform/PaintTarget.h"
#include "shell/SystemPanelBackground.h"

namespace {

constexpr int kPictureId = 4106;
constexpr float kPictureAlpha = 0.2f;

// Does nothing without a host, without a window or for an empty rectangle, so callers need not
// check.
void Invalidate(CPanelHost* host, const CRectangle& rect)
{
    CHostWindow* window = host ? host->GetHostWindow() : nullptr;
    if (window && !rect.IsEmpty())
        window->InvalidateRect({rect.left, rect.top, rect.right, rect.bottom});
}

std::future<void> DecodePicture()
{
    try {
        return std::async(std::launch::async, DecodeSystemMonitorPicture);
    } catch (const std::system_error&) {
        return {}; // no thread to spare: decoded when first drawn
    }
}

} // namespace

CSysMonPanel::CSysMonPanel(CCore* core) : CBaseControlPanel(core), m_decoding(DecodePicture()) {}

// m_decoding comes from std::async, so its destructor waits until a decode still running has
// ended.
CSysMonPanel::~CSysMonPanel() = default;

bool CSysMonPanel::Paint(CPaintTarget& target, const CRectangle& clip)
{
    if (!m_surface)
        return false;
    // A build without the picture must not reach the screen, so the surface is built again here,
    // this time with it. m_pictureLeftOut falls once a background pass covers the whole panel.
    if (m_pictureLeftOut)
        RebuildSurface(m_visibleSize.width, m_visibleSize.height);
    target.CopyFromSurface(*m_surface, clip.left, clip.top, {clip.left, clip.top, clip.right, clip.bottom});
    return true;
}

// Racks follow each other on a row; a tile that does not fit starts the
// next row, and so does the rack's label.
void CSysMonPanel::WalkLayout(const SLayoutVisitor& visitor)
{
    const int width = m_visibleSize.width;
    const int row = ScaleForDpi(kRowHeight);
    const int tileHeight = ScaleForDpi(kTileHeight);
    int x = 0;
    int y = 0;
    // Collected aside, so that a walk stopped by its visitor leaves the recorded layout untouched.
    std::vector<SLaidOutTile> walked;
    for (const auto& rack : m_core->GetRacks()) {
        int labelStart = 0;
        bool first = true;
        bool partHasTile = false;
        // Names the part of the current row that belongs to this rack, in the strip below the
        // tiles. A part without a visible tile gets no label.
        const auto label = [&] {
            if (partHasTile && visitor.label)
                visitor.label(*rack, CRectangle(labelStart, y + tileHeight, x, y + row));
        };
        for (CDevice* device : rack->GetDevices()) {
            // Without a graphics object the call serves only to learn the tile's width.
            const int w = device->DrawTileChannelNames(nullptr, true, CPointValue(x, y));
            // With a width of 500 and tiles of 200, two tiles end at 400; the third would end at
            // 600, so it goes to x 0 one row down. The label of the finished part is emitted
            // first, while x and y still describe that row. A device of width 0 never causes a
            // wrap.
            if (w != 0 && x + w > width) {
                label();
                x = 0;
                y += row;
                labelStart = 0;
                partHasTile = false;
            }
            // Taken after the wrap check, so a rack whose first tile moves to a new row has its
            // label start there too.
            if (first)
                labelStart = x;
            first = false;
            if (w > 0)
                partHasTile = true;
            const CRectangle tile(x, y, x + w, y + tileHeight);
            walked.push_back({rack.get(), device, tile});
            if (visitor.tile && !visitor.tile(*device, tile))
                return;
            x += w;
        }
        label();
    }
    // Width and row height are stored with the tiles as the key by which IsLayoutCurrent
    // recognises a stale record.
    m_layout = std::move(walked);
    m_layoutWidth = width;
    m_layoutRowHeight = row;
}

bool CSysMonPanel::IsLayoutCurrent() const
{
    if (m_layoutWidth != m_visibleSize.width || m_layoutRowHeight != ScaleForDpi(kRowHeight))
        return false;
    // The recorded pointers are only compared, never followed, since a device may have gone since
    // the walk. Order counts as well as membership, and the final size check catches devices
    // removed from the end.
    std::size_t i = 0;
    for (const auto& rack : m_core->GetRacks()) {
        for (const CDevice* device : rack->GetDevices()) {
            if (i >= m_layout.size() || m_layout[i].rack != rack.get() || m_layout[i].device != device)
                return false;
            ++i;
        }
    }
    return i == m_layout.size();
}

CRectangle CSysMonPanel::FindLaidOutTile(CDevice* device)
{
    const auto lookUp = [&]() -> const SLaidOutTile* {
        for (const SLaidOutTile& laid : m_layout)
            if (laid.device == device)
                return &laid;
        return nullptr;
    };
    // An empty visitor cannot stop the walk, so the layout is recorded afresh in full.
    if (!IsLayoutCurrent())
        WalkLayout({});
    const SLaidOutTile* laid = lookUp();
    // A tile that changed its own width moves every tile after it.
    if (laid && device->DrawTileChannelNames(nullptr, true, CPointValue(laid->tile.left, laid->tile.top)) !=
                    laid->tile.Width()) {
        WalkLayout({});
        laid = lookUp();
    }
    return laid && laid->tile.Width() > 0 ? laid->tile : CRectangle();
}

CRectangle CSysMonPanel::FindTile(const CDevice* device)
{
    CRectangle found;
    // Measures anew on each call and stops at the device, which leaves the recorded layout as it
    // was. If no rack holds the device, the walk runs through and records.
    WalkLayout({[&](CDevice& each, const CRectangle& tile) {
                    if (&each != device)
                        return true;
                    found = tile;
                    return false;
                },
                {}});
    return found.Width() > 0 ? found : CRectangle();
}

CRectangle CSysMonPanel::GetTileRect(int deviceIndex)
{
    const auto& devices = m_core->GetDevices();
    if (deviceIndex < 0 || deviceIndex >= static_cast<int>(devices.size()))
        return {};
    return FindTile(devices[static_cast<size_t>(deviceIndex)].get());
}

const CBitmapHandle& CSysMonPanel::Picture() const
{
    // From the cache, which wakes this thread as the decode ends; the
    // future's own thread would have to wake first.
    if (m_picture.IsNull())
        m_picture = CBitmapHandle::FromPngResource(kPictureId);
    return m_picture;
}

CRectangle CSysMonPanel::GetPictureRect() const
{
    const CBitmapHandle& bitmap = Picture();
    if (bitmap.IsNull() || bitmap.GetWidth() <= 0)
        return {};
    const int w = m_visibleSize.width;
    const int h = m_visibleSize.height;
    // The integer quarter of the panel's width becomes half the picture's width, so the picture
    // spans about half the panel, centred. For a panel 800 wide and a bitmap of 400 by 300 the
    // scale is 0.5 and the halves are 200 and 150, giving a picture of 400 by 300.
    const double s = static_cast<double>(w / 4) / bitmap.GetWidth();
    const int halfWidth = static_cast<int>(bitmap.GetWidth() * s);
    const int halfHeight = static_cast<int>(bitmap.GetHeight() * s);
    return CRectangle(w / 2 - halfWidth, h / 2 - halfHeight, w / 2 + halfWidth, h / 2 + halfHeight);
}

void CSysMonPanel::DrawBackground(const CRectangle& clip)
{
    if (!m_graphics || !m_graphics->IsValid())
        return;
    m_graphics->SetDeviceClip(clip.left, clip.top, clip.right, clip.bottom);
    FillSystemPanelBackground(*m_graphics, clip, m_visibleSize.width, m_visibleSize.height);

    // The request holds for one pass only. GetPictureRect is skipped with it, because asking for
    // the picture's size would already load it.
    const bool leaveOut = m_leavePictureOut;
    m_leavePictureOut = false;
    const CRectangle picture = leaveOut ? CRectangle() : GetPictureRect();
    if (leaveOut)
        m_pictureLeftOut = true;
    else if (clip.left <= 0 && clip.top <= 0 && clip.right >= m_visibleSize.width &&
             clip.bottom >= m_visibleSize.height)
        m_pictureLeftOut = false;
    if (!picture.IsEmpty() && picture.Intersects(clip)) {
        // Scaling is repeated only when the target size changes, not on every repaint of a tile.
        if (m_drawnPicture.GetWidth() != picture.Width() || m_drawnPicture.GetHeight() != picture.Height())
            m_drawnPicture = Picture().Scaled(picture.Width(), picture.Height());
        m_graphics->DrawImage(m_drawnPicture, ToRectF(picture), kPictureAlpha);
    }

    m_graphics->SetSmoothingMode(SmoothingMode::HighQuality);
    m_graphics->SetTextRenderingHint(TextRenderingHint::ClearTypeGridFit);
    CGraphics& graphics = *m_graphics;
    // The tile visitor returns true even for tiles outside the clip, so each background pass also
    // refreshes the recorded layout.
    WalkLayout({[&](CDevice& device, const CRectangle& tile) {
                    if (tile.Width() > 0 && tile.Intersects(clip))
                        device.DrawTileChannelNames(&graphics, false, CPointValue(tile.left, tile.top));
                    return true;
                },
                [&](const CRack& rack, const CRectangle& label) {
                    if (label.Intersects(clip))
                        rack.DrawNameLabel(graphics, label);
                }});
    m_graphics->ResetDeviceClip();
}

void CSysMonPanel::OnMouseEvent(int code, const CPointValue& point, unsigned, std::vector<CRectangle>&, int)
{
    if (code != MouseLeftDoubleClick)
        return;
    const auto& devices = m_core->GetDevices();
    for (size_t i = 0; i < devices.size(); ++i) {
        const CRectangle tile = GetTileRect(static_cast<int>(i));
        // A device without a control panel is passed over and the search goes on.
        if (!tile.IsEmpty() && tile.PtInRect(point) && devices[i]->GetControlPanel()) {
            devices[i]->ShowControlPanel();
            return;
        }
    }
}

void CSysMonPanel::UpdateDeviceTile(CDevice* device, bool full)
{
    if (!device || !m_graphics || !m_graphics->IsValid())
        return;
    // A full repaint measures again, since the tile may have changed; a meter update takes the
    // recorded place to stay cheap.
    const CRectangle tile = full ? FindTile(device) : FindLaidOutTile(device);
    if (tile.IsEmpty())
        return;
    if (full) {
        // The background pass draws the tile itself, over a fresh backdrop.
        DrawBackground(tile);
        Invalidate(m_host, tile);
        return;
    }
    m_graphics->SetDeviceClip(tile.left, tile.top, tile.right, tile.bottom);
    // Only the area the device reports as drawn is invalidated, not the whole tile.
    const CRectangle drawn = device->DrawTileMeters(m_graphics.get(), tile);
    m_graphics->ResetDeviceClip();
    Invalidate(m_host, drawn);
}

// The handle is dropped at once; what counts is the cache entry, which Picture later asks for by
// the same id.
void DecodeSystemMonitorPicture()
{
    (void)CBitmapHandle::FromPngResource(kPictureId);
}

void RegisterSystemMonitor(CFamilyRegistry& registry)
{
    registry.RegisterSystemPanel(ESystemPanel::Layout, [](CCore& core) { return std::make_unique<CLayoutPanel>(&core); });
    registry.RegisterSystemPanel(ESystemPanel::SystemMonitor,
                                 [](CCore& core) { return std::make_unique<CSysMonPanel>(&core); });
}
