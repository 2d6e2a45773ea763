/*
 * Draws the core's racks and their devices as one vertical stack and lets the mouse select, drag,
 * collapse and rename in it. No positions are stored: lookups walk the racks from the top and add
 * up heights, so painting, hit testing and tooltips have to measure alike. The walks use content
 * coordinates; mouse, tooltip and rename code convert with the scroll offset. The selection is an
 * index into the core's device list, which is separate from the order inside the racks. Changes go
 * straight into the racks, and posted messages ask for the other views to be refreshed.
 */
#include "shell/SidebarView.h"

#include <algorithm>
#include <memory>

#include "controls/PanelHost.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/Rack.h"
#include "platform/Graphics.h"
#include "platform/HostWindow.h"
#include "platform/InputCodes.h"

namespace {

constexpr uint32_t kBackground = 0xFF101010u;
constexpr uint32_t kHighlight = 0x50FFFFFFu;
constexpr const char* kFontFace = "Oxygen";
constexpr float kFontPoints = 9.0f;

int TitleHeight()
{
    return ScaleForDpi(CRack::kTitleBarHeight);
}

} // namespace

CSidebarView::CSidebarView(CCore* core) : CBaseControlPanel(core) {}

CSidebarView::~CSidebarView()
{
    m_renameBox.Close();
}

// --- Walking the racks -----------------------------------------------------------

int CSidebarView::GetContentHeight() const
{
    // Drawing without graphics serves as the measurement. Racks that answer 120 and 24 give 144,
    // the second one being measured at top 120.
    int height = 0;
    for (const auto& rack : m_core->GetRacks())
        height += rack->Draw(nullptr, CRectangle(0, height, ContentWidth(), height));
    return height;
}

CRectangle CSidebarView::GetRackTitleRect(const CRack* rack) const
{
    // Only the racks above the wanted one are measured. A rack that the core does not hold gives
    // an empty rectangle.
    int top = 0;
    for (const auto& each : m_core->GetRacks()) {
        if (each.get() == rack)
            return CRectangle(0, top, ContentWidth(), top + TitleHeight());
        top += each->Draw(nullptr, CRectangle(0, top, ContentWidth(), top));
    }
    return {};
}

CRectangle CSidebarView::GetDeviceRect(const CDevice* device) const
{
    // One rectangle is handed to rack after rack and not reset here, so the walk relies on each
    // rack moving it past its own height. An empty result means that no rack gave a tile for the
    // device.
    CRectangle running(0, 0, ContentWidth(), 0);
    for (const auto& rack : m_core->GetRacks()) {
        const CRectangle tile = rack->GetDeviceRect(device, running);
        if (!tile.IsEmpty())
            return tile;
    }
    return {};
}

CRack* CSidebarView::FindRackOfDevice(const CDevice* device) const
{
    // Compares pointers in the racks' lists and needs no layout, so a device in a collapsed rack
    // is found too.
    for (const auto& rack : m_core->GetRacks()) {
        const auto& devices = rack->GetDevices();
        if (std::find(devices.begin(), devices.end(), device) != devices.end())
            return rack.get();
    }
    return nullptr;
}

int CSidebarView::GetRackIndex(const CRack* rack) const
{
    const auto& racks = m_core->GetRacks();
    for (size_t i = 0; i < racks.size(); ++i)
        if (racks[i].get() == rack)
            return static_cast<int>(i);
    // An unknown rack gives the same answer as the first one, so callers pass a rack taken from
    // the core.
    return 0;
}

CSidebarView::SHit CSidebarView::RackHitTest(const CPointValue& point) const
{
    // A hit holds a title bar or a device, not both, since the title is tested first and ends the
    // search. Both stay null when the point lies on neither.
    SHit hit;
    int top = 0;
    for (const auto& rack : m_core->GetRacks()) {
        const CRectangle rect(0, top, ContentWidth(), top);
        if (rack->TitleBarHitTest(point.x, point.y, rect)) {
            hit.titleRack = rack.get();
            hit.title = CRectangle(0, top, ContentWidth(), top + TitleHeight());
            return hit;
        }
        // A copy, because rect is still needed unchanged for measuring the rack below.
        CRectangle running = rect;
        if ((hit.device = rack->DeviceAtPoint(point.x, point.y, running)))
            return hit;
        top += rack->Draw(nullptr, rect);
    }
    return hit;
}

// --- The selection ---------------------------------------------------------------

