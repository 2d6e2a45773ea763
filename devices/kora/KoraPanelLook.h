#pragma once
// What the first-generation panel looks like by brand group or model code:
// its colours, filter lists, button face, logo and caption prefix.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "devices/shared/BrandLook.h"

struct SKoraPanelLook {
    SLookChoice primaryColour;
    SLookChoice secondaryColour; // 0: the primary colour
    // The graphs' accent (also the compressor graphs' curve) and the EQ
    // graphs' response.
    SLookChoice graphAccent;
    SLookChoice graphResponse;
    // Non-zero: the view, channel and "Force Flat" buttons wear image 4062 when on.
    SLookChoice brandFace;
    SLookChoice logoImage;
    // The brands whose filter-type buttons offer the short list.
    std::vector<EBrandGroup> shortFilterBrands;
    // The type-list flag words {short list, full list}.
    uint32_t bandTypeFlags[2] = {};
    uint32_t deqTypeFlags[2] = {};
    uint32_t highPassFlags[2] = {};
    uint32_t lowPassFlags[2] = {};
    std::vector<std::pair<int32_t, std::string>> captionPrefixes;
};

const SKoraPanelLook& KoraPanelLook();
