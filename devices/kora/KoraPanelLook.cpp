/*
 * Builds the panel's look once and gives every caller the same constant object. MakeLook fills the
 * colour and image choices as rows of brand group, model codes and value, with one default after
 * the rows, then sets the filter flags and the caption prefixes.
 */
#include "devices/kora/KoraPanelLook.h"

namespace {

using G = EBrandGroup;

constexpr uint32_t kBlue = 0xFF009CBE;
constexpr uint32_t kDarkBlue = 0xFF006D85;
constexpr uint32_t kNearBlack = 0xFF202020;

// Our own neutral model names, one per prefix row.
std::vector<std::pair<int32_t, std::string>> CaptionPrefixes()
{
    // 201 gives "K-201 - ", while 217 gives "K-202 - "; a code in neither list gets no row.
    std::vector<std::pair<int32_t, std::string>> rows;
    for (int32_t code : {201, 204, 206, 207, 209, 210, 211, 212, 213, 214, 215, 216, 218, 220, 221, 222, 224, 225,
                         228, 230, 231, 232, 233, 239, 242, 243})
        rows.emplace_back(code, "K-" + std::to_string(code) + " - ");
    // One name for the two codes of the same unit.
    for (int32_t code : {202, 217})
        rows.emplace_back(code, "K-202 - ");
    return rows;
}

SKoraPanelLook MakeLook()
{
    SKoraPanelLook look;
    look.primaryColour = {{{G::A, {}, 0xFF811B50},
                           {G::B, {}, 0xFF6B006B},
                           {G::Quorvale, {}, 0xFF929191},
                           {G::G, {}, kDarkBlue},
                           {G::C, {}, 0xFF2B2B2B},
                           {G::D, {}, 0xFF2B2B2B},
                           {G::None, {224}, 0xFFB00000}},
                          kBlue};
    // The closing 0 cannot clash with a real colour, as every colour set in this function has 0xFF
    // as its top byte.
    look.secondaryColour = {{{G::None, {201}, 0xFF606060},
                             {G::None, {209, 216, 224}, kNearBlack},
                             {G::Quorvale, {}, kNearBlack},
                             {G::G, {}, kNearBlack}},
                            0};
    look.graphAccent = {{{G::A, {}, 0xFF60123A},
                         {G::B, {}, 0xFF600060},
                         {G::Quorvale, {}, 0xFF929191},
                         {G::G, {}, kDarkBlue},
                         {G::None, {224}, 0xFF600000}},
                        kDarkBlue};
    look.graphResponse = {{{G::A, {}, 0xFF811B50},
                           {G::B, {}, 0xFF8C008C},
                           {G::Quorvale, {}, 0xFFC2C1C1},
                           {G::G, {}, kBlue},
                           {G::None, {224}, 0xFFB00000}},
                          kBlue};
    look.brandFace = {{{G::A, {}, 4062}}, 0};
    look.logoImage = {{{G::A, {}, 4030},
                       {G::B, {}, 4072},
                       {G::Quorvale, {}, 4107},
                       {G::G, {}, 4113},
                       {G::D, {}, 4115},
                       {G::C, {}, 4089},
                       {G::None, {216}, 4090},
                       {G::None, {224}, 4102}},
                      4076};
    look.shortFilterBrands = {G::Vell, G::G, G::Quorvale, G::C, G::D};
    // In each pair, index 0 belongs to the short list, offered to shortFilterBrands, and index 1
    // to the full one; swapping them would swap the lists between brands.
    look.bandTypeFlags[0] = 0x2000;
    look.bandTypeFlags[1] = 0x1000;
    look.deqTypeFlags[0] = 0x6000;
    look.deqTypeFlags[1] = 0x5000;
    look.highPassFlags[0] = 0xA000;
    look.highPassFlags[1] = 0x3000;
    look.lowPassFlags[0] = 0xC000;
    look.lowPassFlags[1] = 0x5000;
    look.captionPrefixes = CaptionPrefixes();
    return look;
}

} // namespace

const SKoraPanelLook& KoraPanelLook()
{
    // Built on the first call, and once only even if several threads arrive together. The
    // reference stays valid until static objects are destroyed at exit.
    static const SKoraPanelLook look = MakeLook();
    return look;
}
