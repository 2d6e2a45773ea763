/*
 * Checks how a parameter address is resolved to an object inside the settings, by comparing
 * pointers into one CLomaSettings rather than values. The channel counts the inputs first and the
 * outputs after them, and the model decides how many outputs exist; object, index and sub then
 * pick the element. An address that fits nothing gives nullptr. The last test leaves addresses
 * aside and checks which objects the settings' own validity looks at.
 */
#include "devices/loma/LomaObjectMap.h"

#include <memory>

#include <gtest/gtest.h>

#include "devices/loma/LomaModels.h"
#include "devices/loma/LomaSettings.h"

namespace {

// The device is 5 and the fourth value 0 in each row, so results can differ only by channel,
// object, index or sub.
CParameterAddress At(int channel, int object, int index = 0, int sub = 0)
{
    return {5, channel, object, 0, index, sub};
}

} // namespace

TEST(LomaObjectMap, EachAddressNamesItsObject)
{
    auto s = std::make_unique<CLomaSettings>();
    CLomaSettings& r = *s;
    // Model 226: inputs 0-1, outputs 2-5.
    const SLomaModel& model = FindLomaModel(226);
    struct Row {
        CParameterAddress address;
        const CProcObj* object;
    };
    // Arrays that only outputs have start from 0, so channel 4 is limiter 2. Those with two
    // entries per channel use twice the channel plus the index: input 1, index 1 is DEQ band 3,
    // and channel 5 (output 3), index 1 is output DEQ band 7.
    const Row rows[] = {
        {At(1, 0), &r.gains[1]},
        {At(1, 2), &r.delays[1]},
        {At(1, 3, 5), &r.inputBands[CLomaSettings::InputBand(1, 5)]},
        {At(1, 3, 6), &r.inputHighPass[1]},
        {At(1, 3, 7), nullptr},
        {At(0, 5), &r.compressors[0]},
        {At(1, 6, 1), &r.inputDeqBands[3]},
        {At(1, 6, 2), nullptr},
        {At(0, 7), &r.levelMeters[0]},
        {At(1, 9, 0), &r.inputDeqMeters[2]},
        {At(1, 10), &r.inputDynamicsMeters[1]},
        {At(0, 1), nullptr},
        {At(0, 4), nullptr},
        {At(0, 8), nullptr},
        {At(5, 0), &r.gains[5]},
        // The index carries the device id: whatever it holds, sub is the input.
        {At(2, 1, 0, 1), &r.crossPoints[4]},
        {At(2, 1, 99, 1), &r.crossPoints[4]},
        {At(5, 1, 5, 1), &r.crossPoints[CLomaSettings::CrossPoint(1, 3)]},
        {At(2, 1, 0, 4), nullptr},
        {At(4, 2), &r.delays[4]},
        {At(3, 3, 7), &r.outputBands[CLomaSettings::OutputBand(1, 7)]},
        {At(3, 3, 8), &r.outputHighPass[1]},
        {At(3, 3, 9), &r.outputLowPass[1]},
        {At(3, 3, 10), nullptr},
        {At(3, 3, -1), nullptr},
        {At(4, 4), &r.limiters[2]},
        {At(2, 5), nullptr},
        {At(5, 6, 1), &r.outputDeqBands[7]},
        {At(4, 7), &r.levelMeters[4]},
        {At(4, 8), &r.outputReductionMeters[2]},
        {At(2, 9, 1), &r.outputDeqMeters[1]},
        {At(2, 10), nullptr},
        {At(2, 11), nullptr},
        {At(6, 0), nullptr},
        {At(-1, 0), nullptr},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LomaObjectMap::Find(r, model, row.address), row.object)
            << "channel " << row.address.channel << " object " << row.address.object << " index "
            << row.address.index << " sub " << row.address.sub;
    // A 2-output model has no channel 4.
    EXPECT_EQ(LomaObjectMap::Find(r, FindLomaModel(203), At(4, 0)), nullptr);
    EXPECT_EQ(LomaObjectMap::Find(r, FindLomaModel(203), At(3, 4)), &r.limiters[1]);
}

TEST(LomaObjectMap, FilterObjectsByChannelSide)
{
    auto s = std::make_unique<CLomaSettings>();
    const SLomaModel& model = FindLomaModel(203);
    // Runs one step past both ends: an input has six bands and a high-pass (0 to 6), an output
    // eight bands, a high-pass and a low-pass (0 to 9).
    for (int index = -1; index <= 10; ++index) {
        const bool input = index >= 0 && index <= 6;
        const bool output = index >= 0 && index <= 9;
        EXPECT_EQ(LomaObjectMap::Filter(*s, model, 0, index) != nullptr, input) << index;
        EXPECT_EQ(LomaObjectMap::Filter(*s, model, 3, index) != nullptr, output) << index;
    }
    EXPECT_EQ(LomaObjectMap::Filter(*s, model, 3, 9), &s->outputLowPass[1]);
    EXPECT_EQ(LomaObjectMap::Filter(*s, model, 4, 0), nullptr);
}

TEST(LomaSettings, ValidityReachesItsListNotTheMatrixOrMeters)
{
    auto s = std::make_unique<CLomaSettings>();
    EXPECT_TRUE(s->IsValid());
    // auto makes a copy here, so the change counts only once SetSettings has written it back.
    auto cross = s->crossPoints[5].GetSettings();
    cross.gain = 99999;
    s->crossPoints[5].SetSettings(cross);
    auto meter = s->levelMeters[2].GetSettings();
    meter.level = 99999;
    s->levelMeters[2].SetSettings(meter);
    EXPECT_TRUE(s->IsValid());
    auto gain = s->gains[7].GetSettings();
    gain.gain = 99999;
    s->gains[7].SetSettings(gain);
    EXPECT_FALSE(s->IsValid());
    // The first settings are already invalid, so a fresh set is needed to show that the band alone
    // fails the check.
    auto fresh = std::make_unique<CLomaSettings>();
    auto band = fresh->outputBands[31].GetSettings();
    band.frequency = 0;
    fresh->outputBands[31].SetSettings(band);
    EXPECT_FALSE(fresh->IsValid());
}
