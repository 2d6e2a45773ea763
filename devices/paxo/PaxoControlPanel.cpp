/*
 * Dresses the shared 4x8 panel by filling one record of pictures, colours, flags and texts.
 * MakeLook() fills that record, Look() keeps the single copy, and the constructor hands it to the
 * base panel. No drawing or input handling is done here, so a change of appearance belongs in
 * MakeLook().
 */
#include "devices/paxo/PaxoControlPanel.h"

#include "devices/paxo/PaxoDevice.h"

namespace {

using G = EBrandGroup;

constexpr uint32_t kBlue = 0xFF009CBE;
constexpr uint32_t kDarkBlue = 0xFF006D85;
constexpr uint32_t kGrey = 0xFF606060;

SProcessor4x8PanelLook MakeLook()
{
    SProcessor4x8PanelLook look;
    // Only what the panel shows: faces, caps, lamps, buttons, its logo, the
    // firmware notice's symbol and the outputs' crossover picture.
    look.sharedImages = {4022, 4029, 4099, 4023, 4024, 4058, 4059, 4077, 4078, 4076, 4045,
                         4061, 4060, 4044, 4043, 4101, 4100, 4063, 4064, 4093, 4119};

    look.compressorColour = {{}, kDarkBlue};
    look.graphAccent = {{}, kDarkBlue};
    look.peqResponse = {{}, kBlue};
    look.geqAccent = {{}, kDarkBlue};
    look.primaryColour = {{}, kBlue};
    look.secondaryColour = {{}, kGrey};
    look.accentColour = {{{G::Vell, {}, kBlue}}, 0xFFFFFFFF};
    // The model lists name 318 and 320 but not this family's 319, so no row picks it by model
    // code; kBlue is the value outside the rows.
    look.headerOutline = {{{G::A, {}, 0xFFC12978},
                           {G::None, {204, 205, 210, 211, 227, 230, 231, 315, 316}, 0xFFC12978},
                           {G::None, {220, 221, 222, 236, 237, 238, 318}, 0xFFFFFFFF},
                           {G::None, {320}, 0xFFA8111F}},
                          kBlue};
    look.modelNameColour = {{{G::Vell, {}, kBlue}, {G::A, {320}, 0xFFFFFFFF}}, 0xFF000000};
    look.brandFace = {{}, 0};
    look.logoImage = {{}, 4076};
    look.firIndicatorImage = {{}, 4119};
    look.wideSelectorBrands = {G::Vell};
    // Both entries get the same flags, so the choice of index makes no difference to the style.
    for (int i : {0, 1}) {
        look.bandTypeFlags[i] = 0x2000;
        look.highPassFlags[i] = 0xA000;
        look.lowPassFlags[i] = 0xC000;
        look.deqTypeFlags[i] = 0x6000;
    }
    // Its output band texts draw no box of their own.
    look.outputBandGainFormat = 0x480101;
    look.outputBandFrequencyFormat = 0x2480101;
    look.captionPrefixes.emplace_back(CPaxoDevice::kModelCode, "Vell Audio Paxo Prototype - ");
    look.modelNames.emplace_back(CPaxoDevice::kModelCode, "Paxo Proto");
    look.firmwareLine = L"Paxo";
    return look;
}

} // namespace

const SProcessor4x8PanelLook& CPaxoControlPanel::Look()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const SProcessor4x8PanelLook look = MakeLook();
    return look;
}

// Look() is static, so it can be called here before any part of the panel is constructed.
CPaxoControlPanel::CPaxoControlPanel(CPaxoDevice* device, CCore* core) : CProcessor4x8Panel(device, core, Look())
{
}
