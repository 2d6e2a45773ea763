/*
 * Implements a two-state button whose look is read from the router at each draw, so the button
 * keeps no on or off state of its own. A press only arms it; the release that follows on the same
 * button toggles the parameter through the router, after recording the old value for undo. The
 * router is handed the rectangle list along with the change, and a matching change reported by the
 * panel simply asks for a repaint.
 */
#include "controls/ButtonControl.h"

#include <memory>

#include "controls/BaseControlPanel.h"
#include "controls/DimmedColour.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/system/Core.h"
#include "core/system/ParameterRouter.h"
#include "core/system/UndoRedoObject.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"

namespace {

constexpr float kDisabledImageAlpha = 0.3f;
const CColour kDisabledVeil(128, 128, 128, 128);
const CColour kHoverSheen(80, 255, 255, 255);
const CColour kPressedSheen(112, 112, 112, 112);

} // namespace

// Only the image pointers are kept, so the images must outlive the button. Either may be null;
// with both null the button is drawn as a filled shape in its colour.
CButtonControl::CButtonControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               const CParameterAddress* address, const CImageResource* offImage,
                               const CImageResource* onImage, uint32_t colour, uint32_t flags)
    : CBaseControl(owner, left, top, right, bottom, address, flags), m_colour(colour), m_offImage(offImage),
      m_onImage(onImage)
{
}

bool CButtonControl::IsOnLook() const
{
    if (m_flags & kNeverOn)
        return false;
    CParameterRouter* router = GetRouter();
    // Exactly 1 counts as on; any other value, or no router, looks off.
    return router && router->GetParameterValue(m_address).value == 1;
}

int CButtonControl::ScaledRadius() const
{
    return ScaleForDpi(m_cornerRadius);
}

void CButtonControl::Draw(CSurface& surface, CGraphics& graphics, const CRectangle&)
{
    if (!m_visible)
        return;
    const bool on = IsOnLook();
    const bool enabled = !IsDisabled();
    const bool inverted = (m_flags & kInverted) != 0;
    if (m_offImage || m_onImage) {
        const CImageResource* image;
        // The wanted image for the on state falls back to the other one when missing, but the off
        // state has no fallback. Without inversion, a button with only an on image draws no image
        // while off; inverted, the same holds for one with only an off image.
        if (!inverted)
            image = on && m_onImage ? m_onImage : m_offImage;
        else
            image = on && m_offImage ? m_offImage : m_onImage;
        const CBitmapHandle* bitmap = image ? image->GetBitmap() : nullptr;
        if (bitmap)
            graphics.DrawImage(*bitmap, ToRectF(m_rect), enabled ? 1.0f : kDisabledImageAlpha);
    } else {
        // Full colour appears when exactly one of the two is true: on without inversion, or off
        // with it. The other two cases use the dimmed colour.
        const bool full = on != inverted;
        FillRoundRect(graphics, m_rect, ScaledRadius(), full ? m_colour : DimmedColour(m_colour));
        if (!enabled)
            FillRoundRect(graphics, m_rect, ScaledRadius(), kDisabledVeil);
    }
    // Drawn over the face but under the label, so the sheen does not tint the text.
    if (!(m_flags & kNoHoverSheen))
        DrawHoverOutline(surface, graphics);
    if (!m_label.empty())
        DrawTextInRect(graphics, m_rect, "Oxygen", static_cast<unsigned>(m_labelSize), m_label, kTextAlignCentre,
                       m_labelColour);
}

void CButtonControl::DrawHoverOutline(CSurface&, CGraphics& graphics)
{
    if (!m_hovered || IsDisabled())
        return;
    CGraphicsPath shape;
    AddRoundRectPath(shape, ScaledRadius(), m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    // The path clip rounds off the rectangle filled below. The earlier clip has to come back
    // afterwards, or the label and later controls would be cut to this button's shape.
    const CClipRegion saved = graphics.GetClip();
    graphics.SetClip(shape);
    const CColour& sheen = m_pressed ? kPressedSheen : kHoverSheen;
    graphics.FillRectangle(CBrush(sheen.GetARGB()), ToRectF(m_rect));
    graphics.SetClip(saved);
}

void CButtonControl::OnMouse(int code, const CPointValue&, unsigned, std::vector<CRectangle>& rects, int)
{
    // The mouse is not captured: a release over another control does not
    // click, and leaving the button lets go of it.
    if (code == MouseLeftDown) {
        if (!IsDisabled()) {
            m_pressed = true;
            rects.push_back(m_rect);
        }
    } else if (code == MouseLeftUp) {
        // A button disabled between press and release does not click, yet the pressed state is
        // still dropped below.
        if (m_pressed && !IsDisabled()) {
            OnClick(rects);
            rects.push_back(m_rect);
        }
        m_pressed = false;
    }
}

void CButtonControl::OnClick(std::vector<CRectangle>& rects)
{
    CParameterRouter* router = GetRouter();
    if (!router)
        return;
    // Taken before the change, since this is the value undo goes back to.
    const CParameterValue before = router->GetParameterValue(m_address);
    // A router implies an owner, because GetRouter returns null without one. The core can still be
    // null when the panel was given only a router.
    CCore* core = m_owner->GetCore();
    if (!(m_flags & kNoUndo) && core)
        core->PushUndo(std::make_unique<CUndoRedoObject>(before));
    // A value of 1 becomes 0 and everything else becomes 1, in step with IsOnLook, so a stored 5
    // looks off and switches on.
    const CParameterValue after(m_address, before.value == 1 ? 0 : 1, ValueKind::OnOff);
    router->SetParameterValue(after, rects, m_owner, true, false, true);
}

CRectangle CButtonControl::OnParameterChanged(const CParameterValue&)
{
    // The value itself is not needed, because Draw asks the router again.
    return m_visible ? GetRect() : CRectangle();
}

std::string CButtonControl::GetClassName()
{
    return "CButtonControl";
}

CRectangle CButtonControl::OnMouseLeave()
{
    m_pressed = false;
    m_hovered = false;
    CRectangle both;
    // Covers the button as well as whatever larger or shifted area a derived GetRect reports.
    both.UnionRect(m_rect, GetRect());
    return both;
}

// For a matrix address the parameter of the incoming value is not compared: a button on parameter
// 1 also answers to parameter 7 if device, channel, object and sub agree. A matrix button bound to
// any other parameter matches nothing.
bool CButtonControl::Matches(const CParameterValue& value)
{
    if (m_address.object != ObjectNumber::Matrix)
        return CBaseControl::Matches(value);
    const CParameterAddress& a = value.address;
    return m_address.parameter == 1 && a.deviceId == m_address.deviceId && a.channel == m_address.channel &&
           a.object == ObjectNumber::Matrix && a.sub == m_address.sub;
}
