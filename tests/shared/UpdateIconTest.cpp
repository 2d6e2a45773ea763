/*
 * Checks that the update icon is shared by holders in unrelated device classes. It exists only
 * while at least one holder lives: the first loads it, later ones reuse the same pointer, and the
 * last one to go frees it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/codec/ImageResource.h"
#include "devices/shared/UpdateIcon.h"

namespace {

// Two families' devices, each drawing the icon.
struct SFirstFamilyDevice {
    CUpdateIconHolder icon;
};
struct SSecondFamilyDevice {
    int32_t other = 0;
    CUpdateIconHolder icon;
};

TEST(UpdateIcon, TwoDeviceClassesShareOneLoadWhileEitherLives)
{
    ASSERT_EQ(GetUpdateIcon(), nullptr);
    auto first = std::make_unique<SFirstFamilyDevice>();
    const CImageResource* icon = GetUpdateIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->GetBitmap(), nullptr) << "PNG 4093";
    auto second = std::make_unique<SSecondFamilyDevice>();
    EXPECT_EQ(GetUpdateIcon(), icon) << "not loaded again";
    first.reset();
    EXPECT_EQ(GetUpdateIcon(), icon);
    second.reset();
    EXPECT_EQ(GetUpdateIcon(), nullptr);
}

} // namespace
