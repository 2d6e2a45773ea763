/*
 * Shows one parameter as text and edits it by dragging, mouse wheel, arrow keys or typed entry.
 * The value is not stored here: each draw or edit reads it again through the router, helper
 * functions work out a new value or none, and Write sends the result back. Settings gathers what
 * formatting and editing both need, so the two interpret a value alike. A press captures the mouse
 * and, where dragging is enabled, prepares the range that later moves use until the release.
 */
#include "controls/TextControl.h"

#include <cmath>
#include <memory>

#include "controls/BaseControlPanel.h"
#include "controls/DimmedColour.h"
#include "controls/PanelHost.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/FilterObj.h"
#include "core/codec/ImageResource.h"
#include "core/system/Core.h"
#include "core/system/ParameterRouter.h"
#include "core/system/UndoRedoObject.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"

namespace {

constexpr int kPadlockImage = 4121;
constexpr int kEditBoxId = 1066;
constexpr int32_t kMuteParameter = 1;
constexpr int32_t kFilterTypeParameter = 4;
constexpr int kDragTravel = 100; // px for the whole range, at any DPI
// Frame and background corners are not scaled with the DPI.
constexpr int kCornerRadius = 4;
constexpr unsigned kFrameWidth = 2;
const CColour kMutedColour(255, 255, 0, 0);
const CColour kUnderRangeColour(255, 255, 255, 0);

// One picture for every text control, made by the first and freed by the
// last. User-interface thread only.
CImageResource* g_padlock = nullptr;
int g_liveTextControls = 0;

} // namespace

CTextControl::CTextControl(CBaseControlPanel* owner, const CParameterAddress* address, int32_t minimum,
                           int32_t maximum, int, uint32_t flags, int32_t left, int32_t top, int32_t right,
                           int32_t bottom)
    : CBaseControl(owner, left, top, right, bottom, address, flags),
      m_frameColour(owner ? static_cast<uint32_t>(owner->GetAccentColour()) : 0u),
      m_font(10.0f, m_textColour),
      m_maximum(maximum),
      m_minimum(minimum)
{
    if (g_liveTextControls++ == 0)
        g_padlock = new CImageResource(kPadlockImage);
}

CTextControl::~CTextControl()
{
    if (--g_liveTextControls == 0) {
        delete g_padlock;
        // Cleared so that GetPadlockImage gives null and not a dangling pointer until another
        // control makes the picture again.
        g_padlock = nullptr;
    }
}

const CImageResource* CTextControl::GetPadlockImage()
{
    return g_padlock;
}

// Without a router the result is a default-constructed value, so callers need no null test of
// their own.
CParameterValue CTextControl::ReadValue(const CParameterAddress& address) const
{
    CParameterRouter* router = GetRouter();
    return router ? router->GetParameterValue(address) : CParameterValue();
}

void CTextControl::Write(const CParameterValue& value, std::vector<CRectangle>& rects)
{
    if (CParameterRouter* router = GetRouter())
        router->SetParameterValue(value, rects, m_owner, true, false, true);
}

// Takes the current value as the snapshot, so it must run before the write it is to undo. Drags
// and typed entries call it; wheel and key steps do not.
void CTextControl::RecordUndo()
{
    if (CCore* core = m_owner ? m_owner->GetCore() : nullptr)
        core->PushUndo(std::make_unique<CUndoRedoObject>(ReadValue(m_address)));
}

SValueTextSettings CTextControl::Settings(int32_t kind)
{
    SValueTextSettings settings;
    settings.flags = m_flags;
    settings.minimum = m_minimum;
    settings.maximum = m_maximum;
    if (CCore* core = m_owner ? m_owner->GetCore() : nullptr) {
        settings.delayUnits = core->GetPreferences().delayUnits;
        settings.bandwidthDisplay = core->IsBandwidthDisplay();
    }
    // The filter type is looked up for Q values alone. It is another parameter of the same object,
    // so the address is copied and just its parameter number changed.
    if (kind == ValueKind::Q) {
        CParameterAddress type = m_address;
        type.parameter = kFilterTypeParameter;
        settings.filterType = ReadValue(type).value;
    }
    return settings;
}

bool CTextControl::IsGainObjectOnChannel() const
{
    const int32_t object = m_address.object;
    // Object 12 on a channel qualifies, object 11 does not, and nothing does at device level. The
    // mute test, the under-range colour and the wider matching in Matches all depend on this.
    return (object == 0 || object == 1 || (object >= 12 && object <= 15)) &&
           m_address.channel != kDeviceLevelChannel;
}

bool CTextControl::IsMuted()
{
    if (!IsGainObjectOnChannel())
        return false;
    CParameterAddress mute = m_address;
    mute.parameter = kMuteParameter;
    return ReadValue(mute).value == 1;
}

int32_t CTextControl::GetValueKind()
{
    return ReadValue(m_address).kind;
}

std::string CTextControl::FormatValue()
{
    const CParameterValue value = ReadValue(m_address);
    // Object 0 is left out: while muted it keeps showing its number, and only the ink from
    // InkColour turns red.
    if (value.kind == ValueKind::Level && IsGainObjectOnChannel() && m_address.object != 0 && IsMuted())
        return "Mute";
    return FormatValueText(value, Settings(value.kind));
}

