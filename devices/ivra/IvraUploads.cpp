/*
 * Checks files meant for the panel, cuts them into numbered blocks, and converts command text to
 * bytes and back. Pictures are judged by their PNG header and end chunk, flash data by its header,
 * layout block and checksum, in both cases without decoding the contents. The functions keep no
 * state: a sender asks for BlockCount and then builds blocks 0 to count - 1 in turn. PNG and flash
 * header fields are big-endian, while block headers and the summed flash words are little-endian.
 */
#include "devices/ivra/IvraUploads.h"

#include <algorithm>
#include <cstring>

#include "core/codec/ByteOrder.h"

namespace IvraUpload {

namespace {

// Length 0, "IEND", its CRC.
constexpr uint8_t kEndChunk[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kHeaderEnd = 30;
constexpr uint8_t kGreyWithAlpha = 4;

uint32_t GetU32BE(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

constexpr uint16_t kFlashVersion = 7;
constexpr uint32_t kFlashMinimumWord = 5;
constexpr std::size_t kFlashSummedFrom = 16;

} // namespace

SPictureLimit PictureLimit(EPicture picture)
{
    return picture == EPicture::Screensaver ? SPictureLimit{320, 320} : SPictureLimit{180, 60};
}

uint32_t BlockCount(std::size_t fileLength)
{
    // A file of 2500 bytes gives 2 whole blocks and a rest of 452, so 3; an empty file gives 0.
    return static_cast<uint32_t>(fileLength / kBlockData + (fileLength % kBlockData != 0 ? 1 : 0));
}

std::vector<uint8_t> BuildBlock(std::span<const uint8_t> file, uint32_t index)
{
    const uint32_t count = BlockCount(file.size());
    // Past this check the start lies inside the file, so the subtraction below cannot wrap.
    if (index >= count)
        return {};
    const std::size_t from = std::size_t{index} * kBlockData;
    const auto valid = static_cast<uint32_t>(std::min<std::size_t>(kBlockData, file.size() - from));
    // The payload has the same size for each block. For block 2 of 2500 bytes, the data starts at
    // 2048, 452 bytes are valid and the last 572 stay zero.
    std::vector<uint8_t> payload(kBlockPayload, 0);
    PutU32LE(payload.data(), index);
    PutU32LE(payload.data() + 4, count);
    PutU32LE(payload.data() + 8, valid);
    std::memcpy(payload.data() + kBlockHeader, file.data() + from, valid);
    return payload;
}

bool IsAcceptablePng(std::span<const uint8_t> file, EPicture picture)
{
    // At least 42 bytes, so the header reads below, which go up to byte 28, and the 12 bytes
    // compared at the end stay inside the file and do not overlap.
    if (file.size() < kHeaderEnd + sizeof kEndChunk)
        return false;
    if (std::memcmp(file.data(), kSignature, sizeof kSignature) != 0 || std::memcmp(file.data() + 12, "IHDR", 4) != 0)
        return false;
    if (std::memcmp(file.data() + file.size() - sizeof kEndChunk, kEndChunk, sizeof kEndChunk) != 0)
        return false;
    const SPictureLimit limit = PictureLimit(picture);
    // A PNG keeps its width at 16 and height at 20, then bit depth at 24, colour type at 25 and
    // interlace method at 28.
    const uint32_t width = GetU32BE(file.data() + 16);
    const uint32_t height = GetU32BE(file.data() + 20);
    return width <= limit.width && height <= limit.height && file[24] == 8 && file[25] != kGreyWithAlpha &&
           file[28] == 0;
}

uint32_t FlashChecksum(std::span<const uint8_t> file)
{
    uint32_t sum = 0;
    std::size_t at = kFlashSummedFrom;
    for (; at + 4 <= file.size(); at += 4)
        sum += GetU32LE(file.data() + at);
    // Up to three bytes remain. If they are 01 02, the padded word is 0x00000201 and adds 513. A
    // file of 16 bytes or fewer skips both steps and sums to 0.
    if (at < file.size()) {
        uint8_t last[4] = {};
        std::memcpy(last, file.data() + at, file.size() - at);
        sum += GetU32LE(last);
    }
    return sum;
}

EFlashCheck CheckFlashData(std::span<const uint8_t> file, std::span<const uint8_t> layout)
{
    // This comes first because the reads below need the first 80 bytes, 16 of header and 64 of
    // layout.
    if (layout.size() != kFlashLayoutSize || file.size() < kFlashSummedFrom + kFlashLayoutSize)
        return EFlashCheck::HeaderInvalid;
    const auto version = static_cast<uint16_t>((file[2] << 8) | file[3]);
    if (version != kFlashVersion || GetU32BE(file.data() + 4) < kFlashMinimumWord ||
        !std::equal(layout.begin(), layout.end(), file.begin() + kFlashSummedFrom))
        return EFlashCheck::HeaderInvalid;
    // Reached only when header and layout fit, so a mismatch here means the contents disagree with
    // the sum stored at 12.
    return FlashChecksum(file) == GetU32BE(file.data() + 12) ? EFlashCheck::Valid : EFlashCheck::ChecksumMismatch;
}

} // namespace IvraUpload

namespace IvraCommandText {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool Parse(int32_t format, const std::string& text, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (format == 0) {
        // Pairs must stand at offsets 0, 3, 6 and so on; the character between them is not looked
        // at. "0D 0A" gives two bytes, a lone last digit is dropped, and a pair with a non-hex
        // character is skipped without failing the parse. Text beyond 300 bytes is cut off.
        for (std::size_t at = 0; at + 1 < text.size() && bytes.size() < kCapacity; at += 3) {
            const int high = HexDigit(text[at]);
            const int low = HexDigit(text[at + 1]);
            if (high >= 0 && low >= 0)
                bytes.push_back(static_cast<uint8_t>(high << 4 | low));
        }
        return true;
    }
    if (format == 1) {
        for (std::size_t at = 0; at < text.size() && bytes.size() < kCapacity; ++at) {
            // A backslash that ends the text or stands before another letter is kept as an
            // ordinary character, so \t gives two bytes.
            const bool escape = text[at] == '\\' && at + 1 < text.size() && (text[at + 1] == 'r' || text[at + 1] == 'n');
            if (escape) {
                bytes.push_back(text[++at] == 'r' ? '\r' : '\n');
                continue;
            }
            bytes.push_back(static_cast<uint8_t>(text[at]));
        }
        return true;
    }
    return false;
}

std::string Format(int32_t format, std::span<const uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    if (format == 0) {
        // Each byte takes three characters, the last one included: 0D 0A becomes "0D 0A " with a
        // closing space. That matches the step of three in Parse.
        for (uint8_t b : bytes) {
            text += kDigits[b >> 4];
            text += kDigits[b & 15];
            text += ' ';
        }
    } else if (format == 1) {
        for (uint8_t b : bytes) {
            if (b == '\r')
                text += "\\r";
            else if (b == '\n')
                text += "\\n";
            else
                text += static_cast<char>(b);
        }
    }
    return text;
}

} // namespace IvraCommandText
