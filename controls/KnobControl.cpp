/*
 * Shows one bound parameter as an arc and pointer and turns the mouse into edits of it. The value
 * is not kept here: drawing, dragging and the mute test each read it afresh from the router
 * through ReadValue, and edits go back through Write. A left press captures the mouse and fixes a
 * span of pixels around the pointer. Moves then map the pointer's place in that span to a value,
 * and the release ends the capture, so a move without a press before it changes nothing. Mute is a
 * separate parameter of the same object, and it changes both how the knob draws and whether it can
 * be dragged.
 */
#include "controls/KnobControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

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

constexpr int32_t kMuteParameter = 1;
constexpr int kDragTravel = 100; // px for the whole range, at any DPI
constexpr double kPi = 3.1415926535;
const CColour kMutedColour(255, 255, 0, 0);

// Level values carry their number in the level field. Other kinds give the low 32 bits of the
// whole number, read as unsigned.
double NumberOf(const CParameterValue& value)
{
    return value.kind == ValueKind::Level ? value.level : static_cast<double>(static_cast<uint32_t>(value.value));
}

// Insets the rectangle by half the pen width, so that a stroke centred on its outline stays within
// the original edge. A 60 px square shrunk by 8 becomes a 52 px square, 4 px in from each side.
CRectF Shrunk(const CRectangle& r, int by)
{
    const int half = by / 2;
    return {static_cast<float>(r.left + half), static_cast<float>(r.top + half), static_cast<float>(r.Width() - by),
            static_cast<float>(r.Height() - by)};
}

} // namespace

