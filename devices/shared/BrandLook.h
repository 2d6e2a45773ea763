#pragma once
// A panel's look picked by brand group or model code: the rules a family's
// look table is made of, and the accent colour the panels share.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class EBrandGroup {
    None,
    Vell,      // the firm's own brand
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    Quorvale,  // the maker's own product line
};

bool IsInBrandGroup(EBrandGroup group, int32_t modelCode);
bool IsInAnyBrandGroup(const std::vector<EBrandGroup>& groups, int32_t modelCode);

// Matches a model of the group or one of the listed codes.
struct SLookRule {
    EBrandGroup group = EBrandGroup::None;
    std::vector<int32_t> models;
    uint32_t value = 0;
};

// The first matching rule's value, else the fallback.
struct SLookChoice {
    std::vector<SLookRule> rules;
    uint32_t fallback = 0;

    uint32_t Pick(int32_t modelCode) const;
};

bool IsListedModel(const std::vector<int32_t>& models, int32_t modelCode);

// The text listed for the model code; empty when none is.
const std::string& FindModelText(const std::vector<std::pair<int32_t, std::string>>& table, int32_t modelCode);

// The frame colour of a panel's text fields, by brand group (ARGB).
uint32_t BrandAccentColour(int32_t modelCode);
