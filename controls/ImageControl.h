#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "controls/BaseControl.h"

class CImageResource;

// A fixed picture placed as a control, drawn in the panel's control order
// and shown or hidden like any other. It reacts to nothing, but takes the
// mouse events over it, so nothing beneath it gets them.
class CImageControl : public CBaseControl
{
public:
    // The image is the panel's and may be null; the last argument is not
    // read.
    CImageControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  const CParameterAddress* address, const CImageResource* image, int unused);

    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    std::string GetClassName() override;
    CRectangle OnMouseLeave() override;
    CRectangle OnMouseEnter() override;
    const CImageResource* GetImage() const { return m_image; }

private:
    const CImageResource* m_image;
};
