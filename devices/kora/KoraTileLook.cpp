// The Kora tile's header by brand group or model code, and its model lines.
#include "core/system/DSPDevice.h"
#include "core/system/ModelCodes.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraModels.h"

namespace {

constexpr uint32_t kGrey = 0xFFC8C8C8;
constexpr uint32_t kDark = 0xFF141414, kDarkMiddle = 0xFF282828;

// Builds the table of header styles and the model labels. A row names its models by a brand test
// or by a list of codes; the last row has neither and stands for the rest, so a new row belongs
// above it.
STileLook MakeTileLook()
{
    using I = ETileImage;
    STileLook look;
    look.rows = {
        {&CDSPDevice::IsOemBrandAModel, {}, true, 0xFF64143C, 0xFF811B50, 0xFF64143C, I::HalfTileHeight, 5, 0, false,
         kGrey},
        {&CDSPDevice::IsOemBrandBModel, {}, true, 0xFF640064, 0xFF810081, 0xFF640064, I::Natural, 5, 5, true, kGrey},
        {&CDSPDevice::IsQuorvaleBrandModel, {}, true, kDark, kDarkMiddle, kDark, I::Natural, 5, 8, false, kGrey},
        {&CDSPDevice::IsOemBrandGModel, {}, true, kDark, kDarkMiddle, kDark, I::Natural, 5, 8, false, kGrey},
        {&CDSPDevice::IsOemBrandCModel, {}, true, kDark, kDarkMiddle, kDark, I::Half, 5, 8, false, kGrey},
        {&CDSPDevice::IsOemBrandDModel, {}, true, kDark, kDarkMiddle, kDark, I::Natural, 5, 8, false, kGrey},
        {nullptr, {216}, true, kDark, kDarkMiddle, kDark, I::Natural, 5, 8, false, kGrey},
        {nullptr, {224}, true, kDark, kDarkMiddle, kDark, I::Natural, 5, 11, false, kGrey},
        {nullptr, {201}, true, 0xFF323232, 0xFF464646, 0xFF323232, I::Natural, 5, 8, false, kGrey},
        // 209, and every other code.
        {nullptr, {}, true, kDark, kDarkMiddle, kDark, I::Natural, 5, 8, false, kGrey},
    };
    // Only codes from 200 to 259 that the model table knows get a label. A model numbered outside
    // that range needs the bounds widened, or it has none.
    for (int32_t code = 200; code < 260; ++code)
        if (KoraModels::Find(code))
            look.labels.emplace_back(code, ModelDisplayName(code));
    return look;
}

} // namespace

const STileLook& CKoraDevice::TileLook() const
{
    // Built on the first call and shared by all devices of this class; the reference stays valid
    // afterwards. Labels are therefore fixed at that moment, and later changes to display names do
    // not reach them.
    static const STileLook look = MakeTileLook();
    return look;
}
