#pragma once
// What the touch panel's uploads check and send, as functions over bytes: the
// screensaver and logo pictures (PNG), the display controller's flash data
// and the 1036-byte blocks that carry each of them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace IvraUpload {

constexpr uint32_t kBlockData = 1024;
constexpr uint32_t kBlockHeader = 12;
constexpr uint32_t kBlockPayload = kBlockHeader + kBlockData;
// Ticks the panel gets to store the whole file after the last block.
constexpr uint32_t kLastBlockTimeout = 150;
// The panel's acknowledgement that it failed to take the file.
constexpr uint32_t kFailedAcknowledgement = 0xFFFFFFFF;
// A file is read whole into memory: larger ones are refused unread.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

constexpr std::size_t kFlashLayoutSize = 64;

enum class EPicture { Screensaver, Logo };

// Width and height the panel shows at most.
struct SPictureLimit {
    uint32_t width;
    uint32_t height;
};
SPictureLimit PictureLimit(EPicture picture);

// The file's length in blocks: a part block counts as one.
uint32_t BlockCount(std::size_t fileLength);
// Block index of the file: index, count, valid bytes, then the bytes, zero
// beyond the valid ones. Empty for an index past the file.
std::vector<uint8_t> BuildBlock(std::span<const uint8_t> file, uint32_t index);

// The PNG's own checks: it ends with the end chunk, its header is 8-bit, not
// greyscale with alpha, not interlaced, and the size from its header fits.
bool IsAcceptablePng(std::span<const uint8_t> file, EPicture picture);

enum class EFlashCheck { Valid, HeaderInvalid, ChecksumMismatch };
// Little-endian words from offset 16 to the end added modulo 2^32, a last
// part word filled with zeros.
uint32_t FlashChecksum(std::span<const uint8_t> file);
// Version 7, at least 5 in the word at 4, the controller's layout block at 16
// and the checksum. An empty layout refuses every file: unchecked data could
// leave the display unusable.
EFlashCheck CheckFlashData(std::span<const uint8_t> file, std::span<const uint8_t> layout);
// The layout block this program checks against (IvraFlashLayout.cpp).
std::span<const uint8_t> ProgramFlashLayout();

} // namespace IvraUpload

// The command text of an IP-command button in its format: 0 "Hex" (two
// digits and a separator per byte), 1 "ASCII" (\r and \n written out).
namespace IvraCommandText {

constexpr std::size_t kCapacity = 300;

// None for a format that has no text.
bool Parse(int32_t format, const std::string& text, std::vector<uint8_t>& bytes);
std::string Format(int32_t format, std::span<const uint8_t> bytes);

} // namespace IvraCommandText
