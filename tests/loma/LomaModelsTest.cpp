/*
 * Pins the model table: a known code must come back from FindLomaModel with its channel counts,
 * firmware line and reference levels, and a code outside the table must come back as an entry of
 * zeros.
 */
#include "devices/loma/LomaModels.h"

#include <string>

#include <gtest/gtest.h>

TEST(LomaModels, EachModelsChannelsLineAndReferenceLevels)
{
    struct Row {
        int model, outputs;
        std::wstring line;
        int32_t outputReference, inputReference;
    };
    const Row rows[] = {
        {203, 2, L"Loma", 1400, 2200}, {205, 2, L"Loma", 1400, 2200}, {208, 2, L"Loma", 1400, 2200},
        {219, 2, L"Ambra", 1400, 2200}, {223, 4, L"Fenn", 1200, 1200}, {226, 4, L"Cusk", 1400, 2200},
        {227, 4, L"Cusk", 1400, 2200}, {229, 4, L"Fenn", 1200, 1200}, {234, 4, L"Cusk", 1400, 2200},
        {238, 4, L"Cusk", 1400, 2200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.model);
        const SLomaModel& m = FindLomaModel(row.model);
        EXPECT_EQ(m.modelCode, row.model);
        EXPECT_EQ(m.inputs, 2);
        EXPECT_EQ(m.outputs, row.outputs);
        EXPECT_EQ(std::wstring(m.firmwareLine), row.line);
        EXPECT_EQ(m.outputReferenceLevel, row.outputReference);
        EXPECT_EQ(m.inputReferenceLevel, row.inputReference);
    }
    // 204 falls in the gap between 203 and 205, and 239 is one past 238, so a lookup that took the
    // nearest code would fail here.
    for (int unknown : {0, 204, 239, -1}) {
        const SLomaModel& m = FindLomaModel(unknown);
        EXPECT_EQ(m.inputs + m.outputs, 0) << unknown;
        EXPECT_EQ(std::wstring(m.firmwareLine), L"") << unknown;
        EXPECT_EQ(m.outputReferenceLevel + m.inputReferenceLevel, 0) << unknown;
    }
}
