/*
 * Tests how bitmap handles are obtained and what they promise afterwards. Pictures built into the
 * program are fetched by id and checked for size, for sharing one set of pixels, and for equality
 * with a separate decode of the same bytes. Unreadable input has to give a null handle that can
 * still be queried, and a picture read from disk has to outlive its file. The last test draws one
 * picture in two ways and compares the surfaces pixel by pixel. Temporary files are made and
 * removed within the test that uses them.
 */
#include "GuiTest.h"
#include "platform/BitmapHandle.h"
#include "platform/Graphics.h"
#include "platform/QtDrawing.h"
#include "platform/Surface.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <utility>

// Every picture the program names, with the size its panels expect.
TEST(BitmapHandle, ProgramPicturesLoadAtTheirSizes)
{
    struct Case {
        int id, width, height;
    };
    std::vector<Case> cases = {{4056, 50, 30}, {4057, 50, 30}, {4069, 50, 30}, {4070, 50, 30},
                               {4106, 2000, 479}, {4108, 30, 30}, {4121, 12, 16}};
    // Fader caps and the knob face.
    cases.insert(cases.end(), {{4022, 24, 36}, {4029, 24, 36}, {4099, 16, 24}, {4045, 24, 24}});
    for (int id : {4063, 4064, 4065, 4066, 4067, 4068, 4079, 4080, 4084, 4085, 4086, 4087, 4092, 4098, 4124})
        cases.push_back({id, 30, 30});
    for (int id = 4000; id <= 4015; ++id)
        cases.push_back({id, 80, 80});
    for (int id : {4031, 4032, 4033, 4034, 4035, 4036, 4037, 4038, 4046, 4047, 4048, 4049, 4050, 4051, 4052, 4053,
                   4094, 4095, 4096, 4097})
        cases.push_back({id, 80, 80});
    // The button faces the device panels share.
    for (int id : {4023, 4024, 4058, 4059})
        cases.push_back({id, 50, 15});
    for (int id : {4043, 4044, 4060, 4061, 4062})
        cases.push_back({id, 50, 20});
    for (int id : {4077, 4078})
        cases.push_back({id, 26, 26});
    for (int id : {4100, 4101})
        cases.push_back({id, 34, 20});
    for (const Case& c : cases) {
        // The checks in this loop are EXPECTs that print the id, so one wrong picture does not
        // hide the others.
        const CBitmapHandle bitmap = CBitmapHandle::FromPngResource(c.id);
        EXPECT_EQ(bitmap.GetWidth(), c.width) << c.id;
        EXPECT_EQ(bitmap.GetHeight(), c.height) << c.id;
        // The header alone tells the same size.
        int width = 0;
        int height = 0;
        // Both sizes start at 0, which no case expects, so a call that wrote nothing could not
        // pass.
        EXPECT_TRUE(CBitmapHandle::PngResourceSize(c.id, width, height)) << c.id;
        EXPECT_EQ(width, c.width) << c.id;
        EXPECT_EQ(height, c.height) << c.id;
    }
    // Starting from -1 shows that a failed query leaves both outputs alone. Id 4055 exists, but as
    // a bitmap resource, so the PNG lookup must not find it.
    int width = -1;
    int height = -1;
    EXPECT_FALSE(CBitmapHandle::PngResourceSize(4055, width, height));
    EXPECT_FALSE(CBitmapHandle::PngResourceSize(-1, width, height));
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
    const CBitmapHandle skin = CBitmapHandle::FromBitmapResource(4055);
    EXPECT_EQ(skin.GetWidth(), 117);
    EXPECT_EQ(skin.GetHeight(), 39);
    // The two kinds of resource are apart, as are their ids.
    EXPECT_TRUE(CBitmapHandle::FromPngResource(4055).IsNull());
    EXPECT_TRUE(CBitmapHandle::FromBitmapResource(4106).IsNull());
}

