#pragma once
// What a matrix panel picks by brand group or model code; the panel body
// reads only this table.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "devices/shared/BrandLook.h"

struct SMirtaPanelLook {
    SLookChoice primaryColour;
    SLookChoice secondaryColour; // 0: the primary colour
    SLookChoice compressorColour;
    SLookChoice peqAccent;
    SLookChoice peqResponse;
    SLookChoice deqAccent;
    // Non-zero: the tabs and channel buttons wear image 4062 when on.
    SLookChoice brandFace;
    SLookChoice logoImage;
    SLookChoice headerOutline;
    // The models whose name stands under the logo.
    std::vector<int32_t> headerModelNames;
    // The selector flag words {brand, other} and the brands taking the first.
    std::vector<EBrandGroup> wideSelectorBrands;
    uint32_t bandTypeFlags[2] = {};
    uint32_t highPassFlags[2] = {};
    uint32_t lowPassFlags[2] = {};
    uint32_t deqTypeFlags[2] = {};
    std::vector<std::pair<int32_t, std::string>> captionPrefixes;
    std::vector<std::pair<int32_t, std::string>> modelNames;
};
