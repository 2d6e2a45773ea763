#pragma once
#include "controls/BarMeterControl.h"

// A gain-reduction meter: fills downward from yellow through orange to red
// over 10 dB of reduction (a negative level); a positive level shows none.
class CGRMeterControl : public CBarMeterControl
{
public:
    static constexpr uint32_t kSegmented = 0x1;

    // The fourth argument is not read (the panels pass the range).
    CGRMeterControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t flags, int unused,
                    int32_t left, int32_t top, int32_t right, int32_t bottom);

    std::string GetClassName() override;

protected:
    float ReadFraction() override;
};
