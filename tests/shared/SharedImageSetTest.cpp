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
    EXPECT_EQ(caps.GetLoads(), 2);
    caps.Release();
}