int CSidebarView::GetSelectedDeviceIndex()
{
    // Devices may have gone since the index was set. With 3 devices left an index of 5 becomes 2;
    // with none it becomes -1, which means no selection. The lowered index is stored and does not
    // rise again when devices are added.
    const int last = static_cast<int>(m_core->GetDevices().size()) - 1;
    m_selectedIndex = std::min(m_selectedIndex, last);
    return m_selectedIndex;
}

CDevice* CSidebarView::SelectedDevice()
{
    const int index = GetSelectedDeviceIndex();
    return index < 0 ? nullptr : m_core->GetDevices()[static_cast<size_t>(index)].get();
}

CRack* CSidebarView::GetSelectedDeviceRack()
{
    const CDevice* device = SelectedDevice();
    return device ? FindRackOfDevice(device) : nullptr;
}

void CSidebarView::SelectDevice(CDevice* device)
{
    // During a drag the selection stays on the dragged device.
    if (m_dragged)
        return;
    const auto& devices = m_core->GetDevices();
    // A null or unknown device matches nothing and leaves the selection as it was; the toolbar
    // refresh is posted all the same.
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].get() == device)
            m_selectedIndex = static_cast<int>(i);
    m_core->PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
}

// --- Painting --------------------------------------------------------------------

CRectangle CSidebarView::RedrawRect(const CRectangle& rect, bool returnRect, bool drawBackground)
{
    if (!m_graphics || !m_graphics->IsValid())
        return {};
    m_graphics->SetDeviceClip(rect.left, rect.top, rect.right, rect.bottom);
    // Smoothing, left on by the last redraw, would cover the rectangle's
    // first column by half and leave what was drawn there showing through.
    m_graphics->SetSmoothingMode(SmoothingMode::None);
    if (drawBackground)
        m_graphics->FillRectangle(CBrush(kBackground), ToRectF(rect));
    m_graphics->SetSmoothingMode(SmoothingMode::HighQuality);
    m_graphics->SetTextRenderingHint(TextRenderingHint::ClearTypeGridFit);
    const CDevice* selected = SelectedDevice();
    int top = 0;
    for (const auto& rack : m_core->GetRacks()) {
        // Measured even when the rack is not painted, because the racks below start where this one
        // ends.
        const int height = rack->Draw(nullptr, CRectangle(0, top, ContentWidth(), top));
        const CRectangle area(0, top, ContentWidth(), top + height);
        // Racks wholly outside the rectangle would be clipped away anyway.
        if (area.Intersects(rect))
            rack->Draw(m_graphics.get(), area);
        CRectangle running(0, top, ContentWidth(), top);
        const CRectangle tile = selected ? rack->GetDeviceRect(selected, running) : CRectangle();
        if (!tile.IsEmpty()) {
            const CRectF box(static_cast<float>(tile.left), static_cast<float>(tile.top),
                             static_cast<float>(tile.Width() - 1), static_cast<float>(tile.Height() - 1));
            // Painted after the rack, so that the highlight and the outline lie on top of the
            // tile. The box is one pixel smaller because the outline's right and bottom lines are
            // drawn at its far edges: a tile 200 wide gets a box of 199.
            m_graphics->FillRectangle(CBrush(kHighlight), box);
            m_graphics->DrawRectangle(CPen(0xFFFFFFFFu, 1.0f), box);
        }
        top += height;
    }
    m_graphics->ResetDeviceClip();
    return returnRect ? rect : CRectangle();
}

CSizeValue CSidebarView::SetContentSize(const CSizeValue& requested)
{
    m_contentSize.width = requested.width;
    // Despite its name this is a height in pixels, the running sum of title bars and tiles; a
    // collapsed rack adds its title bar alone. The content is at least as high as requested: with
    // 300 requested and racks of 450 it becomes 450, with racks of 200 it stays 300.
    int racks = 0;
    for (const auto& rack : m_core->GetRacks()) {
        racks += TitleHeight();
        if (rack->IsCollapsed())
            continue;
        CRectangle running(0, racks, requested.width, racks);
        for (CDevice* device : rack->GetDevices())
            racks += std::max(device->DrawTile(nullptr, running), 0);
    }
    m_contentSize.height = std::max(requested.height, racks);
    return m_contentSize;
}

void CSidebarView::PrepareFullRedraw()
{
    // The surface is rebuilt only when the height it should have differs from the one it was made
    // with. Racks of 200 in a view of 300 need 300, so a change to 250 rebuilds nothing.
    if (!m_surface || std::max(GetContentHeight(), m_visibleSize.height) == m_contentSize.height)
        return;
    CHostWindow* window = m_host ? m_host->GetHostWindow() : nullptr;
    if (window)
        RebuildSurface(window->GetClientWidth(), window->GetClientHeight());
    else
        RebuildSurface(m_visibleSize.width, m_visibleSize.height);
}

