#include "devices/ivra/IvraDeviceInfo.h"

#include <algorithm>
#include <vector>

#include "core/codec/ByteOrder.h"
#include "core/codec/FaultLog.h"
#include "core/codec/XPArchive.h"
#include "devices/shared/FixedText.h"

namespace {

constexpr uint32_t kRecordVersion = 1;
constexpr std::size_t kWordsAt = 52;
constexpr std::size_t kWordCount = 12;
// The four setting bytes and the twelve carried ones.
constexpr std::size_t kBytesAt = 100;
constexpr std::size_t kByteCount = 4 + 12;
constexpr uint32_t kDefaultTimeout = 10;

} // namespace

CIvraDeviceInfo::CIvraDeviceInfo()
{
    SetScreensaverTimeout(kDefaultTimeout);
    SetDisplayOffTimeout(kDefaultTimeout);
    SetBezelColour(0xFFFFFFFF);
    SetRegion(1);
    SetBezelOffTimeout(kDefaultTimeout);
}

bool CIvraDeviceInfo::ReadImage(const uint8_t* data, std::size_t size)
{
    if (!data || size < kImageSize)
        return false;
    std::copy(data, data + kImageSize, m_image.begin());
    return true;
}

bool CIvraDeviceInfo::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kRecordVersion);
            ar.Write(m_image.data(), kNameSize);
            for (std::size_t w = 0; w < kWordCount; ++w)
                ar.WriteInt(Word(kWordsAt + 4 * w));
            ar.Write(m_image.data() + kBytesAt, kByteCount);
            return true;
        }
        uint32_t version = 0;
        if (!ar.ReadInt(version))
            return false;
        if (version != kRecordVersion)
            return true;
        std::array<uint8_t, kImageSize> read = m_image;
        std::vector<uint8_t> bytes;
        if (!ar.ReadBytes(bytes, kNameSize))
            return false;
        std::copy(bytes.begin(), bytes.end(), read.begin());
        for (std::size_t w = 0; w < kWordCount; ++w) {
            uint32_t word = 0;
            if (!ar.ReadInt(word))
                return false;
            PutU32LE(read.data() + kWordsAt + 4 * w, word);
        }
        if (!ar.ReadBytes(bytes, kByteCount))
            return false;
        std::copy(bytes.begin(), bytes.end(), read.begin() + kBytesAt);
        m_image = read;
        return true;
    } catch (...) {
        ReportCodecFault("CIvraDeviceInfo::Serialize");
        return false;
    }
}

std::string CIvraDeviceInfo::GetName() const
{
    return ReadFixedText(m_image.data(), kNameSize);
}

void CIvraDeviceInfo::SetName(const std::string& name)
{
    WriteFixedText(m_image.data(), kNameSize, name);
}

CMacAddress CIvraDeviceInfo::GetMac() const
{
    return CMacAddress(m_image.data() + kMacAt);
}

uint32_t CIvraDeviceInfo::Word(std::size_t offset) const
{
    return GetU32LE(m_image.data() + offset);
}

void CIvraDeviceInfo::SetWord(std::size_t offset, uint32_t value)
{
    PutU32LE(m_image.data() + offset, value);
}
