#include "devices/zepa/ZepaDeviceInfo.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"
#include "core/codec/FaultLog.h"
#include "core/codec/XPArchive.h"
#include "devices/shared/FixedText.h"

namespace {

constexpr uint32_t kRecordVersion = 1;
constexpr std::size_t kWordCount = 10;
constexpr std::size_t kTailSize = 16;

} // namespace

CZepaDeviceInfo::CZepaDeviceInfo()
{
    SetScreensaverTimeout(kDefaultTimeout);
    SetDisplayOffTimeout(kDefaultTimeout);
}

bool CZepaDeviceInfo::ReadImage(const uint8_t* data, std::size_t size)
{
    if (!data || size < kImageSize)
        return false;
    std::copy(data, data + kImageSize, m_image.begin());
    return true;
}

bool CZepaDeviceInfo::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kRecordVersion);
            ar.Write(m_image.data(), kNameSize);
            for (std::size_t w = 0; w < kWordCount; ++w)
                ar.WriteInt(Word(kMacAt + 4 * w));
            ar.Write(m_image.data() + kTailAt, kTailSize);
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
            PutU32LE(read.data() + kMacAt + 4 * w, word);
        }
        if (!ar.ReadBytes(bytes, kTailSize))
            return false;
        std::copy(bytes.begin(), bytes.end(), read.begin() + kTailAt);
        m_image = read;
        return true;
    } catch (...) {
        ReportCodecFault("CZepaDeviceInfo::Serialize");
        return false;
    }
}

std::string CZepaDeviceInfo::GetName() const
{
    return ReadFixedText(m_image.data(), kNameSize);
}

void CZepaDeviceInfo::SetName(const std::string& name)
{
    WriteFixedText(m_image.data(), kNameSize, name);
}

CMacAddress CZepaDeviceInfo::GetMac() const
{
    return CMacAddress(m_image.data() + kMacAt);
}

uint32_t CZepaDeviceInfo::Word(std::size_t offset) const
{
    return GetU32LE(m_image.data() + offset);
}

void CZepaDeviceInfo::SetWord(std::size_t offset, uint32_t value)
{
    PutU32LE(m_image.data() + offset, value);
}