// --- Mouse -----------------------------------------------------------------------

void CSidebarView::OnMouseEvent(int code, const CPointValue& point, unsigned, std::vector<CRectangle>& rects, int)
{
    // A press at y 40 in a view scrolled by 100 is at 140 in the content.
    const CPointValue content(point.x, point.y + m_scroll.y);
    const SHit hit = RackHitTest(content);
    // While a device is dragged, title bars are ignored here, so that the drag goes on across
    // them.
    if (hit.titleRack && !m_dragged) {
        if (code == MouseLeftDown)
            OnTitleBarPress(*hit.titleRack, hit.title, content);
        else if (code == MouseLeftDoubleClick && CRack::GetTitleTextRect(hit.title).PtInRect(content)) {
            // The index is set first: BeginRackRename reads it and resets it to -1 if no box can
            // open.
            m_renameRack = GetRackIndex(hit.titleRack);
            BeginRackRename();
        }
        return;
    }
    // A drag also goes on over empty space, so that releasing the button there still ends it.
    if (!hit.device && !m_dragged)
        return;
    switch (code) {
    case MouseLeftDown:
    case MouseRightDown:
        // The old tile's rectangle is taken before the selection changes; both tiles need a
        // repaint, one to lose the highlight and one to gain it.
        if (CDevice* old = SelectedDevice())
            rects.push_back(GetDeviceRect(old));
        SelectDevice(hit.device);
        if (hit.device)
            rects.push_back(GetDeviceRect(hit.device));
        // Only the left button starts a drag, and only after SelectDevice, which does nothing
        // while one is running.
        if (code == MouseLeftDown)
            m_dragged = hit.device;
        break;
    case MouseLeftUp:
        // Nothing is left to apply, since each step of the drag has already changed the racks.
        m_dragged = nullptr;
        break;
    case MouseMove:
        if (m_dragged)
            DragStep(content, rects);
        break;
    case MouseLeftDoubleClick:
        if (hit.device)
            hit.device->ShowControlPanel();
        break;
    default:
        break;
    }
}

void CSidebarView::OnTitleBarPress(CRack& rack, const CRectangle& title, const CPointValue& point)
{
    // No rack is of fixed height, so every expander toggles.
    if (CRack::GetExpanderRect(title).PtInRect(point))
        rack.SetCollapsed(!rack.IsCollapsed());
    // Collapsing changes the content height, so the surface is rebuilt and the whole window
    // painted again. Without a host window the last visible size has to do.
    CHostWindow* window = m_host ? m_host->GetHostWindow() : nullptr;
    if (!window) {
        RebuildSurface(m_visibleSize.width, m_visibleSize.height);
        return;
    }
    RebuildSurface(window->GetClientWidth(), window->GetClientHeight());
    window->InvalidateAll();
    window->UpdateNow();
}

