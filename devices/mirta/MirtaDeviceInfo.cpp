/*
 * Holds a matrix device's information block and moves it between the image the device reports, the
 * fields in memory and an archive record. LoadFromImage copies from fixed offsets, bytes 50-51
 * included. Serialize runs Fields over the archive in stored order, the same list for saving and
 * loading, and adds the start of the preset name.
 */
#include "devices/mirta/MirtaDeviceInfo.h"

#include <cstring>

#include "core/codec/ByteOrder.h"
#include "core/codec/RecordFields.h"
#include "core/codec/VersionedRecord.h"
#include "devices/shared/FixedText.h"

CMirtaDeviceInfo::CMirtaDeviceInfo()
{
    for (int n = 0; n < kNetworkOutputs; ++n)
        networkRouting[n] = 0x10000u + static_cast<uint32_t>(n);
}

// The order here is the stored layout, so moving one line breaks existing records. The fields come
// to 130 bytes; reserved50 is left out on purpose.
void CMirtaDeviceInfo::Fields(CRecordFields& io, CMirtaDeviceInfo& r)
{
    // Offsets 52-83 go as eight words; the MAC and its pad are their bytes.
    io.Bytes(r.name.data(), r.name.size());
    io.Bytes(r.mac.data(), r.mac.size());
    io.Bytes(r.reserved58.data(), r.reserved58.size());
    for (uint32_t* word : {&r.firmwareVersion, &r.sampleRate, &r.secondRate, &r.globalToggle, &r.lockWord,
                           &r.accessBits})
        io.Int(*word);
    for (uint8_t* byte : {&r.reserved84, &r.failover, &r.reserved86, &r.currentPreset})
        io.Byte(*byte);
    for (uint32_t& route : r.networkRouting)
        io.Int(route);
    io.Bytes(r.gpio.data(), r.gpio.size());
    io.Bytes(r.reserved124.data(), r.reserved124.size());
}

bool CMirtaDeviceInfo::Serialize(CXPArchive& ar, std::array<uint8_t, 64>& currentPresetName)
{
    // The archive works on this local pair, so a load that fails part way leaves the caller's name
    // as it was.
    std::array<uint8_t, 2> nameStart{currentPresetName[0], currentPresetName[1]};
    const bool whole = SerializeVersionedRecord(ar, *this, [&](CRecordFields& io, CMirtaDeviceInfo& r) {
        Fields(io, r);
        io.Bytes(nameStart.data(), nameStart.size());
    });
    if (whole && ar.IsLoading()) {
        currentPresetName[0] = nameStart[0];
        currentPresetName[1] = nameStart[1];
    }
    return whole;
}

std::string CMirtaDeviceInfo::GetName() const
{
    return ReadFixedText(name.data(), name.size());
}

// The image must hold kImageSize bytes, since no length is passed to check against.
void CMirtaDeviceInfo::LoadFromImage(const uint8_t* image)
{
    std::memcpy(name.data(), image, name.size());
    std::memcpy(reserved50.data(), image + 50, reserved50.size());
    std::memcpy(mac.data(), image + 52, mac.size());
    std::memcpy(reserved58.data(), image + 58, reserved58.size());
    // Six little-endian words fill offsets 60 to 83, which is why the single bytes start at 84.
    uint32_t at = 60;
    for (uint32_t* word : {&firmwareVersion, &sampleRate, &secondRate, &globalToggle, &lockWord, &accessBits}) {
        *word = GetU32LE(image + at);
        at += 4;
    }
    reserved84 = image[84];
    failover = image[85];
    reserved86 = image[86];
    currentPreset = image[87];
    for (int n = 0; n < kNetworkOutputs; ++n)
        networkRouting[n] = GetU32LE(image + 88 + 4 * n);
    std::memcpy(gpio.data(), image + 120, gpio.size());
    std::memcpy(reserved124.data(), image + 124, reserved124.size());
}
