#pragma once
#include <cstdint>
#include <vector>

#include "controls/EQGraphControl.h"

class CDEQObj;

// The dynamic EQ graph of one channel: each band (object 6, the band index
// in the address's band field) at its maximum effect, their sum, a handle
// per band, and a live fill of how much of each band's effect the device
// applies now, read from its dynamic EQ meter (object 9).
class CDEQControl : public CEQGraphControl
{
public:
    // The three integers are not used.
    CDEQControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                const CParameterAddress* address, int32_t, int32_t, int32_t);

    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    std::string GetClassName() override;
    // The plot area in panel coordinates.
    CRectangle GetDrawRect() override;
    bool Matches(const CParameterValue& value) override;

    // The object stays the device's.
    void AddBand(const CDEQObj* band);

    void UpdateResponse();
    int HitTestHandle(const CPointValue& point) const override;
    CRectangle GetHandleRect(std::size_t band) const;

    void EvaluateSection(std::size_t band, double b2, double b1, double b0, double a2, double a1, double a0,
                         double f0);
    void ComputeBandResponse(std::size_t band, int32_t type, uint32_t frequency, uint32_t q, int32_t gain,
                             bool bypassed);

protected:
    void DrawCurves(CGraphics& graphics) override;

private:
    const CDEQObj& Dynamic(std::size_t band) const;
    // The maximum effect as the curve shows it: below the line for the cut modes.
    int32_t SignedEffect(std::size_t band) const;
    bool IsSwitchedOff(std::size_t band) const;
    void DrawLiveFill(CGraphics& graphics, std::size_t band);

};
