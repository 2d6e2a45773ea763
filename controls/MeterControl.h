#pragma once
#include "controls/BarMeterControl.h"

// A signal level meter: fills upward from green through yellow to red over
// the 30 dB below the reference level of its object (parameter 1).
class CMeterControl : public CBarMeterControl
{
public:
    static constexpr uint32_t kSegmented = 0x2;

    // The fourth argument is not read (the panels pass the range).
    CMeterControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t flags, int unused,
                  int32_t left, int32_t top, int32_t right, int32_t bottom);

    std::string GetClassName() override;

protected:
    float ReadFraction() override;
};
