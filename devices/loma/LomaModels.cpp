/*
 * Finds a model by its code in a constant table; a code not listed gives a default entry, so
 * callers always get a valid reference, and one that lasts as long as the program.
 */
#include "devices/loma/LomaModels.h"

namespace {

constexpr SLomaModel kModels[] = {
    {203, 2, 2, L"Loma", 1400, 2200},  {205, 2, 2, L"Loma", 1400, 2200}, {208, 2, 2, L"Loma", 1400, 2200},
    {219, 2, 2, L"Ambra", 1400, 2200}, {223, 2, 4, L"Fenn", 1200, 1200}, {226, 2, 4, L"Cusk", 1400, 2200},
    {227, 2, 4, L"Cusk", 1400, 2200},  {229, 2, 4, L"Fenn", 1200, 1200}, {234, 2, 4, L"Cusk", 1400, 2200},
    {238, 2, 4, L"Cusk", 1400, 2200},
};

constexpr SLomaModel kUnknown{};

} // namespace

const SLomaModel& FindLomaModel(int modelCode)
{
    for (const SLomaModel& model : kModels)
        if (model.modelCode == modelCode)
            return model;
    return kUnknown;
}
