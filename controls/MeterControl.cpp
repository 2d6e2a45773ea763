/*
 * Gives the bar meter base a fixed segmented look and a fill fraction computed from two values
 * read through the parameter router.
 */
#include "controls/MeterControl.h"

#include "core/system/ParameterRouter.h"

namespace {

const CBarMeterControl::SLook kLevelLook = {
    3000, 7, 5, 5, CMeterControl::kSegmented, true, 0xFFC80000u, 0xFFC8C800u, 0xFF00C800u,
};

} // namespace

CMeterControl::CMeterControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t flags, int,
                             int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CBarMeterControl(owner, address, flags, left, top, right, bottom, kLevelLook)
{
}

std::string CMeterControl::GetClassName()
{
    return "CMeterControl";
}

float CMeterControl::ReadFraction()
{
    CParameterRouter* router = GetRouter();
    if (!router)
        return 0.0f;
    // The reference is parameter 1 of the meter's own object. With a reference of 0 and m_range at
    // 3000, a level of -1500 gives (-1500 + 3000) / 3000 = 0.5.
    const CParameterAddress referenceAddress(m_address.deviceId, m_address.channel, m_address.object, 1, 0, 0);
    const double reference = router->GetParameterValue(referenceAddress).level;
    const double floor = reference - m_range;
    return static_cast<float>((ReadLevel() - floor) / m_range);
}
