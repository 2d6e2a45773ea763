#pragma once
// Channel blocks as a Loma device reads them back, written out from the
// block layouts: an input of 264 bytes and an output of two inputs' 360.
#include "tests/support/RecordBytes.h"

// Input block: gain, 8 unread, flags, 3 unread, 6 bands of 20, high-pass of
// 12, compressor of 20, 92 bytes of dynamic EQ, delay.
inline Bytes InputFixture()
{
    CRecordBytes b;
    b.U32(static_cast<uint32_t>(-300)).Repeat(0xEE, 8).U8(0x02).Repeat(0xEE, 3);
    for (uint32_t band = 0; band < 6; ++band)
        b.U32(band).U32(1000 + band).U32(static_cast<uint32_t>(-100) - band).U32(300 + band).U8(band & 1).Repeat(0xEE, 3);
    b.U32(104).U32(2500).U8(1).Repeat(0xEE, 3);
    b.U32(static_cast<uint32_t>(-500)).U32(45000).U32(300000).U32(400).U32(4);
    b.Repeat(0xDD, 92);
    b.U32(1500);
    return b.bytes;
}

// Output block for two inputs: gain, 8 unread, flags, lock, 2 unread, two
// cross-points of 16, 8 bands of 20, high- and low-pass of 12, 88 bytes of
// dynamic EQ, limiter of 28, delay of 12.
inline Bytes OutputFixture()
{
    CRecordBytes b;
    b.U32(static_cast<uint32_t>(-600)).Repeat(0xEE, 8).U8(0x01).U8(0x81).Repeat(0xEE, 2);
    for (uint32_t j = 0; j < 2; ++j)
        b.U32(static_cast<uint32_t>(-1000) * (j + 1)).Repeat(0xEE, 8).U8(j == 0 ? 0 : 7).U8(j == 0 ? 0x81 : 0).Repeat(0xEE, 2);
    for (uint32_t band = 0; band < 8; ++band)
        b.U32(band).U32(2000 + band).U32(50 + band).U32(200 + band).U8(0).U8(band == 7 ? 0x82 : 0).Repeat(0xEE, 2);
    b.U32(108).U32(1000).U8(0).U8(0x82).Repeat(0xEE, 2);
    b.U32(208).U32(2000000).U8(1).U8(0).Repeat(0xEE, 2);
    b.Repeat(0xDD, 88);
    b.U32(static_cast<uint32_t>(-200)).U32(5000).U32(16).U32(400).U32(8).U32(1).U8(0x81).Repeat(0xEE, 3);
    b.U32(2500).Repeat(0xEE, 4).U8(0x81).Repeat(0xEE, 3);
    return b.bytes;
}

