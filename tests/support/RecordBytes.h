#pragma once
// Writes expected record bytes field by field, as the layout tables give
// them, so that record tests never compare a writer with itself.
#include <cstdint>
#include <string>

#include "tests/support/ByteHelpers.h"

class CRecordBytes
{
public:
    CRecordBytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    CRecordBytes& U16(uint16_t v)
    {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    CRecordBytes& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    CRecordBytes& Repeat(uint8_t v, std::size_t count)
    {
        bytes.insert(bytes.end(), count, v);
        return *this;
    }
    // The text, then NULs to the field's width.
    CRecordBytes& Text(const std::string& text, std::size_t width)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.insert(bytes.end(), width - text.size(), 0);
        return *this;
    }
    CRecordBytes& Append(const Bytes& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // An archive over these bytes, after an archive version word.
    Bytes AsArchive() const
    {
        Bytes out = Hex({1, 0, 0, 0});
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    }

    Bytes bytes;
};

// What a memory store archive holds after its version word.
inline Bytes RecordWritten(const CXPArchive& ar)
{
    Bytes all = Written(ar);
    return all.size() >= 4 ? Bytes(all.begin() + 4, all.end()) : Bytes{};
}