CColour CTextControl::InkColour()
{
    // The order sets the priority: muted beats under range, and both beat dimming, so a disabled
    // box still shows either colour. A level equal to the minimum keeps the normal ink.
    if (IsGainObjectOnChannel()) {
        if (IsMuted())
            return kMutedColour;
        if (ReadValue(m_address).level < m_minimum)
            return kUnderRangeColour;
    }
    return IsDisabled() ? DimmedColour(m_textColour) : m_textColour;
}

unsigned CTextControl::TextAlignment() const
{
    unsigned alignment = 0;
    if (m_flags & kTextLeft)
        alignment |= kTextAlignLeft;
    else if (m_flags & kTextRight)
        alignment |= kTextAlignRight;
    if (m_flags & kTextTop)
        alignment |= kTextAlignTop;
    else if (m_flags & kTextBottom)
        alignment |= kTextAlignBottom;
    return alignment; // a missing bit centres that direction
}

void CTextControl::Draw(CSurface&, CGraphics& graphics, const CRectangle&)
{
    if (!IsVisible())
        return;
    // A usable background picture replaces both the fill and the frame; an image without a bitmap
    // falls back to them.
    if (m_backgroundImage && m_backgroundImage->GetBitmap()) {
        graphics.DrawImage(*m_backgroundImage->GetBitmap(), ToRectF(m_rect));
    } else {
        if (m_flags & kTextBackground)
            FillRoundRect(graphics, m_rect, kCornerRadius, m_backgroundColour);
        if (m_flags & kTextFrame)
            DrawRoundRect(graphics, m_rect, kCornerRadius, kFrameWidth, m_frameColour);
    }
    const int dpi = GetScreenDpi();
    if (m_owner && m_owner->GetFocusedControl() == this) {
        const auto pen = static_cast<unsigned>(dpi / 96);
        DrawRoundRect(graphics, m_rect, ScaleForDpi(4), pen, m_frameColour);
        const CRectangle inner(m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.bottom - 1);
        DrawRoundRect(graphics, inner, ScaleForDpi(3), pen, m_frameColour);
    }
    CParameterRouter* router = GetRouter();
    if (!IsParameterHidden()) {
        const CColour ink = InkColour();
        const CClipRegion saved = graphics.GetClip();
        graphics.IntersectClip(ToRectF(m_rect));
        // A size of zero or less becomes 0, since converting a negative float to unsigned is
        // undefined.
        const float points = std::trunc(m_font.GetSize());
        DrawTextInRect(graphics, m_rect, m_font.GetFaceName(), points > 0.0f ? static_cast<unsigned>(points) : 0u,
                       FormatValue(), TextAlignment(), ink);
        graphics.SetClip(saved);
    }
    // Drawn last so that it lies over the text, and drawn even when the parameter is hidden. At
    // 144 DPI a 20 px wide picture becomes 30 px, and in a 60 px wide box it starts 15 px in.
    if (router && router->IsParameterLocked(m_address) && g_padlock && g_padlock->GetBitmap()) {
        const int w = g_padlock->GetWidth() * dpi / 96;
        const int h = g_padlock->GetHeight() * dpi / 96;
        const int x = m_rect.left + (m_rect.Width() - w) / 2;
        const int y = m_rect.top + (m_rect.Height() - h) / 2;
        graphics.DrawImage(*g_padlock->GetBitmap(), ToRectF(CRectangle(x, y, x + w, y + h)));
    }
}

// Asked again on every move of a press, so switching the preference off stops a drag under way.
bool CTextControl::IsDragEnabled() const
{
    CCore* core = m_owner ? m_owner->GetCore() : nullptr;
    return (m_flags & kTextDragEditing) && core && core->GetPreferences().textBoxesAsFaders;
}

// The whole range spans 100 px of travel, placed so that the press point
// stands for the current value.
void CTextControl::PrepareDrag(int32_t y)
{
    const CParameterValue value = ReadValue(m_address);
    const double u = DragPosition(value, Settings(value.kind));
    // With u = 0.25 and a press at y = 200, the range runs from 200 - 75 = 125 at the top to 200 +
    // 25 = 225 at the bottom.
    m_dragTop = y - static_cast<int32_t>(std::trunc((1.0 - u) * kDragTravel));
    m_dragBottom = y + static_cast<int32_t>(std::trunc(u * kDragTravel));
}

void CTextControl::Drag(int32_t y, std::vector<CRectangle>& rects)
{
    if (m_dragBottom == m_dragTop)
        return; // no drag was prepared for this press
    // Recorded at the first move only, before anything is written, so one undo reverts the whole
    // drag and a plain click adds no step.
    if (!m_undoRecorded) {
        RecordUndo();
        m_undoRecorded = true;
    }
    CParameterValue value = ReadValue(m_address);
    value.address = m_address;
    // y grows downwards, so u rises as the mouse goes up: with a range of 125 to 225, y = 175
    // gives 0.5. Beyond the ends u leaves 0 to 1 and is passed on as it is.
    const double u = (static_cast<double>(m_dragBottom) - y) / (static_cast<double>(m_dragBottom) - m_dragTop);
    if (const std::optional<CParameterValue> next = DraggedValue(value, u, Settings(value.kind)))
        Write(*next, rects);
}

