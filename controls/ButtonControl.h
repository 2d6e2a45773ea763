#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "controls/BaseControl.h"
#include "core/codec/Colour.h"

class CImageResource;

// The push button of every panel: a switch bound to an on/off parameter, or
// a button bound to one of the core's commands. It shows one of two pictures
// or, without pictures, a rounded face in its colour, full when on and half
// when off. A click (press and release on the button) writes the other state
// and records one undo step.
class CButtonControl : public CBaseControl
{
public:
    enum Flags : uint32_t {
        kNeverOn = 0x1,     // command buttons: always the off look
        kNoUndo = 0x2,      // a click records no undo step
        kInverted = 0x4,    // the on look shows the off picture or the half colour
        kNoHoverSheen = 0x8,
    };

    // The images are the panel's, shared between its buttons; either may be
    // null. The colour is packed ARGB.
    CButtonControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   const CParameterAddress* address, const CImageResource* offImage, const CImageResource* onImage,
                   uint32_t colour, uint32_t flags);

    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    std::string GetClassName() override;
    CRectangle OnMouseLeave() override;
    // A matrix mute repaints with every cross-point of its channel.
    bool Matches(const CParameterValue& value) override;
    // The sheen of the hovered button, darker while pressed.
    virtual void DrawHoverOutline(CSurface& surface, CGraphics& graphics);
    virtual void OnClick(std::vector<CRectangle>& rects);

    void SetText(const std::string& text) { m_label = text; }
    const std::string& GetText() const { return m_label; }
    void SetTextSize(int32_t points) { m_labelSize = points; }
    void SetColour(uint32_t argb) { m_colour.SetARGB(argb); }
    const CColour& GetColour() const { return m_colour; }
    bool IsPressed() const { return m_pressed; }

protected:
    bool IsOnLook() const;
    int ScaledRadius() const;

    bool m_pressed = false;
    int32_t m_cornerRadius = 5; // px at 96 DPI
    CColour m_colour;
    CColour m_labelColour{255, 255, 255, 255};
    std::string m_label;
    int32_t m_labelSize = 10; // points
    const CImageResource* m_offImage;
    const CImageResource* m_onImage;
};
