#pragma once
#include <cstdint>
#include <vector>

#include "controls/EQGraphControl.h"
#include "core/codec/FontInfo.h"

class CFilterObj;

// The parametric EQ graph of one channel: the summed response of its filter
// bands (object 3, the band index in the address's band field), optionally
// the summed phase, and a numbered handle per EQ band that a drag moves in
// frequency and gain and the wheel widens or narrows during the drag.
class CPEQControl : public CEQGraphControl
{
public:
    // The three integers are not used.
    CPEQControl(CBaseControlPanel* owner, const CParameterAddress* address, int32_t, int32_t, int32_t, int32_t left,
                int32_t top, int32_t right, int32_t bottom);

    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    std::string GetClassName() override;
    bool Matches(const CParameterValue& value) override;

    // Band i is the band of address band field i; the object stays the device's.
    void AddBand(const CFilterObj* band);
    // Another channel's graph of the same panel, for the global overlay.
    void AddLinkedControl(CPEQControl* graph);
    const std::vector<CPEQControl*>& GetLinkedControls() const { return m_linked; }
    // While set, each linked graph's summed response is drawn under this one's.
    void SetShowGlobalEQ(bool show) { m_showGlobal = show; }
    bool IsShowGlobalEQ() const { return m_showGlobal; }
    // The rate the section frequencies are kept within; the family sets it.
    void SetSampleRate(int rate) { m_response.SetSampleRate(rate); }
    int GetSampleRate() const { return m_response.GetSampleRate(); }
    // The phase colour: line, scale labels and phase title.
    void SetResponseColour(const CColour& colour);
    const CColour& GetResponseColour() const { return m_phaseColour; }

    // Computes the dirty bands and sums the included ones: what Draw shows.
    void UpdateResponse();
    const std::vector<double>& GetResponsePhase() const { return m_responsePhase; }
    bool IsPhaseShown() const { return m_phaseShown; }
    const CFontInfo& GetTitleFont() const { return m_titleFont; }

    // The first band whose handle holds the panel point, edges included; -1
    // for none. Crossovers have no handle and locked bands cannot be taken.
    int HitTestHandle(const CPointValue& point) const override;
    // Empty for a band without a handle.
    CRectangle GetHandleRect(std::size_t band) const;

    double ClampFrequency(double f) const { return m_response.ClampFrequency(f); }
    void EvaluateSection(std::size_t band, double b2, double b1, double b0, double a2, double a1, double a0,
                         double f0);
    void ComputeBandResponse(std::size_t band, int32_t type, uint32_t frequency, uint32_t q, int32_t gain,
                             bool bypassed);

protected:
    void DrawCurves(CGraphics& graphics) override;
    void DrawGridExtras(CGraphics& grid) override;

private:
    const CFilterObj& Filter(std::size_t band) const;
    bool HasHandle(std::size_t band) const;
    void DrawHandles(CGraphics& graphics);
    // The phase scale and titles read white on some brands' panels.
    uint32_t PhaseLabelColour() const;

    std::vector<CPEQControl*> m_linked;
    bool m_phaseShown = false;
    bool m_showGlobal = false;
    CColour m_phaseColour{0xFF000000u};
    CFontInfo m_titleFont;
};
