/*
 * Checks the lookup from a model code to its channel counts, including codes next to the known
 * ones, and the one-based numbering of the default network names.
 */
#include "devices/mirta/MirtaModel.h"

#include <gtest/gtest.h>

#include "devices/mirta/MirtaNetworkNames.h"

TEST(MirtaModel, CountsByModelCode)
{
    struct Case {
        int32_t model;
        SMirtaModel counts;
    };
    // Unknown codes give three zeros. 507 sits between two known codes, and 515, 520 and 527
    // border known ones, so a range that is off by one fails here.
    for (const Case& c : {Case{501, {8, 8, 8}}, Case{506, {8, 8, 8}}, Case{508, {8, 8, 0}}, Case{511, {4, 8, 8}},
                          Case{514, {4, 8, 8}}, Case{521, {4, 8, 8}}, Case{526, {4, 8, 8}}, Case{500, {}},
                          Case{507, {}}, Case{515, {}}, Case{520, {}}, Case{527, {}}, Case{201, {}}}) {
        const SMirtaModel got = MirtaModelOf(c.model);
        EXPECT_EQ(got.inputs, c.counts.inputs) << c.model;
        EXPECT_EQ(got.outputs, c.counts.outputs) << c.model;
        EXPECT_EQ(got.networkChannels, c.counts.networkChannels) << c.model;
    }
}

TEST(MirtaModel, DefaultNetworkChannelNames)
{
    const SMirtaNetworkNames names = SMirtaNetworkNames::Defaults();
    EXPECT_EQ(names.inputs[0], "Dante In 1");
    EXPECT_EQ(names.inputs[15], "Dante In 16");
    EXPECT_EQ(names.outputs[0], "Dante Out 1");
    EXPECT_EQ(names.outputs[15], "Dante Out 16");
}
