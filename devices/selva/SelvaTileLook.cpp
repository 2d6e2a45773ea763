// The Selva tile's header by brand group, and its model labels.
#include "core/system/DSPDevice.h"
#include "core/system/ModelCodes.h"
#include "devices/selva/SelvaDevice.h"

namespace {

constexpr uint32_t kGrey = 0xFFC8C8C8;
constexpr uint32_t kBlue = 0xFF009CBE;

// A free function with the shape of the static predicates, so its address can fill the same column
// of the look's rows.
bool IsBrandE(int32_t modelCode)
{
    return modelCode == 320;
}

STileLook MakeTileLook()
{
    STileLook look;
    // A row picks its models by predicate, or by listed codes when the predicate is null, as 301
    // and 311 do. The last row has neither and holds false and zero colours. A code such as 303 is
    // listed in no row, so only a brand predicate can pick it by a rule of its own.
    look.rows = {
        {&CDSPDevice::IsOemBrandAModel, {}, true, 0xFF64143C, 0xFF811B50, 0xFF64143C, ETileImage::HalfTileHeight, 5, 0,
         false, kGrey},
        {&CDSPDevice::IsQuorvaleBrandModel, {}, true, 0xFF141414, 0xFF282828, 0xFF141414, ETileImage::Natural, 5, 8,
         false, kGrey},
        {&CDSPDevice::IsOemBrandBModel, {}, true, 0xFF640064, 0xFF810081, 0xFF640064, ETileImage::Natural, 5, 5, true,
         kGrey},
        {&CDSPDevice::IsOemBrandCModel, {}, true, 0xFF141414, 0xFF282828, 0xFF141414, ETileImage::Half, 5, 8, false,
         kGrey},
        {&IsBrandE, {}, true, 0xFF141414, 0xFF282828, 0xFF141414, ETileImage::Quarter, 5, 15, false, kGrey},
        {&CDSPDevice::IsOemBrandGModel, {}, true, 0xFF141414, 0xFF282828, 0xFF141414, ETileImage::Natural, 5, 8, false,
         kGrey},
        {nullptr, {301, 311}, true, 0xFF323232, 0xFF464646, 0xFF323232, ETileImage::Natural, 5, 8, false, kBlue},
        {nullptr, {302, 312}, true, 0xFF141414, 0xFF282828, 0xFF141414, ETileImage::Natural, 5, 8, false, kBlue},
        {nullptr, {}, false, 0, 0, 0, ETileImage::Natural, 5, 8, false, kBlue},
    };
    for (int32_t code : {235, 240, 241, 301, 302, 303, 304, 305, 306, 311, 312, 313, 314, 315, 316, 317, 318, 320})
        look.labels.emplace_back(code, ModelDisplayName(code));
    return look;
}

} // namespace

const STileLook& CSelvaDevice::TileLook() const
{
    // Built on the first call and then shared by all devices of the class, so the returned
    // reference stays valid and the labels are looked up once.
    static const STileLook look = MakeTileLook();
    return look;
}
