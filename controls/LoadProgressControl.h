#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "controls/BaseControl.h"
#include "core/codec/Colour.h"

// A thin progress bar in the lower third of its rectangle with a label
// above it, showing the percentage in the bound value while an operation
// runs. Before it starts and once it is all but done it draws nothing.
class CLoadProgressControl : public CBaseControl
{
public:
    // The bar colour is packed ARGB, drawn opaque; the last argument is not
    // read.
    CLoadProgressControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const CParameterAddress* address, uint32_t barColour, int unused);

    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    std::string GetClassName() override;
    CRectangle OnMouseLeave() override;
    // Any parameter and sub-index of the control's band.
    bool Matches(const CParameterValue& value) override;

    void SetText(const std::string& text) { m_label = text; }
    void SetTextSize(int32_t points) { m_labelSize = points; }

private:
    CColour m_barColour;
    CColour m_labelColour{255, 255, 255, 255};
    std::string m_label;
    int32_t m_labelSize = 10; // points
};
