/*
 * Draws a vertical fader and turns mouse input into levels for one parameter. The level is not
 * kept here: drawing and mouse handling read it from the router and derive the cap's rectangle
 * from it, and changes go back through the router. A drag runs from a press on the cap, which
 * captures the mouse, through moves that write levels, to the release that ends the capture. Its
 * first effective move records one undo step. The cap's height sets the travel, so the scale,
 * groove and drag limits are all inset by half a cap.
 */
#include "controls/FaderControl.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "controls/BaseControlPanel.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/system/Core.h"
#include "core/system/ParameterRouter.h"
#include "core/system/UndoRedoObject.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"

namespace {

constexpr int kShadowReach = 3; // px the shadow falls right and below, at any DPI
constexpr int32_t kStep = 100;  // 1 dB per press beside the cap

// Far beyond any panel, yet safe to convert: a value miles past the top
// value must not overflow the cap's position.
int TruncPixels(double pixels)
{
    return static_cast<int>(std::clamp(std::trunc(pixels), -1.0e6, 1.0e6));
}

// A value that is not a level is read as unsigned, so a stored -1 counts as 4294967295 and not as
// something below the bottom value.
double NumberOf(const CParameterValue& value)
{
    return value.kind == ValueKind::Level ? value.level : static_cast<double>(static_cast<uint32_t>(value.value));
}

// Adds the same amount to each channel and stops at 255, as 200 + 70 would otherwise wrap round to
// 14. The result is opaque whatever the colour's own alpha.
uint32_t Lighter(const CColour& colour, int by)
{
    const auto up = [by](uint8_t c) { return static_cast<uint8_t>(std::min(c + by, 255)); };
    return CColour(255, up(colour.R), up(colour.G), up(colour.B)).GetARGB();
}

} // namespace

