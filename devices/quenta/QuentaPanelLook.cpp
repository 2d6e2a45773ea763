/*
 * Holds the brand and model dependent colours, picture numbers and names of the panel as constant
 * tables. Each function builds its table on the first call and returns a reference to that same
 * object afterwards, so the reference stays valid while the program runs. The layout and paint
 * code passes the device's model code to Pick, or searches the name lists with FindModelText, and
 * keeps no brand cases of its own for these values.
 */
#include "devices/quenta/QuentaPanelLook.h"

namespace QuentaPanelLook {

using G = EBrandGroup;

const SLookChoice& Primary()
{
    static const SLookChoice choice = {
        {{G::A, {}, 0xFF811B50}, {G::B, {}, 0xFF6B006B}, {G::D, {}, 0xFF6B816B}, {G::C, {}, 0xFF2B2B2B}}, 0xFF009CBE};
    return choice;
}

const SLookChoice& Secondary()
{
    static const SLookChoice choice = {{{G::None, {502}, 0xFF202020}, {G::D, {}, 0xFF202020}}, 0};
    return choice;
}

const SLookChoice& GraphAccent()
{
    static const SLookChoice choice = {
        {{G::A, {}, 0xFF60123A}, {G::B, {}, 0xFF600060}, {G::D, {}, 0xFF4B514B}, {G::F, {}, 0xFF063062}}, 0xFF006D85};
    return choice;
}

const SLookChoice& GraphResponse()
{
    static const SLookChoice choice = {
        {{G::A, {}, 0xFF811B50}, {G::B, {}, 0xFF8C008C}, {G::D, {}, 0xFF8BA18B}, {G::F, {}, 0xFF1160C5}}, 0xFF009CBE};
    return choice;
}

// Used as a flag: the value is 1 or 0, not a colour or a picture.
const SLookChoice& WideIconSets()
{
    static const SLookChoice choice = {{{G::Vell, {}, 1}, {G::C, {}, 1}, {G::D, {}, 1}}, 0};
    return choice;
}

const SLookChoice& TabFace()
{
    static const SLookChoice choice = {{{G::A, {}, 1}}, 0};
    return choice;
}

// The values are picture numbers, which LayoutHeader turns into an int to get the proportions. A
// number added here must also be added to kImages. The last row is tied to a model code instead of
// a brand group.
const SLookChoice& Logo()
{
    static const SLookChoice choice = {{{G::A, {}, 4030},
                                        {G::B, {}, 4072},
                                        {G::C, {}, 4089},
                                        {G::D, {}, 4115},
                                        {G::F, {}, 4109},
                                        {G::None, {216}, 4090}},
                                       4076};
    return choice;
}

const SLookChoice& NameOutline()
{
    static const SLookChoice choice = {{{G::D, {}, 0xFFFFFFFF}, {G::A, {}, 0xFFC12978}}, 0xFF009CBE};
    return choice;
}

const SLookChoice& StripFrame()
{
    static const SLookChoice choice = {{{G::D, {}, 0xFFFFFFFF}}, 0xFF009CBE};
    return choice;
}

// PaintHeader draws no label when the name it finds for the model is empty.
const std::vector<std::pair<int32_t, std::string>>& ModelNames()
{
    static const std::vector<std::pair<int32_t, std::string>> names = {
        {502, "Q-502"}, {505, "Q-505"}, {507, "Q-507"}};
    return names;
}

const std::vector<std::pair<int32_t, std::string>>& CaptionPrefixes()
{
    // Our own neutral brand and model names.
    static const std::vector<std::pair<int32_t, std::string>> prefixes = {
        {502, "Vell Q-502 - "}, {505, "Partner D Q-505 - "}, {507, "Partner D Q-507 - "}};
    return prefixes;
}

} // namespace QuentaPanelLook