void CTextControl::OnMouse(int code, const CPointValue& point, unsigned, std::vector<CRectangle>& rects, int notches)
{
    switch (code) {
    case MouseLeftDown:
        if (IsMuted() || IsDisabled())
            return;
        m_pressed = true;
        m_undoRecorded = false;
        m_pressPoint = point;
        // Equal ends mark that there is no range, which Drag checks before it divides. A range
        // left from an earlier press would otherwise be used if dragging became enabled during
        // this one.
        m_dragTop = m_dragBottom = 0;
        rects.push_back(GetRect());
        m_owner->SetCapturedControl(this);
        if (IsDragEnabled())
            PrepareDrag(point.y);
        return;
    case MouseLeftUp:
        // Taken even when the box became muted or disabled while pressed, so
        // the panel is never left captured.
        if (!m_pressed && (IsMuted() || IsDisabled()))
            return;
        m_pressed = false;
        rects.push_back(GetRect());
        m_owner->SetCapturedControl(nullptr);
        return;
    case MouseMove:
        // A move that reports the press point itself is skipped, so a click without motion changes
        // nothing.
        if (!m_pressed || IsMuted() || IsDisabled() || !IsDragEnabled() || point == m_pressPoint)
            return;
        Drag(point.y, rects);
        return;
    case MouseWheel:
        // One event makes one step however many notches it reports; only their sign counts.
        if (m_owner->GetFocusedControl() == this && notches != 0)
            StepValue(notches > 0, false, rects);
        return;
    case MouseLeftDoubleClick:
        if (m_rect.PtInRect(point) && IsVisible() && !IsDisabled() && !(m_flags & kTextNoTypedEntry))
            OnEnter();
        return;
    default:
        return;
    }
}

CRectangle CTextControl::OnKey(int virtualKey, unsigned keyFlags)
{
    // Shift selects the fine step. Keys other than up and down are ignored.
    const bool fine = (keyFlags & MK_SHIFT) != 0;
    if (virtualKey == VK_UP)
        StepValue(true, fine);
    else if (virtualKey == VK_DOWN)
        StepValue(false, fine);
    return {};
}

void CTextControl::StepValue(bool up, bool fine)
{
    std::vector<CRectangle> rects;
    StepValue(up, fine, rects);
}

void CTextControl::StepValue(bool up, bool fine, std::vector<CRectangle>& rects)
{
    CParameterValue value = ReadValue(m_address);
    value.address = m_address;
    if (const std::optional<CParameterValue> next = SteppedValue(value, up, fine, Settings(value.kind)))
        Write(*next, rects);
}

void CTextControl::CommitText(const std::string& text)
{
    RecordUndo();
    CParameterValue value = ReadValue(m_address);
    value.address = m_address;
    // Text that yields no value leaves the parameter unchanged.
    const std::optional<CParameterValue> next = ParsedValue(value, text, Settings(value.kind));
    if (!next)
        return;
    std::vector<CRectangle> rects;
    CBaseControlPanel* panel = m_owner; // the write may take this control away
    // Nothing after this call may touch a member; the loop below works on locals alone.
    Write(*next, rects);
    // The box is off the panel's event path, so it delivers the repaints
    // itself.
    for (const CRectangle& rect : rects) {
        if (rect.Width() != 0 && rect.Height() != 0)
            CWinTextEdit::PostRepaint(panel, rect);
    }
}

CRectangle CTextControl::OnParameterChanged(const CParameterValue& value)
{
    if (value.kind == ValueKind::None || !IsVisible())
        return {};
    return GetRect();
}

bool CTextControl::Matches(const CParameterValue& value)
{
    // A level box must also repaint when its mute changes, because that alters its ink and text.
    // So a match on device, channel and object is enough here, whatever the parameter; other boxes
    // use the base's test.
    if (IsGainObjectOnChannel() && (m_address.parameter == 0 || m_address.parameter == kMuteParameter)) {
        const CParameterAddress& a = value.address;
        return a.deviceId == m_address.deviceId && a.channel == m_address.channel && a.object == m_address.object;
    }
    return CBaseControl::Matches(value);
}

void CTextControl::OnEnter()
{
    // An editor that is already open stays as it is; a second call does not replace it.
    if (IsDisabled() || (m_flags & kTextNoTypedEntry) || m_editBox.HasWindow() || !m_owner)
        return;
    CPanelHost* host = m_owner->GetHostWindow();
    CHostWindow* window = host ? host->GetHostWindow() : nullptr;
    if (!window)
        return;
    EditAlignment alignment = EditAlignment::Centre;
    if (m_flags & kTextRight)
        alignment = EditAlignment::Right;
    else if (m_flags & kTextLeft)
        alignment = EditAlignment::Left;
    m_editBox.CreateEditor(alignment, m_rect, *window, kEditBoxId, this);
}
