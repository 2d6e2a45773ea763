/*
 * Holds the program's own PNG decoder against Qt's reader. Every picture in the resources must
 * decode to the same result in both, while forms outside the decoder's narrow range, and damaged
 * bytes, must give a null image. Further inputs are made in memory by painting a gradient,
 * converting it to a pixel format and saving it as PNG.
 */
#include "GuiTest.h"
#include "platform/BitmapHandle.h"
#include "platform/PngDecoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

QImage QtDecoded(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

QByteArray Encoded(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes;
}

// Gives varied colour and alpha. With x up to 36 and y up to 10, red reaches 252 and green 230 and
// both fit a byte, but x * y reaches 360 and the alpha sum 478, so those two are masked, to 104
// and 222 at that corner.
QImage Gradient(QImage::Format format)
{
    QImage image(37, 11, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 7, y * 23, (x * y) & 0xff, (x * 13 + y) & 0xff));
    return image.convertToFormat(format);
}

} // namespace

// The program's pictures all take this decoder, and each gives what Qt's
// own reader gives: the same format, pixels and resolution.
TEST(PngDecoder, EveryProgramPictureDecodesAsQtsReaderDoes)
{
    int pictures = 0;
    (void)CBitmapHandle::FromPngResource(4106); // registers the resources
    for (QDirIterator it(QStringLiteral(":/png")); it.hasNext();) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        const QImage ours = platform::DecodePlainPng(bytes);
        const QImage qts = QtDecoded(bytes);
        // Comes before the comparisons, since two null images would compare equal and hide a
        // failure of both readers.
        ASSERT_FALSE(ours.isNull()) << path.toStdString();
        EXPECT_EQ(ours.format(), qts.format()) << path.toStdString();
        EXPECT_EQ(ours, qts) << path.toStdString();
        // Checked separately, because comparing two QImages does not cover their resolution.
        EXPECT_EQ(ours.dotsPerMeterX(), qts.dotsPerMeterX()) << path.toStdString();
        EXPECT_EQ(ours.dotsPerMeterY(), qts.dotsPerMeterY()) << path.toStdString();
        ++pictures;
    }
    // Guards against a resource folder that is empty or not registered, where the loop would pass
    // without checking anything.
    EXPECT_GT(pictures, 100);
}

// What it does not read exactly as Qt's reader would, and damaged bytes,
// give a null picture for the caller to hand on; never a crash.
TEST(PngDecoder, WhatItDoesNotReadExactlyGivesNull)
{
    const QByteArray plain = Encoded(Gradient(QImage::Format_ARGB32));
    // Shows that the unaltered gradient is accepted, so a null below comes from the change made to
    // it.
    ASSERT_FALSE(platform::DecodePlainPng(plain).isNull());
    EXPECT_EQ(platform::DecodePlainPng(plain), QtDecoded(plain));

    QImage withColourSpace = Gradient(QImage::Format_ARGB32);
    withColourSpace.setColorSpace(QColorSpace::DisplayP3);
    QByteArray damagedRows = plain;
    // A PNG chunk's data follows its four-letter type, so this is the first byte of compressed
    // data. The loop skips the two-byte zlib header and alters up to 38 bytes after it, so the
    // damage lies in the compressed rows themselves.
    const qsizetype rows = damagedRows.indexOf("IDAT") + 4;
    for (qsizetype i = rows + 2; i < rows + 40 && i < damagedRows.size(); ++i)
        damagedRows[i] = static_cast<char>(damagedRows[i] ^ 0x5a);

    // The first five are whole PNGs in forms the decoder declines; the others are cut, damaged or
    // no PNG. Twenty bytes take in the 8-byte signature, the header chunk's length and type, and
    // the width, but not the height.
    const std::pair<const char*, QByteArray> cases[] = {
        {"opaque rows", Encoded(Gradient(QImage::Format_RGB32))},
        {"palette", Encoded(Gradient(QImage::Format_Indexed8))},
        {"16-bit", Encoded(Gradient(QImage::Format_RGBA64))},
        {"grey", Encoded(Gradient(QImage::Format_Grayscale8))},
        {"colour space", Encoded(withColourSpace)},
        {"cut in the header", plain.left(20)},
        {"cut in the rows", plain.left(plain.size() / 2)},
        {"damaged rows", damagedRows},
        {"signature only", plain.left(8)},
        {"not a PNG", QByteArray("GIF89a and more bytes than a signature")},
        {"empty", QByteArray()},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_TRUE(platform::DecodePlainPng(bytes).isNull()) << what;
}
