#pragma once
// Firmware files as the lines store them: the 30-byte header {magic,
// version at 20}, as stored or, for the bit-reversed lines (magic DE 51 FF
// 00), with every byte's bits reversed, then the body.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/codec/ByteOrder.h"
#include "tests/support/ByteHelpers.h"

inline uint8_t BitReversed(uint8_t byte)
{
    uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (byte >> bit & 1)
            out |= static_cast<uint8_t>(0x80 >> bit);
    return out;
}

// A line that keeps its header as stored: the magic, the version at 20.
inline void WriteStoredFirmware(const std::filesystem::path& path, const Bytes& magic, uint32_t version,
                                std::size_t bodySize)
{
    Bytes header(30, 0);
    std::copy(magic.begin(), magic.end(), header.begin());
    PutU32LE(header.data() + 20, version);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    const std::string body(bodySize, '\x5A');
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
}

// A bad magic makes its last byte 01.
inline void WriteBitReversedFirmware(const std::filesystem::path& path, uint32_t version, std::size_t bodySize,
                                     bool goodMagic = true)
{
    Bytes header(30, 0);
    const Bytes magic = Hex({0xDE, 0x51, 0xFF, static_cast<uint8_t>(goodMagic ? 0x00 : 0x01)});
    std::copy(magic.begin(), magic.end(), header.begin());
    PutU32LE(header.data() + 20, version);
    for (uint8_t& b : header)
        b = BitReversed(b);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    const std::string body(bodySize, '\x5A');
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
}
