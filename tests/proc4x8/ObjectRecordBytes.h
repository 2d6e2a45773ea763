/*
 * Appends gain, delay and filter records to a byte buffer, field by field in file order, and gives
 * the record lengths that tests use to find their way through a file. Each of the three records
 * opens with the word 1.
 */
#pragma once
// The processing objects' archive records, from their field tables.
#include "tests/support/RecordBytes.h"

inline void GainRecord(CRecordBytes& b, int32_t gain, uint8_t flags, uint8_t lock)
{
    b.U32(1).U32(static_cast<uint32_t>(gain)).U32(0).U32(0).U8(flags).U8(lock);
}

inline void DelayRecord(CRecordBytes& b, uint32_t delay, uint8_t lock)
{
    b.U32(1).U32(delay).U32(0).U8(lock);
}

inline void FilterRecord(CRecordBytes& b, int32_t gain, uint32_t frequency, uint32_t q, int32_t type, uint8_t bypass,
                         uint8_t lock)
{
    // Five words and two bytes make 5 x 4 + 2 = 22, which kFilterRecord has to match.
    b.U32(1).U32(static_cast<uint32_t>(gain)).U32(frequency).U32(q).U32(static_cast<uint32_t>(type)).U8(bypass).U8(lock);
}

// 18, 13 and 22 bytes.
constexpr std::size_t kGainRecord = 18;
constexpr std::size_t kDelayRecord = 13;
constexpr std::size_t kFilterRecord = 22;
constexpr std::size_t kDeqRecord = 47;
constexpr std::size_t kCompressorRecord = 28;
constexpr std::size_t kLimiterRecord = 29;
constexpr std::size_t kGeqRecord = 118;

inline Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t length)
{
    // A range that runs past the end gives an empty result, not a shortened one.
    if (offset + length > bytes.size())
        return {};
    return Bytes(bytes.begin() + offset, bytes.begin() + offset + length);
}
