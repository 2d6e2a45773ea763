#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "controls/EQGraphControl.h"

class CGEQObj;

// The summed response of a channel's 28-band graphic EQ (object 11), each
// band a peaking section at its third-octave centre that narrows as its
// boost or cut grows. A display only: the panel's faders edit the gains.
class CGEQControl : public CEQGraphControl
{
public:
    static constexpr std::size_t kBands = 28;
    // 0.01 Hz, band 0 first.
    static constexpr std::array<uint32_t, kBands> kCentreFrequencies = {
        3125,   4000,   5000,   6300,   8000,   10000,  12500,  16000,  20000,   25000,   31500,   40000,   50000,   63000,
        80000,  100000, 125000, 160000, 200000, 250000, 315000, 400000, 500000, 630000, 800000, 1000000, 1250000, 1600000};

    // The three integers are not used.
    CGEQControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                const CParameterAddress* address, int32_t, int32_t, int32_t);

    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    std::string GetClassName() override;
    bool Matches(const CParameterValue& value) override;

    // A band without a processing object: band i shows gain i of the object.
    void AddBand();
    // The channel's graphic EQ, the device's; without one no curve is drawn.
    void SetGEQObject(const CGEQObj* object) { m_geq = object; }
    const CGEQObj* GetGEQObject() const { return m_geq; }

    // The width (Q in 0.01) of a band at this gain (0.01 dB): proportional Q.
    static uint32_t WidthForGain(int32_t gain);

    void UpdateResponse();
    void EvaluateSection(std::size_t band, double b2, double b1, double b0, double a2, double a1, double a0,
                         double f0);
    void ComputeBandResponse(std::size_t band, int32_t type, uint32_t frequency, uint32_t q, int32_t gain,
                             bool bypassed);

protected:
    void DrawCurves(CGraphics& graphics) override;

private:
    const CGEQObj* m_geq = nullptr;
};
