#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "controls/BaseControl.h"
#include "core/codec/Colour.h"
#include "core/codec/FontInfo.h"

// A square box at one end of the rectangle, filled while the bound on/off
// parameter is 1, with a label beside it. A press in the box toggles the
// parameter; unlike a button it records no undo step.
class CCheckBoxControl : public CBaseControl
{
public:
    enum Flags : uint32_t {
        kBoxRight = 0x1, // clear: the box at the left end
        kFrame = 0x10000,
        kBackground = 0x20000,
        kLabelLeft = 0x40000,
        kLabelRight = 0x100000, // kLabelLeft wins; neither centres
        kLabelTop = 0x200000,
        kLabelBottom = 0x800000, // kLabelTop wins; neither centres
    };

    CCheckBoxControl(CBaseControlPanel* owner, const std::string& label, const CParameterAddress* address,
                     uint32_t flags, int32_t left, int32_t top, int32_t right, int32_t bottom);

    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    // Repainted only by its own click or a redraw of its area.
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    CRectangle OnMouseLeave() override;

    // A square as high as the control at its end.
    CRectangle GetBoxRect() const;
    void SetTextSize(float points) { m_font.SetSize(points); }

private:
    unsigned LabelAlignment() const;

    CColour m_textColour{255, 255, 255, 255}; // label, box outline and fill
    CColour m_frameColour{255, 255, 255, 255};
    CColour m_backgroundColour{176, 0, 0, 0};
    CFontInfo m_font;
    std::string m_label;
};
