// Everything of the panel that is not a control: the background, the frames
// behind groups of controls and every caption. Each element tests its own
// rectangle against the redraw rectangle first, and the self-painting meters
// and graphs skip the pass altogether, so that meter updates never repaint
// frames.
#include "controls/MeterControl.h"
#include "controls/GRMeterControl.h"
#include "controls/PEQControl.h"
#include "core/codec/DrawingHelpers.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaPanel.h"
#include "devices/shared/StripPanelPaint.h"

void CQuentaControlPanel::Text(const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
                               uint32_t colour)
{
    if (m_captionLog)
        m_captionLog->emplace_back(box, text);
    DrawTextInRect(*m_graphics, box, "Oxygen", size, text, alignment, CColour(colour));
}

void CQuentaControlPanel::DrawBackground(const CRectangle& clip)
{
    if (!m_graphics)
        return;
    CGraphics& g = *m_graphics;
    const SmoothingMode mode = g.GetSmoothingMode();
    g.SetSmoothingMode(SmoothingMode::None);
    g.FillRectangle(CBrush(static_cast<uint32_t>(GetSecondaryColour()) | 0xFF000000u), ToRectF(clip));
    g.SetSmoothingMode(mode);
}
