/*
 * Answers questions about a processor from its model code by searching small constant tables. The
 * channel, rate, pair-mode and limiter functions go through Find and supply their own answer when
 * it returns nothing, so callers need not test the code first. Logo adds the brand tests of
 * CDSPDevice in a fixed order of cases, and LogoImageId turns its result into an image number.
 * Period stands apart: it picks a wait by kind of frame and transport.
 */
#include "devices/kora/KoraModels.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "core/system/DSPDevice.h"

namespace KoraModels {

namespace {

// The lists only point at their codes. Those stay alive because the tables are namespace-scope
// objects; a row built in a function and copied out would dangle.
struct SRow {
    std::initializer_list<int32_t> codes;
    SModel model;
};

// Each code stands in one row only, so the order of rows does not matter. The model values are
// outputs, sample rate, amplifier, input pairs and output pairs: 206 has 6 outputs at 48000, is an
// amplifier and has no pair modes.
const SRow kRows[] = {
    {{201}, {8, 96000, false, true, true}},
    {{202}, {8, 48000, false, true, false}},
    {{204, 209}, {8, 96000, false, false, false}},
    {{215}, {8, 48000, false, false, false}},
    {{216}, {8, 48000, false, false, false}},
    {{217, 218}, {8, 96000, false, true, true}},
    {{220}, {8, 48000, false, true, false}},
    {{224}, {8, 48000, false, false, false}},
    {{239}, {8, 96000, false, false, false}},
    {{206, 207, 210, 211, 213, 214, 221, 222, 225, 228, 230, 231, 232, 233, 236, 237, 242, 243},
     {6, 48000, true, false, false}},
};

constexpr int32_t kAmplifierLimiterLevel = 1400;
constexpr uint32_t kOutsideSampleRate = 96000;

struct SLogoRow {
    std::initializer_list<int32_t> codes;
    ELogo logo;
};

// Tested in order, after the OEM brand A models; the OEM brand D models
// come between 239 and 216.
const SLogoRow kLogoRows[] = {
    {{204, 210, 211, 230, 231}, ELogo::Group204},
    {{213, 214, 215, 218, 232, 233}, ELogo::Group213},
    {{220, 221, 222, 236, 237}, ELogo::Group220},
    {{239}, ELogo::Group239},
};

struct SLogoImage {
    ELogo logo;
    int image;
};

// Fallback must stay last, because LogoImageId returns the last entry's image when no logo
// matches.
constexpr SLogoImage kLogoImages[] = {
    {ELogo::OemBrandA, 4074}, {ELogo::Group204, 4075}, {ELogo::Group213, 4089},
    {ELogo::Group220, 4108},  {ELogo::Group239, 4114}, {ELogo::OemBrandD, 4116},
    {ELogo::Model216, 4091},  {ELogo::Model224, 4072}, {ELogo::Fallback, 4081},
};

bool Holds(std::initializer_list<int32_t> codes, int32_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

struct SPeriodRow {
    EPeriod period;
    uint32_t usb;
    uint32_t udp;
};

// Request must stay last: Period takes the last row for a value that no row has.
constexpr SPeriodRow kPeriods[] = {
    {EPeriod::Names, 500, 50},          {EPeriod::FirmwareStart, 8000, 1000}, {EPeriod::FirmwareChunk, 500, 30},
    {EPeriod::StoreOrDelete, 2000, 100}, {EPeriod::Directory, 200, 30},       {EPeriod::FollowUp, 300, 30},
    {EPeriod::AfterPush, 250, 30},      {EPeriod::Request, 30, 30},
};

} // namespace

std::optional<SModel> Find(int32_t modelCode)
{
    for (const SRow& row : kRows)
        if (Holds(row.codes, modelCode))
            return row.model;
    return std::nullopt;
}

int Inputs(int32_t modelCode)
{
    return Find(modelCode) ? kInputs : 0;
}

int Outputs(int32_t modelCode)
{
    const auto model = Find(modelCode);
    return model ? model->outputs : 0;
}

uint32_t SampleRate(int32_t modelCode)
{
    const auto model = Find(modelCode);
    return model ? model->sampleRate : kOutsideSampleRate;
}

bool HasInputPairModes(int32_t modelCode)
{
    const auto model = Find(modelCode);
    return model && model->inputPairs;
}

bool HasOutputPairModes(int32_t modelCode)
{
    const auto model = Find(modelCode);
    return model && model->outputPairs;
}

int32_t LimiterLevel(int32_t modelCode)
{
    const auto model = Find(modelCode);
    if (model && model->amplifier)
        return kAmplifierLimiterLevel;
    return CDSPDevice::GetFullScaleLevel(modelCode);
}

// Brand A is tested first, so such a model never shows its code group's logo. Both brand tests
// also need a code the model table knows. 209 is in no logo row, so without a brand match it gets
// Fallback, although it shares a model row with 204.
ELogo Logo(int32_t modelCode)
{
    if (CDSPDevice::IsOemBrandAModel(modelCode) && Find(modelCode))
        return ELogo::OemBrandA;
    for (const SLogoRow& row : kLogoRows)
        if (Holds(row.codes, modelCode))
            return row.logo;
    if (CDSPDevice::IsOemBrandDModel(modelCode) && Find(modelCode))
        return ELogo::OemBrandD;
    if (modelCode == 216)
        return ELogo::Model216;
    if (modelCode == 224)
        return ELogo::Model224;
    return ELogo::Fallback;
}

int LogoImageId(int32_t modelCode)
{
    const ELogo logo = Logo(modelCode);
    for (const SLogoImage& entry : kLogoImages)
        if (entry.logo == logo)
            return entry.image;
    return kLogoImages[std::size(kLogoImages) - 1].image;
}

uint32_t Period(EPeriod period, bool usb)
{
    for (const SPeriodRow& row : kPeriods)
        if (row.period == period)
            return usb ? row.usb : row.udp;
    return usb ? kPeriods[std::size(kPeriods) - 1].usb : kPeriods[std::size(kPeriods) - 1].udp;
}

} // namespace KoraModels
