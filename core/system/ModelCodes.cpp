#include "core/system/ModelCodes.h"

#include "core/system/Device.h"

namespace {

struct SModelFamily {
    int32_t modelCode;
    int deviceType;
};

constexpr SModelFamily kModelFamilies[] = {
    {201, DeviceType::Kora},   {202, DeviceType::Kora},   {203, DeviceType::Loma},   {204, DeviceType::Kora},
    {205, DeviceType::Loma},   {206, DeviceType::Kora},   {207, DeviceType::Kora},   {208, DeviceType::Loma},
    {209, DeviceType::Kora},   {210, DeviceType::Kora},   {211, DeviceType::Kora},   {213, DeviceType::Kora},
    {214, DeviceType::Kora},   {215, DeviceType::Kora},   {216, DeviceType::Kora},   {217, DeviceType::Kora},
    {218, DeviceType::Kora},   {219, DeviceType::Loma},   {220, DeviceType::Kora},   {221, DeviceType::Kora},
    {222, DeviceType::Kora},   {223, DeviceType::Loma},   {224, DeviceType::Kora},   {225, DeviceType::Kora},
    {226, DeviceType::Loma},   {227, DeviceType::Loma},   {228, DeviceType::Kora},   {229, DeviceType::Loma},
    {230, DeviceType::Kora},   {231, DeviceType::Kora},   {232, DeviceType::Kora},   {233, DeviceType::Kora},
    {234, DeviceType::Loma},   {235, DeviceType::Selva},  {236, DeviceType::Kora},   {237, DeviceType::Kora},
    {238, DeviceType::Loma},   {239, DeviceType::Kora},   {240, DeviceType::Selva},  {241, DeviceType::Selva},
    {242, DeviceType::Kora},   {243, DeviceType::Kora},

    {301, DeviceType::Selva},  {302, DeviceType::Selva},  {303, DeviceType::Selva},  {304, DeviceType::Selva},
    {305, DeviceType::Selva},  {306, DeviceType::Selva},  {311, DeviceType::Selva},  {312, DeviceType::Selva},
    {313, DeviceType::Selva},  {314, DeviceType::Selva},  {315, DeviceType::Selva},  {316, DeviceType::Selva},
    {317, DeviceType::Selva},  {318, DeviceType::Selva},  {319, DeviceType::Paxo},   {320, DeviceType::Selva},

    {401, DeviceType::Zepa},   {405, DeviceType::Ivra},

    {501, DeviceType::Mirta},  {502, DeviceType::Quenta}, {505, DeviceType::Quenta}, {506, DeviceType::Mirta},
    {507, DeviceType::Quenta}, {508, DeviceType::Mirta},  {511, DeviceType::Mirta},  {512, DeviceType::Mirta},
    {513, DeviceType::Mirta},  {514, DeviceType::Mirta},  {521, DeviceType::Mirta},  {522, DeviceType::Mirta},
    {523, DeviceType::Mirta},  {524, DeviceType::Mirta},  {525, DeviceType::Mirta},  {526, DeviceType::Mirta},
};

} // namespace

int DeviceTypeOfModel(int32_t modelCode)
{
    for (const SModelFamily& entry : kModelFamilies) {
        if (entry.modelCode == modelCode)
            return entry.deviceType;
    }
    return DeviceType::None;
}
