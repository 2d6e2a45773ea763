#pragma once
// Firmware files as the product lines keep them: a 30-byte header {magic,
// version at 20} and a body. Files of a bit-reversed line keep every header
// byte with its bits reversed.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ByteHelpers.h"

inline uint8_t BitReversedByte(uint8_t byte)
{
    uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (byte >> bit & 1)
            out |= static_cast<uint8_t>(0x80 >> bit);
    return out;
}

// goodMagic false: a header whose last magic byte is off.
inline void WriteFirmwareFile(const std::filesystem::path& path, uint32_t version, std::size_t bodySize,
                              bool bitReversed, bool goodMagic = true)
{
    Bytes header(30, 0);
    Bytes magic = bitReversed ? Hex({0xDE, 0x51, 0xFF, 0x00}) : Hex({0x7B, 0x8A, 0xFF, 0x00});
    if (!goodMagic)
        magic[3] = 0x01;
    std::copy(magic.begin(), magic.end(), header.begin());
    for (int i = 0; i < 4; ++i)
        header[20 + i] = static_cast<uint8_t>(version >> (8 * i));
    if (bitReversed)
        for (uint8_t& b : header)
            b = BitReversedByte(b);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    const std::string body(bodySize, '\x5A');
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
}
