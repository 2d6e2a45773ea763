#pragma once
// Header records written out from the layout tables.
#include <string>

#include "tests/support/RecordBytes.h"

// Bytes 0-227: name, channel names, the four words, the four bytes.
inline void HeaderCommon(CRecordBytes& b, const std::string& name)
{
    b.Text(name, 64);
    for (int c = 0; c < 12; ++c)
        b.Text(c < 4 ? std::string("In") + char('A' + c) : "Out" + std::to_string(c - 3), 12);
    b.U32(48000).U32(0xCAFE).U32(0x13).U32(0x3);
    b.U8(0x5A).U8(3).U8(2).U8(0x0F);
}

inline void HeaderLinks(CRecordBytes& b)
{
    for (uint8_t mask : {0x3, 0x3, 0x4, 0x8, 0x1, 0x2, 0x4, 0x8, 0x30, 0x30, 0x40, 0x80})
        b.U8(mask);
}
