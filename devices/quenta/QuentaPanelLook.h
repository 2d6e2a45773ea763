#pragma once
// What the Quenta panel looks like by brand group or model code: colours,
// the logo, the EQ graph colours, the selectors' icon sets, the brand-A tab
// face and the caption prefixes. The panel reads only these tables.
#include <string>
#include <utility>
#include <vector>

#include "devices/shared/BrandLook.h"

namespace QuentaPanelLook {

// Loaded once for every Quenta panel while one lives.
inline const std::vector<int> kImages = {4022, 4029, 4023, 4024, 4058, 4059, 4076, 4030, 4072, 4089, 4115, 4109, 4090,
                                         4122, 4061, 4060, 4044, 4043, 4101, 4100, 4062, 4063, 4064, 4093, 4123};
// A quarter of its size is the logo control's size.
constexpr int kLogoSizeReference = 4030;

const SLookChoice& Primary();
// 0: the primary colour.
const SLookChoice& Secondary();
const SLookChoice& GraphAccent();
const SLookChoice& GraphResponse();
// Non-zero: the selectors take their second icon sets.
const SLookChoice& WideIconSets();
// Non-zero: the tab and selector buttons wear image 4062 when on.
const SLookChoice& TabFace();
const SLookChoice& Logo();
// The colour of the name field's outline.
const SLookChoice& NameOutline();
// The colour of the strip outlines of views 0 and 1.
const SLookChoice& StripFrame();
// Shown under the logo; our own neutral names.
const std::vector<std::pair<int32_t, std::string>>& ModelNames();
const std::vector<std::pair<int32_t, std::string>>& CaptionPrefixes();

} // namespace QuentaPanelLook
