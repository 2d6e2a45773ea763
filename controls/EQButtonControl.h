#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/ButtonControl.h"
#include "controls/FilterResponse.h"
#include "core/codec/Colour.h"
#include "platform/PointF.h"

class CEQBandCurve;
class CFilterObj;

// The thumbnail of a channel's summed EQ on its strip; a click asks the
// device to show that channel's EQ view. The address is the family's
// device-level command with the channel in its sub field. Only bands whose
// filter changed are computed again.
class CEQButtonControl : public CButtonControl
{
public:
    // The button's four further arguments are not used.
    CEQButtonControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     const CParameterAddress* address, const CImageResource* offImage, const CImageResource* onImage,
                     uint32_t colour, uint32_t flags);
    ~CEQButtonControl() override;

    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    // A new width computes every band again; a move keeps the curves.
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    // The device's filter bands of the shown channel.
    bool Matches(const CParameterValue& value) override;

    // Band i of the button is filter band i of the channel; not owned.
    void AddBand(const CFilterObj* band);
    void SetCurveColour(const CColour& colour) { m_curveColour = colour; }
    // After the family changed the filters behind the panel's back (a
    // preset or file loaded): every band is computed at the next draw.
    void SetBandsDirty();
    void ComputeBandResponse(std::size_t band, int32_t type, uint32_t frequency, uint32_t q, int32_t gain,
                             bool bypassed);

    std::size_t GetBandCount() const { return m_bands.size(); }
    bool IsBandDirty(std::size_t band) const;
    const std::vector<double>& GetSum() const { return m_sum; }

private:
    int PointCount() const;
    // Arrays of the control's width, every band dirty.
    void Reallocate();
    int32_t ShownChannel() const { return m_address.sub; }

    std::vector<std::unique_ptr<CEQBandCurve>> m_bands;
    std::vector<double> m_sum;
    int32_t m_highestGain = 1800;
    int32_t m_lowestGain = -1800;
    uint32_t m_highestFrequency = 2000000;
    uint32_t m_lowestFrequency = 1000;
    CColour m_curveColour{0xFFAFFFCDu};
    std::vector<CPointF> m_points;
    CFilterResponse m_response{EFilterResponseVariant::Thumbnail};
};
