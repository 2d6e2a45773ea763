/*
 * Checks that CImageResource loads a picture by resource number or from a file, and that its size
 * can be asked for before its bitmap. A picture that cannot be loaded is reported through a null
 * bitmap and a size of 0 by 0.
 */
#include "GuiTest.h"
#include "core/codec/ImageResource.h"

#include <cstdio>
#include <gtest/gtest.h>

TEST(ImageResource, ResourceLoadsByItsNumber)
{
    const CImageResource background(4106);
    EXPECT_EQ(background.GetWidth(), 2000);
    EXPECT_EQ(background.GetHeight(), 479);
    ASSERT_NE(background.GetBitmap(), nullptr);
    EXPECT_EQ(background.GetBitmap()->GetWidth(), 2000);
}

TEST(ImageResource, AResourceGivesItsSizeBeforeItsPixelsAndThenThePixelsOfItsPicture)
{
    for (int id : {4030, 4022, 4101}) {
        // The order of calls is the point here: the size is read first, then the bitmap, then the
        // width again, to show that fetching the bitmap does not alter it. A CBitmapHandle loaded
        // from the same number serves as the reference.
        const CImageResource image(id);
        const CBitmapHandle picture = CBitmapHandle::FromPngResource(id);
        EXPECT_EQ(image.GetWidth(), picture.GetWidth()) << id;
        EXPECT_EQ(image.GetHeight(), picture.GetHeight()) << id;
        ASSERT_NE(image.GetBitmap(), nullptr) << id;
        EXPECT_EQ(image.GetWidth(), picture.GetWidth()) << id;
        const int x = picture.GetWidth() / 2;
        const int y = picture.GetHeight() / 2;
        EXPECT_EQ(image.GetBitmap()->GetPixel(x, y), picture.GetPixel(x, y)) << id;
    }
}

TEST(ImageResource, WhatIsMissingLeavesNoBitmap)
{
    const CImageResource missingResource(4040);
    const CImageResource missingFile(TempFilePath("none.png"));
    for (const CImageResource* image : {&missingResource, &missingFile}) {
        EXPECT_EQ(image->GetBitmap(), nullptr);
        EXPECT_EQ(image->GetWidth(), 0);
        EXPECT_EQ(image->GetHeight(), 0);
    }
}

TEST(ImageResource, FileLoadReplacesThePreviousBitmap)
{
    const std::string path = TempFilePath("logo.png");
    ASSERT_TRUE(WriteSolidPng(path, 16, 9, 0xFF00FF00u));
    auto* image = new CImageResource(path);
    // The file is removed before any size is read, so what follows has to come from what the
    // constructor already loaded.
    EXPECT_EQ(std::remove(path.c_str()), 0); // not held open
    EXPECT_EQ(image->GetWidth(), 16);
    EXPECT_EQ(image->GetHeight(), 9);
    // A failed load drops the old 16 by 9 picture and does not fall back to it.
    image->LoadFromFile(path); // gone now
    EXPECT_EQ(image->GetBitmap(), nullptr);
    EXPECT_EQ(image->GetWidth(), 0);
    CImageResource::Delete(image);
    // Deleting null has to be accepted.
    CImageResource::Delete(nullptr);
}
