#include "devices/mirta/MirtaDeviceInfo.h"

#include "core/codec/FaultLog.h"
#include "core/codec/XPArchive.h"
#include "devices/shared/FixedText.h"

namespace {

template <std::size_t N>
bool Bytes(CXPArchive& ar, std::array<uint8_t, N>& data)
{
    if (ar.IsStoring()) {
        ar.Write(data.data(), N);
        return true;
    }
    for (uint8_t& b : data)
        if (!ar.ReadByte(b))
            return false;
    return true;
}

bool Byte(CXPArchive& ar, uint8_t& value)
{
    if (ar.IsStoring()) {
        ar.WriteByte(value);
        return true;
    }
    return ar.ReadByte(value);
}

bool Word(CXPArchive& ar, uint32_t& value)
{
    if (ar.IsStoring()) {
        ar.WriteInt(value);
        return true;
    }
    return ar.ReadInt(value);
}

} // namespace

CMirtaDeviceInfo::CMirtaDeviceInfo()
{
    for (int n = 0; n < kNetworkOutputs; ++n)
        networkRouting[n] = 0x10000u + static_cast<uint32_t>(n);
}

bool CMirtaDeviceInfo::Fields(CXPArchive& ar, std::array<uint8_t, 2>& nameStart)
{
    // Offsets 52-83 go as eight words; the MAC and its pad are their bytes.
    if (!Bytes(ar, name) || !Bytes(ar, mac) || !Bytes(ar, reserved58))
        return false;
    for (uint32_t* word : {&firmwareVersion, &sampleRate, &secondRate, &globalToggle, &lockWord, &accessBits})
        if (!Word(ar, *word))
            return false;
    for (uint8_t* byte : {&reserved84, &failover, &reserved86, &currentPreset})
        if (!Byte(ar, *byte))
            return false;
    for (uint32_t& route : networkRouting)
        if (!Word(ar, route))
            return false;
    return Bytes(ar, gpio) && Bytes(ar, reserved124) && Bytes(ar, nameStart);
}

bool CMirtaDeviceInfo::Serialize(CXPArchive& ar, std::array<uint8_t, 64>& currentPresetName)
{
    try {
        std::array<uint8_t, 2> nameStart{currentPresetName[0], currentPresetName[1]};
        if (ar.IsStoring()) {
            ar.WriteInt(kVersion);
            Fields(ar, nameStart);
            return ar.IsGood();
        }
        uint32_t version = 0;
        if (!ar.ReadInt(version) || version != kVersion)
            return false;
        CMirtaDeviceInfo read(*this);
        if (!read.Fields(ar, nameStart))
            return false;
        *this = read;
        currentPresetName[0] = nameStart[0];
        currentPresetName[1] = nameStart[1];
        return true;
    } catch (...) {
        ReportCodecFault("CMirtaDeviceInfo::Serialize");
        return false;
    }
}

std::string CMirtaDeviceInfo::GetName() const
{
    return ReadFixedText(name.data(), name.size());
}
