/*
 * Fills in the look of the shared 4x8 panel for this family: colours, pictures, captions and model
 * names. MakeLook builds the whole table once, Look keeps it, and the constructor hands it to the
 * base class, which does the rest. Nothing here changes after that first build, so each panel of
 * the family reads the same data.
 */
#include "devices/selva/SelvaControlPanel.h"

#include "devices/selva/SelvaDevice.h"

namespace {

using G = EBrandGroup;

// Our own neutral brand and model names.
std::string Model(int32_t code)
{
    // Code 301 becomes "S-301".
    return "S-" + std::to_string(code);
}

SProcessor4x8PanelLook MakeLook()
{
    SProcessor4x8PanelLook look;
    look.sharedImages = {4022, 4029, 4099, 4024, 4023, 4059, 4058, 4078, 4077, 4061, 4060, 4044, 4043,
                         4101, 4100, 4045, 4062, 4063, 4064, 4119, 4120, 4093, 4039, 4040, 4076, 4030,
                         4072, 4089, 4109, 4113, 4115, 4131, 4107, 4090};

    // The tables below share one shape: entries of brand group, model codes and value, then a
    // single value after the list. An entry with G::None names its models by code instead of by
    // group.
    look.compressorColour = {{{G::A, {}, 0xFF60123A}, {G::B, {}, 0xFF600060}, {G::Quorvale, {}, 0xFF929191},
                              {G::G, {}, 0xFF006D85}, {G::E, {}, 0xFF54080F}, {G::F, {}, 0xFF063062}},
                             0xFF006D85};
    // A copy, so compressorColour must be filled in first, and a later change to it would not
    // reach the graph.
    look.graphAccent = look.compressorColour;
    look.peqResponse = {{{G::A, {}, 0xFF811B50}, {G::B, {}, 0xFF8C008C}, {G::Quorvale, {}, 0xFFC2C1C1},
                         {G::G, {}, 0xFF009CBE}, {G::E, {}, 0xFFA8111F}, {G::F, {}, 0xFF1160C5}},
                        0xFF009CBE};
    look.geqAccent = {{{G::A, {}, 0xFF60123A}, {G::B, {}, 0xFF600060}, {G::F, {}, 0xFF063062},
                       {G::E, {}, 0xFF54080F}, {G::Quorvale, {}, 0xFF929191}},
                      0xFF006D85};
    look.primaryColour = {{{G::A, {}, 0xFF811B50}, {G::B, {}, 0xFF6B006B}, {G::C, {}, 0xFF2B2B2B},
                           {G::D, {}, 0xFF2B2B2B}, {G::Quorvale, {}, 0xFF929191}, {G::G, {}, 0xFF006D85},
                           {G::None, {320}, 0xFFA8111F}, {G::None, {235}, 0xFF1160C5}},
                          0xFF009CBE};
    look.secondaryColour = {{{G::None, {301, 311}, 0xFF606060}, {G::None, {302, 312, 235}, 0xFF202020},
                             {G::Quorvale, {}, 0xFF202020}, {G::G, {320}, 0xFF202020}},
                            0};
    look.accentColour = {{{G::Vell, {}, 0xFF009CBE}, {G::A, {}, 0xFFC12978}, {G::D, {}, 0xFF8BA18B},
                          {G::G, {}, 0xFF009CBE}, {G::None, {320}, 0xFFA8111F}},
                         0xFFFFFFFF};
    // The nine codes of the second entry are those of wideLogoModels and the seven of the third
    // those of naturalLogoModels below. A model added to one list usually has to be considered for
    // the other.
    look.headerOutline = {{{G::A, {}, 0xFFC12978},
                           {G::None, {204, 205, 210, 211, 227, 230, 231, 315, 316}, 0xFFC12978},
                           {G::None, {220, 221, 222, 236, 237, 238, 318}, 0xFFFFFFFF},
                           {G::None, {320}, 0xFFA8111F}},
                          0xFF009CBE};
    look.modelNameColour = {{{G::Vell, {}, 0xFF009CBE}, {G::A, {320}, 0xFFFFFFFF}}, 0xFF000000};
    look.brandFace = {{{G::A, {}, 1}}, 0};
    // The picture numbers here and in firIndicatorImage also stand in sharedImages above, so a
    // changed number has to be looked for in both places.
    look.logoImage = {{{G::A, {}, 4030}, {G::B, {}, 4072}, {G::C, {}, 4089}, {G::Quorvale, {}, 4109},
                       {G::D, {}, 4113}, {G::G, {}, 4115}, {G::F, {}, 4107}, {G::E, {}, 4131}},
                      4076};
    look.firIndicatorImage = {{{G::A, {}, 4120}}, 4119};
    look.wideSelectorBrands = {G::Vell, G::G, G::Quorvale, G::C, G::D};
    look.bandTypeFlags[0] = 0x2000;
    look.bandTypeFlags[1] = 0x1000;
    look.highPassFlags[0] = 0xA000;
    look.highPassFlags[1] = 0x3000;
    look.lowPassFlags[0] = 0xC000;
    look.lowPassFlags[1] = 0x5000;
    look.deqTypeFlags[0] = 0x6000;
    look.deqTypeFlags[1] = 0x5000;
    look.wideLogoModels = {204, 205, 210, 211, 227, 230, 231, 315, 316};
    look.naturalLogoModels = {220, 221, 222, 236, 237, 238, 318};

    struct SBrandName {
        std::vector<int32_t> models;
        const char* brand;
    };
    const SBrandName brands[] = {{{301, 302, 311, 312}, "Vell"},   {{303, 304}, "Partner C"},
                                 {{305, 306, 313, 314}, "Partner A"}, {{315, 316}, "Partner B"},
                                 {{240, 317}, "Partner G"},        {{318}, "Quorvale"},
                                 {{320}, "Partner E"},             {{235}, "Partner F"}};
    // One prefix for each model code: 303 gives "Partner C S-303 - ", ready for the rest of the
    // caption to follow.
    for (const SBrandName& b : brands)
        for (int32_t code : b.models)
            look.captionPrefixes.emplace_back(code, std::string(b.brand) + " " + Model(code) + " - ");
    // A narrower list than the prefixes: 235, 240, 303, 304, 306 and 317 have a caption prefix but
    // no entry here.
    for (int32_t code : {301, 302, 305, 311, 312, 313, 314, 315, 316, 318, 320})
        look.modelNames.emplace_back(code, Model(code));
    // The same text as CSelvaDevice::FirmwareLine returns; the two have to change together.
    look.firmwareLine = L"Selva";
    return look;
}

} // namespace

const SProcessor4x8PanelLook& CSelvaControlPanel::Look()
{
    // Built on the first call and kept until the program ends, so references to it stay valid.
    // Look is static and can therefore be called while the base class is still being constructed.
    static const SProcessor4x8PanelLook look = MakeLook();
    return look;
}

CSelvaControlPanel::CSelvaControlPanel(CSelvaDevice* device, CCore* core) : CProcessor4x8Panel(device, core, Look())
{
}
