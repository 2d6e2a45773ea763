#pragma once
// The processors' meter words turned into levels in 0.01 dB, cut toward
// zero: 2000 x log10 of the reading over its reference, the input and output
// levels offset by +-0.76 dB. No logarithm is taken of a reading of 0 (or,
// read signed, below it): it gives the floor.
#include <cstdint>

namespace MeterWords {

// The lowest representable level.
constexpr int32_t kZeroLevel = INT32_MIN;

// An input's level word (bits 30-31 are flags) and an output's, read
// unsigned; all ones reads as 0.
int32_t InputLevel(uint32_t word);
int32_t OutputLevel(uint32_t word);
// A gain reduction against 2^referenceBits, the word read unsigned.
int32_t Reduction(uint32_t word, int referenceBits);
// The same with the word read signed: 0 or below gives the floor.
int32_t SignedReduction(uint32_t word, int referenceBits);

} // namespace MeterWords
