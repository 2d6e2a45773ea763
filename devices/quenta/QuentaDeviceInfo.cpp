/*
 * Converts what a Quenta device reports about itself between its fields and a fixed 132-byte
 * little-endian image, and archives it through that image. SaveToImage and LoadFromImage repeat
 * the same offsets, so a field moved in one must move in the other. Serialize takes one path for
 * both directions: it fills the image from the fields, lets the archive write or overwrite part of
 * it, and loads it back only when reading.
 */
#include "devices/quenta/QuentaDeviceInfo.h"

#include <cstring>

#include "core/codec/ByteOrder.h"
#include "core/codec/XPArchive.h"
#include "devices/shared/DeviceInfo.h"
#include "devices/shared/FixedText.h"

void CQuentaDeviceInfo::SaveToImage(uint8_t* image) const
{
    // The fields cover bytes 0 to 131 without a gap, so the caller's buffer need not be cleared
    // first.
    std::memcpy(image, name.data(), kNameSize);
    std::memcpy(image + 50, spare50.data(), 2);
    std::memcpy(image + 52, mac.data(), 6);
    std::memcpy(image + 58, spare58.data(), 2);
    PutU32LE(image + 60, firmwareVersion);
    PutU32LE(image + 64, sampleRate);
    PutU32LE(image + 68, secondSampleRate);
    PutU32LE(image + 72, globalToggle);
    PutU32LE(image + 76, lockWord);
    PutU32LE(image + 80, accessBits);
    image[84] = reserved84;
    image[85] = modeBits;
    image[86] = reserved86;
    image[87] = currentPreset;
    std::memcpy(image + 88, gpio.data(), gpio.size());
    std::memcpy(image + 92, reserved92.data(), kReservedSize);
    std::memcpy(image + 130, spare130.data(), 2);
}

void CQuentaDeviceInfo::LoadFromImage(const uint8_t* image)
{
    std::memcpy(name.data(), image, kNameSize);
    std::memcpy(spare50.data(), image + 50, 2);
    std::memcpy(mac.data(), image + 52, 6);
    std::memcpy(spare58.data(), image + 58, 2);
    firmwareVersion = GetU32LE(image + 60);
    sampleRate = GetU32LE(image + 64);
    secondSampleRate = GetU32LE(image + 68);
    globalToggle = GetU32LE(image + 72);
    lockWord = GetU32LE(image + 76);
    accessBits = GetU32LE(image + 80);
    reserved84 = image[84];
    modeBits = image[85];
    reserved86 = image[86];
    currentPreset = image[87];
    std::memcpy(gpio.data(), image + 88, gpio.size());
    std::memcpy(reserved92.data(), image + 92, kReservedSize);
    std::memcpy(spare130.data(), image + 130, 2);
}

bool CQuentaDeviceInfo::Serialize(CXPArchive& ar)
{
    uint8_t image[kImageSize];
    // The padding at 130 is not archived: a load keeps ours.
    SaveToImage(image);
    if (!SerializeInfoImage(ar, image, 84, 130, "CQuentaDeviceInfo::Serialize"))
        return false;
    // A failed read has already returned, so the fields keep their old values then.
    if (!ar.IsStoring())
        LoadFromImage(image);
    return true;
}

std::string CQuentaDeviceInfo::GetName() const
{
    return ReadFixedText(name.data(), kNameSize);
}

void CQuentaDeviceInfo::SetName(const std::string& text)
{
    WriteFixedText(name.data(), kNameSize, text);
}