// The cap image may be null or hold no bitmap; the cap is then painted from m_capColour, twice as
// high as it is wide. m_labelFont takes m_labelFontColour here, so that colour has to be
// initialised before the font.
CFaderControl::CFaderControl(CBaseControlPanel* owner, const CImageResource* capImage,
                             const CParameterAddress* address, uint32_t flags, int32_t topValue,
                             int32_t bottomValue, int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CBaseControl(owner, left, top, right, bottom, address, flags),
      m_topValue(topValue),
      m_bottomValue(bottomValue),
      m_labelFont(8.0f, m_labelFontColour),
      m_capImage(capImage)
{
}

// Without a router this yields a default-constructed value, so callers must still check its kind
// before using the level.
CParameterValue CFaderControl::ReadValue(const CParameterAddress& address) const
{
    CParameterRouter* router = GetRouter();
    return router ? router->GetParameterValue(address) : CParameterValue();
}

void CFaderControl::Write(const CParameterValue& value, std::vector<CRectangle>& rects)
{
    if (CParameterRouter* router = GetRouter())
        router->SetParameterValue(value, rects, m_owner, true, false, true);
}

// Does nothing without an owner or a core. The value passed is the one an undo step keeps, so it
// must be recorded before the new level is written.
void CFaderControl::RecordUndo(const CParameterValue& value)
{
    if (CCore* core = m_owner ? m_owner->GetCore() : nullptr)
        core->PushUndo(std::make_unique<CUndoRedoObject>(value));
}

// Places the cap by the value's share of the range. With a top of 1200, a bottom of -6000 and a
// level of -2400, the share is 3600 / 7200 = 0.5. In a fader 300 high and 20 wide the painted cap
// is 40 high, so its bottom edge lies 130 pixels above the fader's.
CRectangle CFaderControl::GetCapRect()
{
    const CParameterValue value = ReadValue(m_address);
    const double v = NumberOf(value);
    const double range = static_cast<double>(m_topValue) - m_bottomValue;
    // A fader without range keeps its cap at the bottom.
    const double f = range == 0.0 ? 0.0 : (std::max<double>(m_bottomValue, v) - m_bottomValue) / range;
    const CRectangle& r = m_rect;
    if (m_capImage && m_capImage->GetBitmap()) {
        const int capH = m_capImage->GetHeight() * (GetScreenDpi() / 96);
        // The cap's own height is taken off, so that share 0 rests it on the bottom edge and share
        // 1 brings its top to the fader's top.
        const int travel = r.Height() - capH;
        const int capBottom = r.bottom - TruncPixels(travel * f);
        return CRectangle(r.left, capBottom - capH, r.right, capBottom);
    }
    const int w = r.Width();
    const int c = TruncPixels((r.Height() - 2.0 * w) * f);
    if (value.kind == ValueKind::Level)
        return CRectangle(r.left, r.bottom - c - 2 * w, r.right, r.bottom - c);
    return CRectangle(r.left, r.bottom - c - w, r.right, r.bottom - c + w);
}

void CFaderControl::Draw(CSurface&, CGraphics& graphics, const CRectangle&)
{
    if (!IsVisible() || IsParameterHidden())
        return;
    const CRectangle cap = GetCapRect();
    // Half a cap in from each end is where the cap's centre stands at the top and bottom values,
    // so the marks line up with that centre.
    const int trackTop = m_rect.top + cap.Height() / 2;
    const int trackBottom = m_rect.bottom - cap.Height() / 2;
    if (m_showScale)
        DrawScale(graphics, trackTop, trackBottom);
    if (m_showGroove)
        DrawGroove(graphics, trackTop, trackBottom);
    DrawCap(graphics, cap);
}

void CFaderControl::DrawScale(CGraphics& graphics, int trackTop, int trackBottom)
{
    const int n = m_scaleMarks;
    if (n < 1)
        return;
    const int k = GetScreenDpi() / 96;
    // A single mark sits at the top with the top value.
    const float pixelStep = n > 1 ? static_cast<float>(trackBottom - trackTop) / static_cast<float>(n - 1) : 0.0f;
    const float valueStep =
        n > 1 ? (static_cast<float>(m_topValue) - static_cast<float>(m_bottomValue)) / static_cast<float>(n - 1)
              : 0.0f;
    CPen pen(m_scaleColour.GetARGB(), 1.0f);
    pen.cap = LineCap::Round;
    const int width = m_rect.Width();
    float label = static_cast<float>(m_topValue);
    for (int i = 0; i < n; ++i, label -= valueStep) {
        const float y = static_cast<float>(trackTop) + static_cast<float>(i) * pixelStep;
        const int yi = static_cast<int>(y);
        graphics.DrawLine(pen, static_cast<float>(m_rect.left), static_cast<float>(yi),
                          static_cast<float>(m_rect.right), static_cast<float>(yi));
        if (!(m_flags & kNoScaleLabels)) {
            // Values are in hundredths of a dB; the cast drops the fraction towards zero, so 150
            // is labelled 1.
            const int whole = static_cast<int>(label / 100.0f);
            DrawTextInRect(graphics, CRectangle(m_rect.right + k, yi - 5 * k, m_rect.right + 41 * k, yi + 5 * k),
                           "Oxygen", static_cast<unsigned>(m_labelFont.GetSize()), std::to_string(whole),
                           kTextAlignLeft | 0x20, m_scaleColour);
        }
        // Minor ticks fill the gap below a mark, and the last mark has none. The count is of
        // intervals: 5 draws four ticks, and 1 or less draws none.
        if (i == n - 1 || m_minorTicks <= 1)
            continue;
        const float minorStep = pixelStep / static_cast<float>(m_minorTicks);
        for (int j = 1; j < m_minorTicks; ++j) {
            const float ty = static_cast<float>(static_cast<int>(y + static_cast<float>(j) * minorStep));
            graphics.DrawLine(pen, static_cast<float>(m_rect.left + width / 4), ty,
                              static_cast<float>(m_rect.right - width / 4), ty);
        }
    }
}

void CFaderControl::DrawGroove(CGraphics& graphics, int trackTop, int trackBottom)
{
    const int k = GetScreenDpi() / 96;
    CPen light(CColour(255, 211, 211, 211).GetARGB(), static_cast<float>(3 * k));
    light.cap = LineCap::Round;
    CPen dark(0xFF000000u, static_cast<float>(3 * k));
    dark.cap = LineCap::Round;
    const float x = static_cast<float>(m_rect.left + m_rect.Width() / 2);
    const float top = static_cast<float>(trackTop);
    const float bottom = static_cast<float>(trackBottom);
    // The highlight lies to the lower right of the groove.
    graphics.DrawLine(light, x + k, top + k, x + k, bottom + k);
    // Drawn second, so the dark line stays on top where the two overlap.
    graphics.DrawLine(dark, x, top, x, bottom);
}

void CFaderControl::DrawCap(CGraphics& graphics, const CRectangle& cap)
{
    const int k = GetScreenDpi() / 96;
    const int radius = 4 * k;
    // Three layers of faint black add up to a soft shadow.
    CRectangle shadow = cap;
    // Each layer moves one step further right and down. Where all three overlap, an alpha of 64
    // out of 255 applied three times covers about 58 percent.
    for (int i = 0; i < 3; ++i) {
        shadow = CRectangle(shadow.left + k, shadow.top + k, shadow.right + k, shadow.bottom + k);
        FillRoundRect(graphics, shadow, radius, CColour(64, 0, 0, 0));
    }
    // This path returns before the clip is changed, so it has nothing to restore.
    if (m_capImage && m_capImage->GetBitmap()) {
        graphics.DrawImage(*m_capImage->GetBitmap(), ToRectF(cap));
        return;
    }
    const CClipRegion saved = graphics.GetClip();
    CGraphicsPath shape;
    AddRoundRectPath(shape, radius, cap.left, cap.top, cap.right, cap.bottom);
    graphics.SetClip(shape);
    const uint32_t light = Lighter(m_capColour, m_hovered ? 130 : 70);
    const uint32_t base = m_capColour.GetARGB();
    const int w = cap.Width();
    const float grow = static_cast<float>(2 * k);
    const auto square = [&](int top, uint32_t from, uint32_t to) {
        const CRectF area(static_cast<float>(cap.left), static_cast<float>(top), static_cast<float>(w),
                          static_cast<float>(w));
        // The gradient spans a little more than the filled area on each side, which keeps its
        // edge, where the brush would start to repeat, out of sight.
        const CRectF span(area.x - grow, area.y - grow, area.width + 2 * grow, area.height + 2 * grow);
        graphics.FillRectangle(CBrush::LinearGradient(span, from, to, LinearGradientMode::Vertical), area);
    };
    // The painted cap is two squares high. The upper runs from light to base and the lower back to
    // light, so they meet in the same colour at the middle.
    square(cap.top, light, base);
    square(cap.top + w, base, light);
    // The clip goes back before the outline is drawn, or the cap's shape would cut into the
    // outline.
    graphics.SetClip(saved);
    if (m_hovered)
        DrawRoundRect(graphics, cap, radius, static_cast<unsigned>(k), m_outlineColour);
}

// Handles the release first, then, unless disabled, the press and the move. A press on the cap
// starts a drag; one beside it moves the level by a single step. Moves count only between a press
// on the cap and the release.
void CFaderControl::OnMouse(int code, const CPointValue& point, unsigned, std::vector<CRectangle>& rects, int)
{
    // The release is taken even while disabled, so a fader disabled during a
    // drag never leaves the panel captured.
    if (code == MouseLeftUp) {
        m_owner->SetCapturedControl(nullptr);
        m_pressed = false;
        rects.push_back(GetRect());
        return;
    }
    if (IsDisabled())
        return;
    switch (code) {
    case MouseLeftDown: {
        const CRectangle cap = GetCapRect();
        if (cap.PtInRect(point)) {
            m_pressed = true;
            // Cleared here but set only by a move that changes the level, so a click on the cap
            // without moving leaves no undo step.
            m_undoRecorded = false;
            m_owner->SetCapturedControl(this);
            rects.push_back(GetRect());
            // Remembering where the cap was gripped keeps it from jumping to the pointer when the
            // drag begins.
            m_grabOffset = CPointValue(point.x - cap.left, point.y - cap.top);
            return;
        }
        CParameterValue value = ReadValue(m_address);
        if (value.kind != ValueKind::Level || !CanMove(cap))
            return;
        // Above or level with the cap's centre steps up, below it steps down. The sum is made in
        // 64 bits and then held to the range, so a level near the limits of its type cannot
        // overflow.
        const int64_t step = point.y <= cap.top + cap.Height() / 2 ? kStep : -kStep;
        // Ordered here because clamping needs the lower bound first, whichever way round the
        // fader's two end values are.
        const int64_t low = std::min(m_topValue, m_bottomValue);
        const int64_t high = std::max(m_topValue, m_bottomValue);
        value.address = m_address;
        value.level = static_cast<int32_t>(std::clamp(value.level + step, low, high));
        Write(value, rects);
        return;
    }
    case MouseMove: {
        if (!m_pressed)
            return;
        CParameterValue value = ReadValue(m_address);
        const CRectangle cap = GetCapRect();
        if (value.kind != ValueKind::Level || !CanMove(cap))
            return;
        const int half = cap.Height() / 2;
        const int topLimit = m_rect.top + half;
        const int bottomLimit = m_rect.bottom - half;
        value.address = m_address;
        if (!m_undoRecorded) {
            // At this point the value still holds the level from before the drag. Later moves skip
            // this, so one undo takes back the whole drag.
            RecordUndo(value);
            m_undoRecorded = true;
        }
        // This is the cap's centre, held to the track. It reverses the sum in GetCapRect: with
        // limits of 20 and 280, a centre at 150 gives 7200 * 130 / 260 = 3600 above the bottom
        // value, or -2400.
        const int y = std::clamp(point.y - m_grabOffset.y + half, topLimit, bottomLimit);
        const double range = static_cast<double>(m_topValue) - m_bottomValue;
        // CanMove has already ruled out a zero divisor. The range is a double, so neither the
        // difference of the end values nor the product overflows an integer.
        value.level = m_bottomValue + static_cast<int32_t>(std::trunc(range * (bottomLimit - y) /
                                                                      (bottomLimit - topLimit)));
        Write(value, rects);
        return;
    }
    default:
        return;
    }
}

// Without range or travel there is no level to move the cap to.
bool CFaderControl::CanMove(const CRectangle& cap) const
{
    // Halving and doubling the cap's height matches the whole-pixel limits of the drag: a cap 41
    // high takes 40 pixels off the travel.
    return m_topValue != m_bottomValue && m_rect.Height() - 2 * (cap.Height() / 2) > 0;
}

// The new value can be ignored because the next draw reads the parameter again. An invisible fader
// reports an empty rectangle.
CRectangle CFaderControl::OnParameterChanged(const CParameterValue&)
{
    return IsVisible() ? GetRect() : CRectangle();
}

std::string CFaderControl::GetClassName()
{
    return "CFaderControl";
}

// Grown only to the right and below, where the shadow falls. Press, release, parameter change and
// mouse leave all report this rectangle instead of m_rect.
CRectangle CFaderControl::GetRect()
{
    CRectangle r = m_rect;
    r.right += kShadowReach;
    r.bottom += kShadowReach;
    return r;
}

CRectangle CFaderControl::OnMouseLeave()
{
    // Only the highlight ends here; m_pressed stays, so a drag goes on when the pointer leaves the
    // fader.
    m_hovered = false;
    return GetRect();
}
