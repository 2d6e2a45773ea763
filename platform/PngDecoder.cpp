/*
 * Decodes one narrow kind of PNG from memory straight into a QImage and answers a null image for
 * everything else. DecodePlainPng checks the signature and owns the libpng structures and the
 * picture; Decode works under setjmp, fed by ReadSource, and Fail jumps back into it on a libpng
 * error. The structures are released in DecodePlainPng, after success and failure alike.
 */
#include "platform/PngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <limits>

namespace platform {
namespace {

struct SSource {
    const unsigned char* bytes;
    size_t size;
    size_t at;
};

// at never passes size, so the subtraction cannot wrap. With 10 bytes left, a request for 12 goes
// to png_error and does not return, so nothing is copied.
void ReadSource(png_structp png, png_bytep out, size_t length)
{
    auto* source = static_cast<SSource*>(png_get_io_ptr(png));
    if (source->size - source->at < length)
        png_error(png, "truncated");
    std::memcpy(out, source->bytes + source->at, length);
    source->at += length;
}

// Silent: what this reader turns down goes on to Qt's, which tells.
[[noreturn]] void Fail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp) {}

// Judges the header and the chunks ahead of the image data, so png_read_info() must have run. The
// sides are limited to the int range because QImage takes its size as int.
bool IsPlainRgba(png_structp png, png_infop info)
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    constexpr auto kLargest = static_cast<png_uint_32>(std::numeric_limits<int>::max());
    // Qt's reader gives such pictures a colour space or other formats.
    for (const png_uint_32 chunk : {PNG_INFO_gAMA, PNG_INFO_cHRM, PNG_INFO_iCCP, PNG_INFO_sRGB, PNG_INFO_tRNS})
        if (png_get_valid(png, info, chunk))
            return false;
    return depth == 8 && colourType == PNG_COLOR_TYPE_RGB_ALPHA && interlace == PNG_INTERLACE_NONE && width > 0 &&
           height > 0 && width <= kLargest && height <= kLargest;
}

// libpng reports a fault with longjmp back here, so nothing in this frame
// may have a destructor to skip; the picture lives in the caller's.
bool Decode(png_structp png, png_infop info, SSource* source, QImage* out)
{
    // Returns 0 on the direct call and 1 when Fail jumps here. A fault between rows leaves a
    // partly filled picture in out, which the caller drops on false.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, source, ReadSource);
    // The program's own pictures: their checksums cost time and guard nothing.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    if (!IsPlainRgba(png, info))
        return false;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // Format_ARGB32 keeps a pixel as the 32-bit value 0xAARRGGBB, which lies in little-endian
    // memory as B, G, R, A. libpng delivers R, G, B, A, so red and blue trade places.
    png_set_bgr(png);
#else
    // In big-endian memory the same value lies as A, R, G, B, so only alpha moves to the front.
    png_set_swap_alpha(png);
#endif
    *out = QImage(static_cast<int>(png_get_image_width(png, info)), static_cast<int>(png_get_image_height(png, info)),
                  QImage::Format_ARGB32);
    if (out->isNull())
        return false;
    if (png_get_valid(png, info, PNG_INFO_pHYs)) {
        out->setDotsPerMeterX(static_cast<int>(png_get_x_pixels_per_meter(png, info)));
        out->setDotsPerMeterY(static_cast<int>(png_get_y_pixels_per_meter(png, info)));
    }
    uchar* row = out->bits();
    // Rows are stepped by the image's own stride, and libpng writes each one directly into the
    // picture.
    const qsizetype stride = out->bytesPerLine();
    for (int y = 0; y < out->height(); ++y, row += stride)
        png_read_row(png, row, nullptr);
    // Reads on to the end chunk, so data cut off after the last row fails as well.
    png_read_end(png, nullptr);
    return true;
}

} // namespace

QImage DecodePlainPng(const QByteArray& bytes)
{
    // The size is tested first because the signature check reads eight bytes.
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8) != 0)
        return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
    if (!png)
        return {};
    png_infop info = png_create_info_struct(png);
    QImage image;
    SSource source{reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<size_t>(bytes.size()), 0};
    const bool decoded = info && Decode(png, info, &source, &image);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return decoded ? image : QImage();
}

} // namespace platform
