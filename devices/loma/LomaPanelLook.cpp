#include "devices/loma/LomaPanelLook.h"

#include <algorithm>

namespace {

using G = EBrandGroup;

SLomaPanelLook MakeLook()
{
    SLomaPanelLook look;
    look.primaryColour = {{{G::None, {203}, 0xFF811B50},
                           {G::B, {}, 0xFF6B006B},
                           {G::C, {}, 0xFF2B2B2B},
                           {G::Quorvale, {}, 0xFF929191}},
                          0xFF009CBE};
    look.secondaryColour = {{{G::None, {208, 219, 223, 226}, 0xFF606060},
                             {G::None, {229}, 0xFF202020},
                             {G::Quorvale, {}, 0xFF202020}},
                            0};
    look.dynamicsColour = {{{G::A, {}, 0xFF60123A}, {G::B, {}, 0xFF600060}}, 0xFF006D85};
    look.logoImage = {{{G::A, {}, 4030}, {G::B, {}, 4072}, {G::C, {}, 4089}, {G::Quorvale, {}, 4107},
                       {G::None, {229}, 4090}},
                      4076};
    look.eqGraphAccent = {{{G::A, {}, 0xFF60123A}, {G::B, {}, 0xFF600060}, {G::Quorvale, {}, 0xFF929191}},
                          0xFF006D85};
    look.eqGraphResponse = {{{G::A, {}, 0xFF811B50}, {G::B, {}, 0xFF8C008C}, {G::Quorvale, {}, 0xFFC2C1C1}},
                            0xFF009CBE};
    look.deqGraphAccent = {{{G::None, {203}, 0xFF60123A}, {G::None, {205}, 0xFF600060}}, 0xFF006D85};
    look.secondIconBrands = {G::Vell, G::C, G::Quorvale};
    look.secondDeqIconBrands = {G::Vell};
    look.bandTypeFlags[0] = 0x2000;
    look.bandTypeFlags[1] = 0x1000;
    look.highPassFlags[0] = 0xA000;
    look.highPassFlags[1] = 0x3000;
    look.lowPassFlags[0] = 0xC000;
    look.lowPassFlags[1] = 0x5000;
    look.deqTypeFlags[0] = 0x6000;
    look.deqTypeFlags[1] = 0x5000;

    // Our own neutral brand and model names.
    struct SBrandName {
        int32_t model;
        const char* brand;
    };
    const SBrandName brands[] = {{203, "Partner A"}, {205, "Partner B"}, {208, "Vell"},   {219, "Vell"},
                                 {223, "Vell"},      {226, "Vell"},      {227, "Partner B"}, {234, "Partner C"},
                                 {238, "Quorvale"}};
    for (const SBrandName& b : brands)
        look.captionPrefixes.emplace_back(b.model, std::string(b.brand) + " L-" + std::to_string(b.model) + " - ");
    for (int32_t code : {223, 226, 234})
        look.modelLabels.emplace_back(code, "L-" + std::to_string(code));
    look.modelLabelColour = {{{G::Vell, {}, 0xFF009CBE}, {G::C, {}, 0xFFFFFFFF}}, 0};
    look.sharedImages = {4022, 4029, 4023, 4024, 4058, 4059, 4060, 4061, 4043, 4044,
                         4045, 4063, 4064, 4093, 4030, 4072, 4089, 4107, 4090, 4076};
    return look;
}

} // namespace

const SLomaPanelLook& LomaPanelLook()
{
    static const SLomaPanelLook look = MakeLook();
    return look;
}

int LomaIconSet(const std::vector<EBrandGroup>& secondSetBrands, int32_t modelCode)
{
    return std::any_of(secondSetBrands.begin(), secondSetBrands.end(),
                       [&](EBrandGroup g) { return IsInBrandGroup(g, modelCode); })
               ? 0
               : 1;
}
