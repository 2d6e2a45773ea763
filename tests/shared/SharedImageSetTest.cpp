/*
 * Checks a counted set of pictures: the first Acquire loads it, the last Release frees it, and in
 * between a picture is decoded on first request. Each set keeps its own count, so releasing one
 * leaves another loaded.
 */
#include "devices/shared/SharedImageSet.h"

#include <gtest/gtest.h>

#include "core/codec/ImageResource.h"

TEST(SharedImageSet, TheFirstHolderLoadsAndTheLastFreesEachSetOnItsOwn)
{
    CSharedImageSet caps({4022, 4029}), logos({4076});
    caps.Acquire();
    caps.Acquire();
    logos.Acquire();
    EXPECT_EQ(caps.GetLoads(), 1);
    ASSERT_NE(caps.Get(4022), nullptr);
    EXPECT_EQ(caps.Width(4022), 24);
    EXPECT_EQ(caps.Height(4022), 36);
    EXPECT_EQ(caps.Get(4076), nullptr) << "another set's picture";
    EXPECT_EQ(caps.Width(4076), 0);
    ASSERT_NE(logos.Get(4076), nullptr);

    logos.Release();
    EXPECT_FALSE(logos.IsLoaded());
    EXPECT_EQ(logos.Get(4076), nullptr);
    caps.Release();
    EXPECT_TRUE(caps.IsLoaded());
    caps.Release();
    EXPECT_FALSE(caps.IsLoaded());
    EXPECT_EQ(caps.Get(4022), nullptr);
    caps.Release(); // one too many changes nothing
    caps.Acquire();
    // A second load shows that the surplus Release left the count at zero; a negative count would
    // have kept this Acquire from being the first.
    EXPECT_EQ(caps.GetLoads(), 2);
    caps.Release();
}

TEST(SharedImageSet, APictureIsDecodedWhenFirstAskedFor)
{
    CSharedImageSet look({4022, 4029, 4076, 4040});
    look.Acquire();
    EXPECT_EQ(look.GetDecoded(), 0) << "taking the set decodes nothing yet";
    const CImageResource* cap = look.Get(4022);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(look.Get(4022), cap);
    EXPECT_EQ(look.Height(4029), 36);
    EXPECT_EQ(look.GetDecoded(), 2);
    // A failed decode still yields an object, of width 0, and counts as decoded, which brings the
    // total to 3.
    ASSERT_NE(look.Get(4040), nullptr) << "a picture of the set that cannot be read";
    EXPECT_EQ(look.Width(4040), 0);
    EXPECT_EQ(look.Get(4000), nullptr);
    EXPECT_EQ(look.GetDecoded(), 3) << "nothing is kept for another set's number";
    look.Release();
    EXPECT_EQ(look.GetDecoded(), 0);
    EXPECT_EQ(look.Get(4022), nullptr) << "nor is anything decoded while the set is not held";
    EXPECT_EQ(look.GetDecoded(), 0);
}
