#include "controls/GRMeterControl.h"

namespace {

// Each scale interval shows three inner ticks; the fourth falls on the next
// mark.
const CBarMeterControl::SLook kReductionLook = {
    1000, 3, 5, 4, CGRMeterControl::kSegmented, false, 0xFFFFFF00u, 0xFFFF8000u, 0xFFFF0000u,
};

} // namespace

CGRMeterControl::CGRMeterControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t flags, int,
                                 int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CBarMeterControl(owner, address, flags, left, top, right, bottom, kReductionLook)
{
}

std::string CGRMeterControl::GetClassName()
{
    return "CGRMeterControl";
}

float CGRMeterControl::ReadFraction()
{
    return static_cast<float>(-static_cast<double>(ReadLevel()) / m_range);
}
