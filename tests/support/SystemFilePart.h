#pragma once
// A family device's part of the system file in memory: written after the
// archive's version word, read back behind one, and where it starts.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/codec/MacAddress.h"
#include "core/codec/XPArchive.h"
#include "core/system/Device.h"
#include "tests/support/RecordBytes.h"

inline CMacAddress PartTestMac(uint8_t last)
{
    const uint8_t raw[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, last};
    return CMacAddress(raw);
}

// The family's fields start behind the base record {u32 1, name, model}.
inline std::size_t FamilyPartStart(const std::string& name)
{
    return 4 + 4 + name.size() + 4;
}

inline Bytes StoreDevicePart(CDevice& device)
{
    CXPArchive ar;
    EXPECT_TRUE(device.Serialize(ar));
    return RecordWritten(ar);
}

inline bool LoadDevicePart(CDevice& device, const Bytes& record)
{
    Bytes stream = Hex({1, 0, 0, 0});
    stream.insert(stream.end(), record.begin(), record.end());
    CXPArchive in(stream.data(), stream.size());
    return device.Serialize(in);
}
