#pragma once
// A wall panel's own record, kept as the image its information reply carries
// (little-endian) so that the fields nobody reads travel on unchanged: the
// 50-byte name, 2 bytes of padding, the MAC and words from offset 52, then
// bytes to the end. The system file stores it without the padding.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/codec/ByteOrder.h"
#include "core/codec/MacAddress.h"
#include "devices/shared/FixedText.h"

class CXPArchive;

// Version 1, the name, wordCount words from 52, the bytes after them to the
// image's end. Another version reads nothing more and keeps the image; a
// short stream keeps it too (false).
bool SerializeWallPanelInfoImage(CXPArchive& ar, uint8_t* image, std::size_t size, std::size_t wordCount);

template <std::size_t Size, std::size_t WordCount>
class CWallPanelInfoImage
{
public:
    static constexpr uint32_t kImageSize = Size;
    static constexpr uint32_t kNameSize = 50;

    // The image as the panel sends it; false, and nothing taken, when short.
    bool ReadImage(const uint8_t* data, std::size_t size)
    {
        if (!data || size < Size)
            return false;
        std::copy(data, data + Size, m_image.begin());
        return true;
    }
    const std::array<uint8_t, Size>& GetImage() const { return m_image; }
    bool Serialize(CXPArchive& ar) { return SerializeWallPanelInfoImage(ar, m_image.data(), Size, WordCount); }

    std::string GetName() const { return ReadFixedText(m_image.data(), kNameSize); }
    // Cut to leave room for the terminator.
    void SetName(const std::string& name) { WriteFixedText(m_image.data(), kNameSize, name); }
    CMacAddress GetMac() const { return CMacAddress(m_image.data() + kMacAt); }

    bool operator==(const CWallPanelInfoImage&) const = default;

protected:
    static constexpr std::size_t kMacAt = 52;

    uint32_t Word(std::size_t offset) const { return GetU32LE(m_image.data() + offset); }
    void SetWord(std::size_t offset, uint32_t value) { PutU32LE(m_image.data() + offset, value); }

    std::array<uint8_t, Size> m_image{};
};
