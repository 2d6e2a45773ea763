#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "controls/BaseControl.h"
#include "core/codec/Colour.h"
#include "platform/Brush.h"

// What the level and gain-reduction meters share: a vertical bar with a tick
// scale, continuous or in 1 dB blocks. Readings come many times a second, so
// after one whole drawing each drawing paints only the strip or the blocks
// between the last height and the new one, and the scale only when drawn
// whole. The panel's meter list redraws just what OnParameterChanged
// returns, without the background.
class CBarMeterControl : public CBaseControl
{
public:
    // What sets the two meters apart.
    struct SLook {
        int32_t range;         // 0.01 dB spanned by the bar
        int32_t scaleMarks;    // major ticks, both ends included
        int32_t minorTicks;
        int32_t minorDivisor;  // parts each scale interval is cut into
        uint32_t segmentedFlag;
        bool fillsUp;
        uint32_t top, middle, bottom; // gradient colours, packed ARGB
    };

    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    // Meters do not react to the mouse.
    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnMouseLeave() override;
    CRectangle OnMouseEnter() override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    // The control while drawn whole or in blocks, else the bar's strip.
    CRectangle GetRect() override;
    CRectangle GetDrawRect() override;
    void SetVisible(bool visible) override;

    // The next drawing redraws the whole meter, scale included; panels set
    // it before a full redraw.
    void SetFullRepaint(bool full) { m_fullRepaint = full; }
    bool IsFullRepaint() const { return m_fullRepaint; }
    bool IsSegmented() const { return (m_flags & m_segmentedFlag) != 0; }
    CRectangle GetBarStrip() const;

protected:

    CBarMeterControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t flags, int32_t left,
                     int32_t top, int32_t right, int32_t bottom, const SLook& look);

    // The lit share of the bar for the current reading, before the block
    // offset and the limits.
    virtual float ReadFraction() = 0;
    // The reading of the control's address: the level, or the value slot.
    int32_t ReadLevel();

    bool m_fullRepaint = true;
    float m_lastFraction = 0.0f;
    int32_t m_range;
    bool m_showScale = true;
    int32_t m_scaleMarks;
    int32_t m_minorTicks;
    CColour m_scaleColour{255, 255, 255, 255};
    CBrush m_barBrush;

private:
    float Fraction();
    void RebuildBrush();
    void DrawScale(CGraphics& graphics);
    void DrawBar(CGraphics& graphics, float fraction);
    void DrawBlocks(CGraphics& graphics, float fraction);

    int32_t m_minorDivisor;
    uint32_t m_segmentedFlag;
    bool m_fillsUp;
    uint32_t m_topColour, m_middleColour, m_bottomColour;
};
