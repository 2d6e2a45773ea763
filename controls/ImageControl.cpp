/*
 * Shows a single image fitted to the control's rectangle and takes no part in mouse handling.
 */
#include "controls/ImageControl.h"

#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "platform/Graphics.h"

CImageControl::CImageControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                             const CParameterAddress* address, const CImageResource* image, int)
    : CBaseControl(owner, left, top, right, bottom, address, 0), m_image(image)
{
}

void CImageControl::Draw(CSurface&, CGraphics& graphics, const CRectangle&)
{
    if (!m_visible || !m_image)
        return;
    // A resource may have no bitmap, in which case nothing is drawn, just as with a null image.
    if (const CBitmapHandle* bitmap = m_image->GetBitmap())
        graphics.DrawImage(*bitmap, ToRectF(m_rect));
}

void CImageControl::OnMouse(int, const CPointValue&, unsigned, std::vector<CRectangle>&, int) {}

CRectangle CImageControl::OnParameterChanged(const CParameterValue&)
{
    // The value is not examined: any change reports the whole control's area, even though the
    // image stays the same.
    return GetRect();
}

std::string CImageControl::GetClassName()
{
    return "CImageControl";
}

CRectangle CImageControl::OnMouseLeave()
{
    return {};
}

CRectangle CImageControl::OnMouseEnter()
{
    return {};
}