// Moves the dragged device by at most one place for each mouse move, once the pointer has left its
// tile upwards or downwards. The tile is measured afresh on each call, so the device follows the
// pointer step by step. At the end of its rack it goes over to the nearest expanded rack on that
// side; if there is none, nothing changes.
void CSidebarView::DragStep(const CPointValue& point, std::vector<CRectangle>& rects)
{
    CDevice* device = m_dragged;
    const CRectangle before = GetDeviceRect(device);
    CRack* own = FindRackOfDevice(device);
    if (!own || before.IsEmpty())
        return;
    const auto& devices = own->GetDevices();
    const size_t position = static_cast<size_t>(std::find(devices.begin(), devices.end(), device) - devices.begin());
    const auto& racks = m_core->GetRacks();
    const int ownIndex = GetRackIndex(own);
    const auto expanded = [&](int index) {
        return index >= 0 && index < static_cast<int>(racks.size()) && !racks[static_cast<size_t>(index)]->IsCollapsed() &&
               racks[static_cast<size_t>(index)].get() != own;
    };

    CRack* receiving = nullptr;
    bool atEnd = false;
    bool moved = false;
    if (point.y < before.top) {
        if (position > 0) {
            // The insert position counts without the device, as it is removed first. In A B C, B
            // moves up by going in at 0, which gives B A C, and down by going in at 2, which gives
            // A C B.
            own->RemoveDevice(device);
            own->InsertDevice(position - 1, device);
            moved = true;
        } else {
            for (int i = ownIndex - 1; i >= 0 && !receiving; --i)
                if (expanded(i))
                    receiving = racks[static_cast<size_t>(i)].get();
            // Coming from below, the device enters the upper rack at its end; on the way down it
            // enters the next rack at the front.
            atEnd = true;
        }
    } else if (point.y > before.bottom) {
        if (position + 1 < devices.size()) {
            own->RemoveDevice(device);
            own->InsertDevice(position + 1, device);
            moved = true;
        } else {
            for (int i = ownIndex + 1; i < static_cast<int>(racks.size()) && !receiving; ++i)
                if (expanded(i))
                    receiving = racks[static_cast<size_t>(i)].get();
        }
    }
    if (!moved && !receiving)
        return;

    CRectangle titleBefore;
    if (receiving) {
        // Taken before the device moves: when it goes down a rack, its old rack shrinks and the
        // receiving title bar shifts up, so both places need painting.
        titleBefore = GetRackTitleRect(receiving);
        own->RemoveDevice(device);
        if (atEnd)
            receiving->AddDevice(device);
        else
            receiving->InsertDevice(0, device);
    }
    const CRectangle after = GetDeviceRect(device);
    rects.push_back(before);
    rects.push_back(after);
    if (receiving) {
        rects.push_back(titleBefore);
        rects.push_back(GetRackTitleRect(receiving));
        // Collapsed racks passed over shift too.
        rects.push_back(CRectangle(0, std::min(before.top, after.top), ContentWidth(),
                                   std::max(before.bottom, after.bottom)));
    }
    // Reached only when the order has changed; the returns above leave the system unmodified.
    m_core->SetModified(true);
    m_core->PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
    m_core->PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
}

// --- Rack rename -----------------------------------------------------------------

void CSidebarView::BeginRackRename()
{
    const auto& racks = m_core->GetRacks();
    CHostWindow* window = m_host ? m_host->GetHostWindow() : nullptr;
    // An index out of range or a missing host window ends the rename before it starts, and -1
    // tells EndInPlaceEdit that no box is open.
    if (m_renameRack < 0 || m_renameRack >= static_cast<int>(racks.size()) || !window) {
        m_renameRack = -1;
        return;
    }
    const CRack& rack = *racks[static_cast<size_t>(m_renameRack)];
    const CRectangle text = CRack::GetTitleTextRect(GetRackTitleRect(&rack));
    // Client coordinates of the host; the 2 px are not scaled.
    CInPlaceEditOptions options;
    // Content coordinates less the scroll offset: text from 140 to 160 in a view scrolled by 100
    // gives a box from 38 to 62.
    options.rect = {text.left, text.top - 2 - m_scroll.y, text.right, text.bottom + 2 - m_scroll.y};
    options.controlId = kRenameBoxId;
    options.fontFace = Utf8ToCString(kFontFace);
    options.pointSize = kFontPoints;
    options.text = Utf8ToCString(rack.GetName());
    if (!m_renameBox.Open(*window, options))
        m_renameRack = -1;
}

void CSidebarView::EndInPlaceEdit(int commit)
{
    // The box is open, or ending, exactly while the index is set.
    if (m_renameRack == -1)
        return;
    // First, so that the focus loss the closing causes ends nothing again.
    const int index = m_renameRack;
    m_renameRack = -1;
    const auto& racks = m_core->GetRacks();
    // A commit of 0 drops the text, and so does an index that no longer names a rack.
    if (commit && index < static_cast<int>(racks.size())) {
        CRack& rack = *racks[static_cast<size_t>(index)];
        // Read while the box is still open; it is closed at the end, whether or not the name was
        // taken.
        const std::string name = StringFromCString(m_renameBox.GetWindowText());
        if (name != rack.GetName()) {
            rack.SetName(name);
            // The name is saved with the system, so closing must ask.
            m_core->SetModified(true);
            m_core->PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
            m_core->PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
        }
    }
    m_renameBox.Close();
}

// --- Tooltips --------------------------------------------------------------------

std::string CSidebarView::GetToolTip(int x, int y)
{
    // Title bars and empty space give an empty text.
    const SHit hit = RackHitTest(CPointValue(x, y + m_scroll.y));
    return hit.device ? hit.device->GetStatusText() : std::string();
}

void RegisterSidebarView(CFamilyRegistry& registry)
{
    // The view keeps a plain pointer to the core, which therefore has to outlive its use.
    registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore& core) { return std::make_unique<CSidebarView>(&core); });
}
