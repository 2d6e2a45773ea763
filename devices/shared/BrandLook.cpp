/*
 * Decides which brand group a model code belongs to and picks colours and texts from small tables
 * by that answer. The group test hands each group to a predicate of CDSPDevice, and the rule
 * tables combine it with plain lists of codes. Tables are searched from the front, so their order
 * settles overlaps.
 */
#include "devices/shared/BrandLook.h"

#include <algorithm>

#include "core/system/DSPDevice.h"

bool IsInBrandGroup(EBrandGroup group, int32_t m)
{
    switch (group) {
    case EBrandGroup::None: return false;
    case EBrandGroup::Vell: return CDSPDevice::IsVellBrandModel(m);
    case EBrandGroup::A: return CDSPDevice::IsOemBrandAModel(m);
    case EBrandGroup::B: return CDSPDevice::IsOemBrandBModel(m);
    case EBrandGroup::C: return CDSPDevice::IsOemBrandCModel(m);
    case EBrandGroup::D: return CDSPDevice::IsOemBrandDModel(m);
    case EBrandGroup::E: return CDSPDevice::IsOemBrandEModel(m);
    case EBrandGroup::F: return CDSPDevice::IsOemBrandFModel(m);
    case EBrandGroup::G: return CDSPDevice::IsOemBrandGModel(m);
    case EBrandGroup::Quorvale: return CDSPDevice::IsQuorvaleBrandModel(m);
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return false;
}

bool IsInAnyBrandGroup(const std::vector<EBrandGroup>& groups, int32_t modelCode)
{
    return std::any_of(groups.begin(), groups.end(), [&](EBrandGroup g) { return IsInBrandGroup(g, modelCode); });
}

bool IsListedModel(const std::vector<int32_t>& models, int32_t modelCode)
{
    return std::find(models.begin(), models.end(), modelCode) != models.end();
}

uint32_t SLookChoice::Pick(int32_t modelCode) const
{
    // A rule left at its defaults, group None and no codes, matches nothing, so it cannot hide the
    // rules after it.
    for (const SLookRule& rule : rules)
        if (IsInBrandGroup(rule.group, modelCode) || IsListedModel(rule.models, modelCode))
            return rule.value;
    return fallback;
}

const std::string& FindModelText(const std::vector<std::pair<int32_t, std::string>>& table, int32_t modelCode)
{
    // Static, because a reference to it is returned when no entry matches.
    static const std::string none;
    for (const auto& [model, text] : table)
        if (model == modelCode)
            return text;
    return none;
}

uint32_t BrandAccentColour(int32_t modelCode)
{
    using G = EBrandGroup;
    // A model of group D gets 0xFF8BA18B; one of group B, which no rule here names, gets the
    // opaque white fallback.
    static const SLookChoice accent = {
        {{G::Vell, {}, 0xFF009CBE}, {G::A, {}, 0xFFC12978}, {G::D, {}, 0xFF8BA18B}, {G::G, {}, 0xFF009CBE}},
        0xFFFFFFFF};
    return accent.Pick(modelCode);
}