CKnobControl::CKnobControl(CBaseControlPanel* owner, const CImageResource* pointerImage,
                           const CParameterAddress* address, uint32_t flags, int32_t minimum, int32_t maximum,
                           int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CBaseControl(owner, left, top, right, bottom, address, flags),
      m_maximum(maximum),
      m_minimum(minimum),
      m_pointerImage(pointerImage)
{
}

CParameterValue CKnobControl::ReadValue(const CParameterAddress& address) const
{
    CParameterRouter* router = GetRouter();
    return router ? router->GetParameterValue(address) : CParameterValue();
}

void CKnobControl::Write(const CParameterValue& value, std::vector<CRectangle>& rects)
{
    if (CParameterRouter* router = GetRouter())
        router->SetParameterValue(value, rects, m_owner, true, false, true);
}

// Needs a panel with a core; without one no step is kept and the drag goes on. The value is stored
// as passed, so it must already have its address and still hold the old number.
void CKnobControl::RecordUndo(const CParameterValue& value)
{
    if (CCore* core = m_owner ? m_owner->GetCore() : nullptr)
        core->PushUndo(std::make_unique<CUndoRedoObject>(value));
}

CParameterAddress CKnobControl::MuteAddress() const
{
    CParameterAddress mute = m_address;
    mute.parameter = kMuteParameter;
    return mute;
}

bool CKnobControl::IsGainObject() const
{
    const int32_t object = m_address.object;
    return object == 0 || object == 1 || (object >= 12 && object <= 15);
}

// The ignore flag and the object type are tested first, so a knob without a usable mute never asks
// the router for one.
bool CKnobControl::IsMuted() const
{
    if (IsMuteIgnored() || !IsGainObject())
        return false;
    return ReadValue(MuteAddress()).value == 1;
}

float CKnobControl::GetValueAngle() const
{
    // A muted knob reports the end angle, which turns the pointer there as well as filling the
    // arc.
    if (IsMuted())
        return static_cast<float>(m_endAngle);
    const double range = Range();
    if (range == 0.0)
        return static_cast<float>(m_startAngle);
    // Values below the minimum count as the minimum. With a range of 0 to 200, a value of 50 gives
    // -150 + 0.25 * 300 = -75 degrees.
    const double v = std::max<double>(NumberOf(ReadValue(m_address)), m_minimum);
    return static_cast<float>(m_startAngle + (v - m_minimum) / range * (m_endAngle - m_startAngle));
}

void CKnobControl::Draw(CSurface&, CGraphics& graphics, const CRectangle&)
{
    if (!IsVisible())
        return;
    const int dpi = GetScreenDpi();
    const SmoothingMode smoothing = graphics.GetSmoothingMode();
    graphics.SetSmoothingMode(SmoothingMode::HighQuality);
    if (!(m_flags & kNoScale))
        DrawScale(graphics);

    // Arc angles run clockwise from three o'clock, the knob's from twelve.
    const float start = static_cast<float>(m_startAngle - 90);
    // The DPI factor is a whole number: an 8 px arc stays 8 px at 144 DPI and becomes 16 px at
    // 192.
    const int aw = m_arcWidth * (dpi / 96);
    CPen back(0xFF000000u, static_cast<float>(std::max(aw, 0)));
    back.cap = LineCap::Round;
    graphics.DrawArc(back, Shrunk(m_rect, aw), start, static_cast<float>(m_endAngle - m_startAngle));

    // The value arc is thinner than the black one, 6 px against 8 at 96 DPI. Each is inset by half
    // its own width, so both touch the outer edge and the black shows as a 2 px strip on the inner
    // side.
    const int aw2 = aw - dpi / 48;
    CPen front((IsMuted() ? kMutedColour : m_valueColour).GetARGB(), static_cast<float>(std::max(aw2, 0)));
    front.cap = LineCap::Round;
    const float angle = GetValueAngle();
    graphics.DrawArc(front, Shrunk(m_rect, aw2), start, angle - static_cast<float>(m_startAngle));

    if (m_pointerImage && m_pointerImage->GetBitmap()) {
        const int k = dpi / 96;
        const int w = m_pointerImage->GetWidth();
        const int h = m_pointerImage->GetHeight();
        // The origin goes to the knob's centre before the turn and the image is placed around that
        // origin, so it turns about the middle. A 41 px wide image at factor 1 starts at -20.
        graphics.TranslateTransform(static_cast<float>(m_rect.left) + static_cast<float>(m_rect.Width()) / 2.0f,
                                    static_cast<float>(m_rect.top) + static_cast<float>(m_rect.Height()) / 2.0f);
        graphics.RotateTransform(angle);
        graphics.DrawImage(*m_pointerImage->GetBitmap(),
                           CRectF(static_cast<float>(-((w - 1) * k) / 2), static_cast<float>(-((h - 1) * k) / 2),
                                  static_cast<float>(w * k), static_cast<float>(h * k)));
        graphics.ResetTransform();
    }
    graphics.SetSmoothingMode(smoothing);
}

void CKnobControl::DrawScale(CGraphics& graphics)
{
    const double range = Range();
    const int n = m_scaleMarks;
    // Fewer than two marks would leave no gap to divide the range by, and an empty range has no
    // angles.
    if (range == 0.0 || n < 2)
        return;
    const int dpi = GetScreenDpi();
    const int k = dpi / 96;
    const int k2 = dpi / 48;
    const int width = m_rect.Width();
    const double cx = m_rect.left + width / 2;
    const double cy = m_rect.top + width / 2;
    const double r0 = width / 2;
    const auto angle = [&](double v) {
        return ((v - m_minimum) / range * (m_endAngle - m_startAngle) + m_startAngle) * kPi / 180.0;
    };
    // Zero degrees points up, so x follows the sine, and y the negative cosine because it grows
    // downwards.
    const auto at = [&](double a, double radius) {
        return CPointF(static_cast<float>(cx + std::sin(a) * radius), static_cast<float>(cy - std::cos(a) * radius));
    };
    // The ticks go to the graphics as one shape, in the order they are
    // drawn: each label after the ticks before it.
    std::vector<CPointF> ticks;
    // Each tick adds two points, its inner end just outside the knob and then its outer end; the
    // pairs must stay together for the line segments.
    const auto tick = [&](double v, double outer) {
        const double a = angle(v);
        ticks.push_back(at(a, r0 + k2));
        ticks.push_back(at(a, outer));
    };
    CPen pen(m_scaleColour.GetARGB(), 1.0f);
    const float major = static_cast<float>(range) / static_cast<float>(n - 1);
    // Five divisions cut the gap between two marks into six steps. A negative count is taken as
    // none, which keeps the divisor at least 1.
    const int minorSteps = std::max(m_minorDivisions, 0) + 1;
    const float minor = major / static_cast<float>(minorSteps);
    float v = static_cast<float>(m_minimum);
    for (int i = 0; i < n; ++i, v += major) {
        tick(v, r0 + 7 * k);
        // Counted rather than stepped until past the mark, so that a step
        // lost in the float's precision cannot loop for ever.
        for (int j = 0; j <= minorSteps && v <= m_maximum; ++j) {
            // The first and last steps fall on the marks themselves, where the longer tick covers
            // the shorter one.
            const float minorTick = v + static_cast<float>(j) * minor;
            if (minorTick > v + major || minorTick > static_cast<float>(m_maximum))
                break;
            tick(minorTick, r0 + 4 * k);
        }
        if (!(m_flags & kScaleLabels))
            continue;
        // Labels show hundredths of the value, cut to a whole number. Only the first mark, the
        // last and those that come to zero get one: from -9000 to 0 with ten marks, that is -90
        // and +0.
        const int whole = static_cast<int>(v / 100.0f);
        if (whole != 0 && i != 0 && i != n - 1)
            continue;
        graphics.DrawLineSegments(pen, ticks);
        // Emptied so that the next call draws just the ticks added since this label.
        ticks.clear();
        char text[16];
        std::snprintf(text, sizeof text, "%+d", whole);
        const CPointF centre = at(angle(v), r0 + 20 * k);
        const int x = static_cast<int>(std::lround(centre.x));
        const int y = static_cast<int>(std::lround(centre.y));
        DrawTextInRect(graphics, CRectangle(x - 15 * k, y - 6 * k, x + 15 * k, y + 6 * k), "Oxygen", 11, text,
                       kTextAlignCentre, CColour(255, 255, 255, 255));
    }
    graphics.DrawLineSegments(pen, ticks);
}

void CKnobControl::OnMouse(int code, const CPointValue& point, unsigned, std::vector<CRectangle>& rects, int)
{
    switch (code) {
    case MouseLeftDown: {
        if (IsMuted() || IsDisabled())
            return;
        m_pressed = true;
        m_undoRecorded = false;
        m_owner->SetCapturedControl(this);
        const double range = Range();
        // The span is laid so that the pointer already stands at the current value and the knob
        // does not jump. With 50 in 0 to 200 and the press at y 300, u is 0.25 and the span runs
        // from 225 to 325. Both ends are cut to whole pixels, so it can come out at 99 px, which
        // is why the move divides by the real difference.
        const double u = range == 0.0 ? 0.0 : std::clamp((NumberOf(ReadValue(m_address)) - m_minimum) / range, 0.0, 1.0);
        m_dragTop = point.y - static_cast<int32_t>((1.0 - u) * kDragTravel);
        m_dragBottom = point.y + static_cast<int32_t>(u * kDragTravel);
        return;
    }
    case MouseLeftUp:
        // Taken even while muted or disabled, so the panel is never left
        // captured by a press it can no longer finish.
        m_pressed = false;
        rects.push_back(m_rect);
        m_owner->SetCapturedControl(nullptr);
        return;
    case MouseMove: {
        if (!m_pressed || IsMuted() || IsDisabled())
            return;
        CParameterValue value = ReadValue(m_address);
        const double range = Range();
        if (value.kind == ValueKind::None || range == 0.0 || m_dragBottom == m_dragTop)
            return;
        // The knob's own address is set before both the undo step and the write, so both refer to
        // this parameter.
        value.address = m_address;
        // Taken on the first move that gets this far, while the value is still the old one. A
        // press without a move leaves no undo step.
        if (!m_undoRecorded) {
            RecordUndo(value);
            m_undoRecorded = true;
        }
        // Moving up raises the value: in the span 225 to 325, y 275 gives 0.5, which is 100 in a
        // range of 0 to 200. Beyond either end the value stays at the limit.
        const double u = std::clamp(static_cast<double>(m_dragBottom - point.y) / (m_dragBottom - m_dragTop), 0.0, 1.0);
        const auto v = static_cast<int32_t>(m_minimum + std::trunc(u * range));
        // A Level value is built anew from the address and the whole number; other kinds keep what
        // was read and change only their number.
        if (value.kind == ValueKind::Level)
            value = CParameterValue(m_address, v);
        else
            value.value = v;
        Write(value, rects);
        return;
    }
    case MouseLeftDoubleClick: {
        // Unlike the press, this does not test for mute, or a muted knob could not be switched
        // back on.
        if (!IsGainObject() || IsDisabled() || IsMuteIgnored())
            return;
        CParameterValue mute = ReadValue(MuteAddress());
        if (mute.kind == ValueKind::None)
            return;
        mute.address = MuteAddress();
        mute.value = mute.value == 1 ? 0 : 1;
        Write(mute, rects);
        return;
    }
    default:
        return;
    }
}

CRectangle CKnobControl::OnParameterChanged(const CParameterValue&)
{
    return IsVisible() ? GetRect() : CRectangle();
}

std::string CKnobControl::GetClassName()
{
    return "CKnobControl";
}

CRectangle CKnobControl::OnMouseLeave()
{
    return {};
}

CRectangle CKnobControl::OnMouseEnter()
{
    return {};
}

bool CKnobControl::Matches(const CParameterValue& value)
{
    // The changed parameter is left out of the comparison. A knob bound to a parameter other than
    // 0 or 1 gets only the base class's test.
    const CParameterAddress& a = value.address;
    const bool sameObject = IsGainObject() && (m_address.parameter == 0 || m_address.parameter == 1) &&
                            a.deviceId == m_address.deviceId && a.channel == m_address.channel &&
                            a.object == m_address.object && a.sub == m_address.sub;
    return sameObject || CBaseControl::Matches(value);
}