// Every picture of the program is decoded once: handles asked for later
// share its pixels, which are those its PNG decodes to.
TEST(BitmapHandle, AProgramPictureIsDecodedOnceAndShared)
{
    const CBitmapHandle first = CBitmapHandle::FromPngResource(4022);
    const CBitmapHandle again = CBitmapHandle::FromPngResource(4022);
    ASSERT_FALSE(first.IsNull());
    // Equal addresses prove that the pixels are shared, where equal contents could be two decodes.
    // constBits is needed because bits would detach a shared QImage and give it a copy of its own.
    EXPECT_EQ(first.GetImpl().image.constBits(), again.GetImpl().image.constBits());
    EXPECT_NE(first.GetImpl().image.constBits(), CBitmapHandle::FromPngResource(4029).GetImpl().image.constBits());
    // Two null images would also compare equal here; the loop below asserts that this picture is
    // not null.
    EXPECT_EQ(CBitmapHandle::FromBitmapResource(4055).GetImpl().image.constBits(),
              CBitmapHandle::FromBitmapResource(4055).GetImpl().image.constBits());

    // Each kind, and the large backdrop, as a reader that probes the format
    // decodes it.
    const std::pair<const char*, CBitmapHandle> cases[] = {{":/png/4022", again},
                                                           {":/png/4106", CBitmapHandle::FromPngResource(4106)},
                                                           {":/bitmap/4055", CBitmapHandle::FromBitmapResource(4055)},
                                                           {":/icon/128", CBitmapHandle::FromIconResource(128)}};
    for (const auto& [path, cached] : cases) {
        QFile file(QString::fromLatin1(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        const QByteArray bytes = file.readAll();
        const CBitmapHandle decoded = CBitmapHandle::FromEncoded(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                                 static_cast<size_t>(bytes.size()));
        // Checked before the comparison because two null images are equal, and a failed decode on
        // both sides would then pass.
        ASSERT_FALSE(cached.IsNull()) << path;
        // This compares contents, not addresses: the decoded image has its own pixels.
        EXPECT_EQ(decoded.GetImpl().image, cached.GetImpl().image) << path;
    }
}

TEST(BitmapHandle, WhatCannotBeReadGivesANullBitmap)
{
    const std::string garbage = TempFilePath("garbage.png");
    {
        std::ofstream out(garbage, std::ios::binary);
        // The text starts with the real 8-byte PNG signature, so the data looks like a PNG and has
        // to fail in decoding. The enclosing block closes the file, which puts the bytes on disk
        // before they are read.
        out << "\x89PNG\r\n\x1a\n not really a picture";
    }
    const std::string empty = TempFilePath("empty.png");
    std::ofstream(empty).close();
    const uint8_t noise[] = {1, 2, 3, 4, 5};
    // The handles are built here, while both files still exist; removing the files earlier would
    // turn those two cases into further missing files.
    const CBitmapHandle cases[] = {
        CBitmapHandle::FromPngResource(4040), CBitmapHandle::FromPngResource(-1),
        CBitmapHandle::FromFile(TempFilePath("missing.png")), CBitmapHandle::FromFile(""),
        CBitmapHandle::FromFile(garbage), CBitmapHandle::FromFile(empty),
        CBitmapHandle::FromEncoded(noise, sizeof noise), CBitmapHandle::FromEncoded(nullptr, 10),
    };
    std::remove(garbage.c_str());
    std::remove(empty.c_str());
    for (const CBitmapHandle& bitmap : cases) {
        EXPECT_TRUE(bitmap.IsNull());
        EXPECT_EQ(bitmap.GetWidth(), 0);
        EXPECT_EQ(bitmap.GetHeight(), 0);
        // A null bitmap has no pixel at 0, 0, and the answer must be 0 rather than a read outside
        // the image.
        EXPECT_EQ(bitmap.GetPixel(0, 0), 0u);
    }
}

TEST(BitmapHandle, FileIsDecodedAndNotHeld)
{
    const std::string path = TempFilePath("picture.png");
    ASSERT_TRUE(WriteSolidPng(path, 7, 3, 0x80102030u));
    CBitmapHandle bitmap = CBitmapHandle::FromFile(path);
    // The file goes before a pixel is read, so the values below can only come from memory.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_EQ(bitmap.GetWidth(), 7);
    EXPECT_EQ(bitmap.GetHeight(), 3);
    // The last pixel of a 7 by 3 picture, counting from 0.
    const uint32_t pixel = bitmap.GetPixel(6, 2);
    EXPECT_EQ(Alpha(pixel), 0x80);
    // Colour may be off by one, which leaves room for rounding if it was multiplied by the alpha
    // and divided again. Alpha has to be exact.
    EXPECT_NEAR(Red(pixel), 0x10, 1);
    EXPECT_NEAR(Blue(pixel), 0x30, 1);
    const CBitmapHandle copy = bitmap;
    // Resetting the first handle must not take the pixels away from the copy.
    bitmap = CBitmapHandle();
    EXPECT_EQ(copy.GetWidth(), 7);
}

// The backdrop is scaled once to the size it is drawn at: drawn 1:1 it must
// look as the picture drawn scaled does.
TEST(BitmapHandle, AScaledCopyDrawsAsThePictureDrawnScaled)
{
    const CBitmapHandle picture = CBitmapHandle::FromPngResource(4106);
    ASSERT_FALSE(picture.IsNull());
    // The target is exactly the scaled copy's size, so that copy is drawn 1:1, while the original
    // shrinks from 2000 to 400, a fifth. It ends at 413 by 103, inside the 430 by 110 surfaces.
    const CRectF at(13.0f, 7.0f, 400.0f, 96.0f);
    const CBitmapHandle scaled = picture.Scaled(400, 96);
    ASSERT_EQ(scaled.GetWidth(), 400);
    ASSERT_EQ(scaled.GetHeight(), 96);
    CSurface direct(430, 110);
    CSurface once(430, 110);
    {
        // The block ends the drawing before the surface is read.
        CGraphics graphics(direct);
        graphics.DrawImage(picture, at, CRectF(0, 0, 2000, 479), 0.2f);
    }
    {
        CGraphics graphics(once);
        graphics.DrawImage(scaled, at, 0.2f);
    }
    int worst = 0;
    int drawn = 0;
    for (int y = 0; y < 110; ++y)
        for (int x = 0; x < 430; ++x)
            for (int shift : {0, 8, 16, 24}) {
                // Guards against two blank surfaces, which would agree perfectly. The count runs
                // once per channel, so a non-zero pixel adds 4 and more than 250 such pixels are
                // needed to pass 1000.
                drawn += direct.GetPixel(x, y) != 0 ? 1 : 0;
                // The channels are compared as signed ints, so 0x10 against 0x12 gives -2 and a
                // distance of 2, the largest allowed; unsigned values would wrap.
                worst = std::max(worst, std::abs(static_cast<int>((direct.GetPixel(x, y) >> shift) & 0xFF) -
                                                 static_cast<int>((once.GetPixel(x, y) >> shift) & 0xFF)));
            }
    EXPECT_GT(drawn, 1000);
    EXPECT_LE(worst, 2);
    // A zero width or a null source gives a null handle instead of a failure.
    EXPECT_TRUE(picture.Scaled(0, 96).IsNull());
    EXPECT_TRUE(CBitmapHandle().Scaled(400, 96).IsNull());
}
