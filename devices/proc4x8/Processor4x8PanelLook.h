#pragma once
// What a 4x8 processor family's panel looks like: the colours, pictures,
// captions and model names it picks by brand group or model code. The panel
// body reads only this table; a family fills one.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "devices/shared/BrandLook.h"
#include "platform/CString.h"

struct SProcessor4x8PanelLook {
    // Loaded once for every panel of the family while one lives.
    std::vector<int> sharedImages;

    SLookChoice compressorColour;
    SLookChoice graphAccent;
    SLookChoice peqResponse;
    SLookChoice geqAccent;
    SLookChoice primaryColour;
    SLookChoice secondaryColour; // 0: the primary colour
    SLookChoice accentColour;
    SLookChoice headerOutline;
    SLookChoice modelNameColour;
    // Non-zero: the view and channel buttons wear image 4062 when on.
    SLookChoice brandFace;
    SLookChoice logoImage;
    SLookChoice firIndicatorImage;
    // The selector flag words {brand, other} and the brands taking the first.
    std::vector<EBrandGroup> wideSelectorBrands;
    uint32_t bandTypeFlags[2] = {};
    uint32_t highPassFlags[2] = {};
    uint32_t lowPassFlags[2] = {};
    uint32_t deqTypeFlags[2] = {};
    // The output band texts' display formats; the Selva ones fill their box.
    uint32_t outputBandGainFormat = 0x4A0101;
    uint32_t outputBandFrequencyFormat = 0x24A0101;

    // The layout's logo: the models whose logo is twice as wide (and whose
    // view buttons start at the margin), and those shown at the bitmap's own
    // width and 15 px lower.
    std::vector<int32_t> wideLogoModels;
    std::vector<int32_t> naturalLogoModels;

    std::vector<std::pair<int32_t, std::string>> captionPrefixes;
    std::vector<std::pair<int32_t, std::string>> modelNames;
    // Whose newest firmware file the System view announces.
    CString firmwareLine;
};

