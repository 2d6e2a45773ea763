/*
 * Stores a wall panel's image in an archive and loads it back, the direction chosen by the archive
 * itself. Both branches must handle the same parts in the same order, since the stream carries no
 * field marks.
 */
#include "devices/remotes/WallPanelInfoImage.h"

#include <vector>

#include "core/codec/FaultLog.h"
#include "core/codec/XPArchive.h"

namespace {

constexpr uint32_t kRecordVersion = 1;
constexpr std::size_t kNameSize = 50;
constexpr std::size_t kWordsAt = 52;

} // namespace

bool SerializeWallPanelInfoImage(CXPArchive& ar, uint8_t* image, std::size_t size, std::size_t wordCount)
{
    // With 10 words the tail starts at 52 + 40 = 92. The size must not be below this, or size -
    // tailAt wraps round.
    const std::size_t tailAt = kWordsAt + 4 * wordCount;
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kRecordVersion);
            ar.Write(image, kNameSize);
            for (std::size_t w = 0; w < wordCount; ++w)
                ar.WriteInt(GetU32LE(image + kWordsAt + 4 * w));
            ar.Write(image + tailAt, size - tailAt);
            return true;
        }
        uint32_t version = 0;
        if (!ar.ReadInt(version))
            return false;
        if (version != kRecordVersion)
            return true;
        // Loading works on a copy, so a stream that ends midway leaves the image whole. The two
        // padding bytes, which are not stored, keep their present values.
        std::vector<uint8_t> read(image, image + size);
        std::vector<uint8_t> bytes;
        if (!ar.ReadBytes(bytes, kNameSize))
            return false;
        std::copy(bytes.begin(), bytes.end(), read.begin());
        for (std::size_t w = 0; w < wordCount; ++w) {
            uint32_t word = 0;
            if (!ar.ReadInt(word))
                return false;
            PutU32LE(read.data() + kWordsAt + 4 * w, word);
        }
        if (!ar.ReadBytes(bytes, size - tailAt))
            return false;
        std::copy(bytes.begin(), bytes.end(), read.begin() + static_cast<std::ptrdiff_t>(tailAt));
        std::copy(read.begin(), read.end(), image);
        return true;
    } catch (...) {
        ReportCodecFault("SerializeWallPanelInfoImage");
        return false;
    }
}
