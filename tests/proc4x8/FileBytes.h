#pragma once
// Whole device files written out from the file tables, with marks that tell
// each object apart: the first-generation files come only from here.
#include <string>

#include "tests/proc4x8/HeaderBytes.h"
#include "tests/proc4x8/ObjectRecordBytes.h"

inline void DeqRecord(CRecordBytes& b, int32_t maxEffect, uint32_t frequency, int32_t threshold)
{
    b.U32(1).U32(static_cast<uint32_t>(maxEffect)).U32(frequency).U32(300).U32(0);
    b.U32(static_cast<uint32_t>(threshold)).U32(8).U32(45000).U32(720000).U32(0).U32(0x80000002);
    b.U8(1).U8(0).U8(0);
}

inline void CompressorRecord(CRecordBytes& b, int32_t threshold, int32_t knee)
{
    b.U32(1).U32(static_cast<uint32_t>(threshold)).U32(2).U32(45000).U32(720000).U32(static_cast<uint32_t>(knee)).U32(0);
}

inline void LimiterRecord(CRecordBytes& b, int32_t threshold, int32_t knee, uint8_t lock)
{
    b.U32(1).U32(static_cast<uint32_t>(threshold)).U32(45000).U32(16).U32(static_cast<uint32_t>(knee)).U32(16).U32(1);
    b.U8(lock);
}

// Marks of a first-generation record: channel c's gain -100 (c + 1); input
// i band b at 1 kHz + 1 Hz x (6i + b); output j band b at 2 kHz + 1 Hz x
// (8j + b); cross-point x gain -10 x; input DEQ band k max effect 600 + k;
// output DEQ max effect 900; output limiter knee 300 + j; the output gains
// lock byte `outputLock`.
struct SKoraMarks {
    uint8_t outputLock = 0;
    int32_t badInputBandType = -1; // a type for input A band 1, or -1
};

inline void KoraSettingsRecord(CRecordBytes& b, const SKoraMarks& marks = {}, uint32_t version = 2)
{
    b.U32(version);
    for (int c = 0; c < 12; ++c) {
        GainRecord(b, -100 * (c + 1), 0, c >= 4 ? marks.outputLock : 0);
        DelayRecord(b, 100u * c, 0);
    }
    for (int i = 0; i < 4; ++i) {
        for (int band = 0; band < 6; ++band)
            FilterRecord(b, 0, 100000 + 100 * (6 * i + band), 300,
                         i == 0 && band == 0 && marks.badInputBandType >= 0 ? marks.badInputBandType : 0, 0, 0);
        FilterRecord(b, 0, 2000, 100, 104, 0, 0);
        for (int k = 0; k < 2; ++k)
            DeqRecord(b, 600 + 2 * i + k, 100000, 1700);
        CompressorRecord(b, 1700, 200 + i);
    }
    for (int j = 0; j < 8; ++j) {
        for (int band = 0; band < 8; ++band)
            FilterRecord(b, 0, 200000 + 100 * (8 * j + band), 300, 0, 0, 0);
        FilterRecord(b, 0, 3000, 100, 105, 0, 0);
        FilterRecord(b, 0, 1500000, 100, 205, 0, 0);
        for (int k = 0; k < 2; ++k)
            DeqRecord(b, 900, 100000, 1700);
        LimiterRecord(b, 2000, 300 + j, 0);
        for (int i = 0; i < 4; ++i)
            GainRecord(b, -10 * (8 * i + j), 0, 0);
    }
}

// Version 3: the shared 228 bytes, links, 16 raw bytes.
inline void KoraHeaderRecord(CRecordBytes& b, const std::string& name)
{
    b.U32(3);
    HeaderCommon(b, name);
    HeaderLinks(b);
    b.Repeat(0xEE, 16);
}

inline Bytes KoraPresetFile(const std::string& name, const SKoraMarks& marks = {}, uint32_t settingsVersion = 2)
{
    CRecordBytes b;
    b.U32(1);
    KoraHeaderRecord(b, name);
    KoraSettingsRecord(b, marks, settingsVersion);
    return b.bytes;
}

// Slots marked in `used` hold "Slot n" and the marks.
inline Bytes KoraLibraryFile(const std::vector<int>& used, const SKoraMarks& marks = {})
{
    CRecordBytes b;
    b.U32(1).U32(1);
    Bytes flags(100, 0);
    for (int slot : used)
        flags[slot - 1] = 1;
    b.Append(flags);
    for (int p = 1; p <= 30; ++p) {
        KoraHeaderRecord(b, "Slot " + std::to_string(p));
        KoraSettingsRecord(b, marks);
    }
    return b.bytes;
}

// A first-generation output-channel file: gain -300, delay 100, the limiter
// at `limiterThreshold`, eight bands at 600 Hz + 1 Hz x band, crossovers of
// types 106 and 206, two dynamic-EQ records at the end.
inline Bytes KoraOutputChannelFile(int32_t limiterThreshold)
{
    CRecordBytes b;
    b.U32(1).U32(1);
    GainRecord(b, -300, 0, 0);
    DelayRecord(b, 100, 0);
    LimiterRecord(b, limiterThreshold, 450, 0);
    for (int band = 0; band < 8; ++band)
        FilterRecord(b, 0, 60000 + 100 * band, 300, 0, 0, 0);
    FilterRecord(b, 0, 5000, 100, 106, 0, 0);
    FilterRecord(b, 0, 1000000, 100, 206, 0, 0);
    DeqRecord(b, 900, 100000, 1700);
    DeqRecord(b, 900, 100000, 1700);
    return b.bytes;
}
