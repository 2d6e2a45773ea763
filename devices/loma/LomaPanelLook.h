#pragma once
// The Loma panel's look as data: colours, pictures, selector icon sets,
// captions and model labels, by brand group or model code.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "devices/shared/BrandLook.h"

struct SLomaPanelLook {
    SLookChoice primaryColour;
    // 0: the primary colour.
    SLookChoice secondaryColour;
    // Behind the compressor and dynamic EQ graphs.
    SLookChoice dynamicsColour;
    SLookChoice logoImage;
    SLookChoice eqGraphAccent;
    SLookChoice eqGraphResponse;
    SLookChoice deqGraphAccent;
    // The brands whose selectors wear the second icon set; the DEQ type
    // selectors have brands of their own.
    std::vector<EBrandGroup> secondIconBrands;
    std::vector<EBrandGroup> secondDeqIconBrands;
    // [0 second set, 1 first set]
    uint32_t bandTypeFlags[2] = {};
    uint32_t highPassFlags[2] = {};
    uint32_t lowPassFlags[2] = {};
    uint32_t deqTypeFlags[2] = {};
    std::vector<std::pair<int32_t, std::string>> captionPrefixes;
    std::vector<std::pair<int32_t, std::string>> modelLabels;
    // The model label's colour by brand; 0 draws none.
    SLookChoice modelLabelColour;
    // The images every Loma panel shares.
    std::vector<int> sharedImages;
};

const SLomaPanelLook& LomaPanelLook();

// 0 for the second icon set, 1 for the first.
int LomaIconSet(const std::vector<EBrandGroup>& secondSetBrands, int32_t modelCode);
