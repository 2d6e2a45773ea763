/*
 * Compares the lookups of the model table, all keyed by a numeric model code, with values written
 * out again here. One test walks the known codes, one takes codes that have no row, and the others
 * cover the logos and the waiting periods for USB and UDP. Codes without a row still get usable
 * defaults from some lookups, so a plausible rate or limiter level does not show that a model is
 * known.
 */
#include <gtest/gtest.h>

#include "core/system/DSPDevice.h"
#include "core/system/ModelCodes.h"
#include "core/codec/FamilyIds.h"
#include "devices/kora/KoraModels.h"

using namespace KoraModels;

TEST(KoraModels, EveryCodeOfTheFamilyHasItsRow)
{
    // Codes with equal properties share a row; the last row holds the amplifiers, with 6 outputs
    // and a limiter level of 1400.
    struct Row {
        std::initializer_list<int32_t> codes;
        int outputs;
        uint32_t rate;
        bool amplifier, inputPairs, outputPairs;
        int32_t limiter;
    };
    const Row rows[] = {
        {{201}, 8, 96000, false, true, true, 2200},
        {{202}, 8, 48000, false, true, false, 2200},
        {{204, 209}, 8, 96000, false, false, false, 2200},
        {{215}, 8, 48000, false, false, false, 2200},
        {{216}, 8, 48000, false, false, false, 1000},
        {{217, 218}, 8, 96000, false, true, true, 2200},
        {{220}, 8, 48000, false, true, false, 2200},
        {{224}, 8, 48000, false, false, false, 2200},
        {{239}, 8, 96000, false, false, false, 2200},
        {{206, 207, 210, 211, 213, 214, 221, 222, 225, 228, 230, 231, 232, 233, 236, 237, 242, 243},
         6, 48000, true, false, false, 1400},
    };
    int codes = 0;
    for (const Row& row : rows) {
        for (int32_t code : row.codes) {
            SCOPED_TRACE(code);
            ++codes;
            EXPECT_EQ(DeviceTypeOfModel(code), DeviceType::Kora);
            EXPECT_EQ(Inputs(code), 4);
            EXPECT_EQ(Outputs(code), row.outputs);
            EXPECT_EQ(SampleRate(code), row.rate);
            // ASSERT leaves the test here, because the next line dereferences what Find returned.
            ASSERT_TRUE(Find(code));
            EXPECT_EQ(Find(code)->amplifier, row.amplifier);
            EXPECT_EQ(CDSPDevice::IsAmplifierModel(code), row.amplifier) << "the core's amplifier group agrees";
            EXPECT_EQ(HasInputPairModes(code), row.inputPairs);
            EXPECT_EQ(HasOutputPairModes(code), row.outputPairs);
            EXPECT_EQ(LimiterLevel(code), row.limiter);
        }
    }
    // The eleven codes of the first rows and 18 amplifiers make 29. The count fails when a code is
    // dropped from or added to the rows above.
    EXPECT_EQ(codes, 29);
    // The limiters' level does not move the device's full scale.
    EXPECT_EQ(CDSPDevice::GetFullScaleLevel(211), 2200);
    // Model 211 has limiters at 1400 but a full scale of 2200; for 216 both are 1000.
    EXPECT_EQ(CDSPDevice::GetFullScaleLevel(216), 1000);
}

TEST(KoraModels, CodesOutsideTheTableHaveNothing)
{
    // The list holds gaps inside the range, such as 203, codes on both sides of it, zero and a
    // negative one. Find and the channel counts tell an unknown code; the rate and the limiter
    // level fall back to 96000 and 2200.
    for (int32_t code : {0, 200, 203, 244, 301, -1}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(Find(code));
        EXPECT_EQ(Inputs(code), 0);
        EXPECT_EQ(Outputs(code), 0);
        EXPECT_EQ(LimiterLevel(code), 2200);
        EXPECT_FALSE(HasInputPairModes(code));
        EXPECT_FALSE(HasOutputPairModes(code));
        EXPECT_EQ(SampleRate(code), 96000u);
        EXPECT_EQ(Logo(code), ELogo::Fallback);
    }
}

TEST(KoraModels, LogosGoByGroupInTheirOrder)
{
    // Codes 201 and 209 have rows in the table and still get Fallback, so that logo does not mean
    // an unknown model.
    const struct {
        int32_t code;
        ELogo logo;
    } cases[] = {
        {202, ELogo::OemBrandA}, {206, ELogo::OemBrandA}, {217, ELogo::OemBrandA}, {228, ELogo::OemBrandA},
        {204, ELogo::Group204},  {211, ELogo::Group204},  {231, ELogo::Group204},  {213, ELogo::Group213},
        {215, ELogo::Group213},  {218, ELogo::Group213},  {220, ELogo::Group220},  {237, ELogo::Group220},
        {239, ELogo::Group239},  {242, ELogo::OemBrandD}, {243, ELogo::OemBrandD}, {216, ELogo::Model216},
        {224, ELogo::Model224},  {201, ELogo::Fallback},  {209, ELogo::Fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Logo(c.code), c.logo) << c.code;
    EXPECT_EQ(LogoImageId(211), LogoImageId(204));
    EXPECT_NE(LogoImageId(216), LogoImageId(201));
    EXPECT_NE(LogoImageId(224), LogoImageId(201));
    EXPECT_EQ(LogoImageId(209), LogoImageId(201));
}

TEST(KoraModels, PeriodsByTransport)
{
    const struct {
        EPeriod period;
        uint32_t usb, udp;
    } cases[] = {
        {EPeriod::Names, 500, 50},          {EPeriod::FirmwareStart, 8000, 1000}, {EPeriod::FirmwareChunk, 500, 30},
        {EPeriod::StoreOrDelete, 2000, 100}, {EPeriod::Directory, 200, 30},       {EPeriod::FollowUp, 300, 30},
        {EPeriod::AfterPush, 250, 30},      {EPeriod::Request, 30, 30},
    };
    for (const auto& c : cases) {
        // The second argument is true for USB and false for UDP. Only Request has the same period
        // on both.
        EXPECT_EQ(Period(c.period, true), c.usb);
        EXPECT_EQ(Period(c.period, false), c.udp);
    }
}
