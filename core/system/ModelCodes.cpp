#include "core/system/ModelCodes.h"

#include "core/system/Device.h"

namespace {

// The families are known here only by the device types their descriptors
// register.
struct SModelFamily {
    int32_t modelCode;
    int deviceType;
};

constexpr SModelFamily kModelFamilies[] = {
    {201, 1}, {202, 1}, {203, 3}, {204, 1}, {205, 3}, {206, 1}, {207, 1}, {208, 3},
    {209, 1}, {210, 1}, {211, 1}, {213, 1}, {214, 1}, {215, 1}, {216, 1}, {217, 1},
    {218, 1}, {219, 3}, {220, 1}, {221, 1}, {222, 1}, {223, 3}, {224, 1}, {225, 1},
    {226, 3}, {227, 3}, {228, 1}, {229, 3}, {230, 1}, {231, 1}, {232, 1}, {233, 1},
    {234, 3}, {235, 2}, {236, 1}, {237, 1}, {238, 3}, {239, 1}, {240, 2}, {241, 2},
    {242, 1}, {243, 1},

    {301, 2}, {302, 2}, {303, 2}, {304, 2}, {305, 2}, {306, 2}, {311, 2}, {312, 2},
    {313, 2}, {314, 2}, {315, 2}, {316, 2}, {317, 2}, {318, 2}, {319, 8}, {320, 2},

    {401, 4}, {405, 7},

    {501, 5}, {502, 6}, {505, 6}, {506, 5}, {507, 6}, {508, 5}, {511, 5}, {512, 5},
    {513, 5}, {514, 5}, {521, 5}, {522, 5}, {523, 5}, {524, 5}, {525, 5}, {526, 5},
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
