#pragma once
#include <cstdint>

#include "controls/BaseControl.h"
#include "core/codec/Colour.h"
#include "core/codec/FontInfo.h"

class CImageResource;

// The vertical gain fader: a groove with a scale of labelled marks and minor
// ticks, and a cap whose position is linear in the level between the bottom
// and the top value. A drag of the cap records one undo step; a press above
// or below the cap steps the level by 1 dB towards the press.
//
// It serves level values; any other kind is drawn but never written.
class CFaderControl : public CBaseControl
{
public:
    // Flag bit: the scale goes without its labels.
    static constexpr uint32_t kNoScaleLabels = 0x1;

    // The top value comes before the bottom value. The cap image is the
    // panel's and outlives the fader; null draws the cap.
    CFaderControl(CBaseControlPanel* owner, const CImageResource* capImage, const CParameterAddress* address,
                  uint32_t flags, int32_t topValue, int32_t bottomValue, int32_t left, int32_t top, int32_t right,
                  int32_t bottom);

    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    std::string GetClassName() override;
    // Reaches over the cap's shadow.
    CRectangle GetRect() override;
    CRectangle OnMouseLeave() override;

    // For the current value. A level beyond the top value puts the cap above
    // the travel; anything below the bottom value puts it at the bottom.
    CRectangle GetCapRect();

    void SetScaleMarks(int marks) { m_scaleMarks = marks; }
    void SetMinorTicks(int ticks) { m_minorTicks = ticks; }

    bool IsPressed() const { return m_pressed; }
    const CImageResource* GetCapImage() const { return m_capImage; }

private:
    CParameterValue ReadValue(const CParameterAddress& address) const;
    // An interactive edit: sent, propagated to the links.
    void Write(const CParameterValue& value, std::vector<CRectangle>& rects);
    void RecordUndo(const CParameterValue& value);
    bool CanMove(const CRectangle& cap) const;
    void DrawScale(CGraphics& graphics, int trackTop, int trackBottom);
    void DrawGroove(CGraphics& graphics, int trackTop, int trackBottom);
    void DrawCap(CGraphics& graphics, const CRectangle& cap);

    CColour m_capColour{255, 128, 0, 0};
    CColour m_outlineColour{255, 176, 176, 176};
    CColour m_scaleColour{255, 255, 255, 255};
    int32_t m_topValue;
    int32_t m_bottomValue;
    bool m_pressed = false;
    bool m_undoRecorded = false;
    bool m_showScale = true;
    bool m_showGroove = true;
    int32_t m_scaleMarks = 10;
    int32_t m_minorTicks = 5;
    CColour m_labelFontColour{255, 0, 0, 0};
    CFontInfo m_labelFont; // only its size is read
    const CImageResource* m_capImage;
    CPointValue m_grabOffset;
};
