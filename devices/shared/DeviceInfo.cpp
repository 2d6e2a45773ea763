/*
 * Converts a processor's information record between its fields, a fixed 84-byte image and an
 * archive. The archive step works on the image alone, so saving fills an image from the fields
 * first and loading copies a fully read image back into them. Names and MAC addresses pass through
 * fixed-size byte fields.
 */
#include "devices/shared/DeviceInfo.h"

#include <cstring>

#include "core/codec/ByteOrder.h"
#include "core/codec/FaultLog.h"
#include "core/codec/XPArchive.h"
#include "devices/shared/FixedText.h"

// The words from byte 60 on are stored little-endian whatever the host's order. The offsets must
// stay the same as in LoadFromImage.
void CDeviceInfo::SaveToImage(uint8_t* image) const
{
    std::memcpy(image, name.data(), kNameSize);
    std::memcpy(image + 50, spare50.data(), 2);
    std::memcpy(image + 52, mac.data(), 6);
    std::memcpy(image + 58, spare58.data(), 2);
    PutU32LE(image + 60, firmwareVersion);
    PutU32LE(image + 64, sampleRate);
    PutU32LE(image + 68, globalToggle);
    PutU32LE(image + 72, lockWord);
    PutU32LE(image + 76, accessBits);
    image[80] = reserved80;
    image[81] = aesPairs;
    image[82] = reserved82;
    image[83] = currentPreset;
}

void CDeviceInfo::LoadFromImage(const uint8_t* image)
{
    std::memcpy(name.data(), image, kNameSize);
    std::memcpy(spare50.data(), image + 50, 2);
    std::memcpy(mac.data(), image + 52, 6);
    std::memcpy(spare58.data(), image + 58, 2);
    firmwareVersion = GetU32LE(image + 60);
    sampleRate = GetU32LE(image + 64);
    globalToggle = GetU32LE(image + 68);
    lockWord = GetU32LE(image + 72);
    accessBits = GetU32LE(image + 76);
    reserved80 = image[80];
    aesPairs = image[81];
    reserved82 = image[82];
    currentPreset = image[83];
}

bool SerializeInfoImage(CXPArchive& ar, std::span<uint8_t> image, std::size_t wordsEnd, std::size_t archivedEnd,
                        const char* where)
{
    constexpr std::size_t kNameSize = 50;
    constexpr std::size_t kWordsStart = 52;
    // Checked before any access: the image must reach archivedEnd, and the three ranges must
    // follow one another.
    if (image.size() < archivedEnd || wordsEnd < kWordsStart || archivedEnd < wordsEnd)
        return false;
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1u);
            ar.Write(image.data(), kNameSize);
            // With wordsEnd at 80 this writes seven words, at 52 to 76. Bytes 50 and 51 lie
            // between the name and the first word and are never archived.
            for (std::size_t offset = kWordsStart; offset < wordsEnd; offset += 4)
                ar.Write(image.data() + offset, 4);
            ar.Write(image.data() + wordsEnd, archivedEnd - wordsEnd);
            return ar.IsGood();
        }
        uint32_t version = 0;
        if (!ar.ReadInt(version) || version != 1)
            return false;
        // Cleared by the first failed read, which ends this loop and skips the later ones; bytes
        // read until then have already replaced those in the image.
        bool whole = true;
        for (std::size_t i = 0; i < kNameSize && whole; ++i)
            whole = ar.ReadByte(image[i]);
        for (std::size_t offset = kWordsStart; offset < wordsEnd && whole; offset += 4)
            whole = ar.Read4(image.data() + offset);
        for (std::size_t i = wordsEnd; i < archivedEnd && whole; ++i)
            whole = ar.ReadByte(image[i]);
        return whole;
    } catch (...) {
        // An exception becomes a reported fault and a false result, so none leaves this function.
        ReportCodecFault(where);
        return false;
    }
}

bool CDeviceInfo::Serialize(CXPArchive& ar)
{
    uint8_t image[kImageSize];
    // Filled for loading too: bytes 50 and 51 are not in the archive, so they come back from the
    // record's own values.
    SaveToImage(image);
    if (!SerializeInfoImage(ar, image, 80, kImageSize, "CDeviceInfo::Serialize"))
        return false;
    // Reached only after a whole read, so a failed load leaves the fields untouched.
    if (!ar.IsStoring())
        LoadFromImage(image);
    return true;
}

std::string CDeviceInfo::GetName() const
{
    return ReadFixedText(name.data(), kNameSize);
}

void CDeviceInfo::SetName(const std::string& text)
{
    WriteFixedText(name.data(), kNameSize, text);
}

CMacAddress CDeviceInfo::GetMac() const
{
    CMacAddress address;
    std::memcpy(address.bytes.data(), mac.data(), mac.size());
    return address;
}

void CDeviceInfo::SetMac(const CMacAddress& address)
{
    std::memcpy(mac.data(), address.bytes.data(), mac.size());
}
