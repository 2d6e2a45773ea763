#pragma once
#include <cstdint>

#include "controls/BaseControl.h"
#include "core/codec/Colour.h"

class CImageResource;

// The rotary control: a 300-degree arc from seven to five o'clock, filled in
// the value colour from the start to the value, with an optional pointer
// image turned to the value and a scale outside the arc. A vertical drag of
// 100 px spans the range and records one undo step. On gain-type objects a
// double click toggles the object's mute, which shows as a full red arc.
//
// The knob is square: the scale is centred at top + width / 2.
class CKnobControl : public CBaseControl
{
public:
    // Flag bits.
    static constexpr uint32_t kNoScale = 0x1;
    static constexpr uint32_t kScaleLabels = 0x2;
    static constexpr uint32_t kIgnoreMute = 0x4;

    // The minimum comes before the maximum. The pointer image is the
    // panel's and outlives the knob; null draws none.
    CKnobControl(CBaseControlPanel* owner, const CImageResource* pointerImage, const CParameterAddress* address,
                 uint32_t flags, int32_t minimum, int32_t maximum, int32_t left, int32_t top, int32_t right,
                 int32_t bottom);

    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    std::string GetClassName() override;
    // No hover look.
    CRectangle OnMouseLeave() override;
    CRectangle OnMouseEnter() override;
    // A gain knob also answers its object's mute (and any other parameter
    // of the object with the same extra field), so a mute repaints it.
    bool Matches(const CParameterValue& value) override;

    bool IsMuted() const;
    bool IsGainObject() const;
    bool IsMuteIgnored() const { return (m_flags & kIgnoreMute) != 0; }
    // Degrees, 0 straight up, clockwise positive.
    float GetValueAngle() const;

    void SetArcWidth(int width) { m_arcWidth = width; }
    void SetColour(const CColour& colour) { m_valueColour = colour; }

    bool IsPressed() const { return m_pressed; }

private:
    CParameterValue ReadValue(const CParameterAddress& address) const;
    // An interactive edit: sent, propagated to the links.
    void Write(const CParameterValue& value, std::vector<CRectangle>& rects);
    void RecordUndo(const CParameterValue& value);
    CParameterAddress MuteAddress() const;
    double Range() const { return static_cast<double>(m_maximum) - m_minimum; }
    void DrawScale(CGraphics& graphics);

    CColour m_valueColour{255, 170, 204, 255};
    CColour m_scaleColour{255, 255, 255, 255};
    int32_t m_startAngle = -150;
    int32_t m_endAngle = 150;
    int32_t m_maximum;
    int32_t m_minimum;
    int32_t m_scaleMarks = 10;
    int32_t m_minorDivisions = 5;
    int32_t m_arcWidth = 8; // px at 96 DPI
    const CImageResource* m_pointerImage;
    int32_t m_dragTop = 0;
    int32_t m_dragBottom = 0;
    bool m_pressed = false;
    bool m_undoRecorded = false;
};
