#pragma once
// The first-generation processors' model table: what the device derives from
// its model code. Codes outside the table have no channels, no pair modes,
// the general reference level, 96 kHz and the fall-back logo.
#include <cstdint>
#include <optional>

namespace KoraModels {

// The logos the rack tile draws, one per model group.
enum class ELogo { OemBrandA, Group204, Group213, Group220, Group239, OemBrandD, Model216, Model224, Fallback };

struct SModel {
    int outputs;
    uint32_t sampleRate; // written into the information record at creation
    bool amplifier;
    bool inputPairs;  // "Inputs A&B", "Inputs C&D"
    bool outputPairs; // "Outputs 1&2" to "Outputs 7&8"
};

inline constexpr int kInputs = 4;

std::optional<SModel> Find(int32_t modelCode);
int Inputs(int32_t modelCode);
int Outputs(int32_t modelCode);
uint32_t SampleRate(int32_t modelCode);
bool HasInputPairModes(int32_t modelCode);
bool HasOutputPairModes(int32_t modelCode);
// The limiters' reference level: 1400 on the amplifiers, else the model's
// full scale. The dynamic EQ and the compressors keep the full scale.
int32_t LimiterLevel(int32_t modelCode);
ELogo Logo(int32_t modelCode);
int LogoImageId(int32_t modelCode);

// The waiting periods of the family's frames, by transport (USB when the
// device has a bridge handle).
enum class EPeriod { Names, FirmwareStart, FirmwareChunk, StoreOrDelete, Directory, FollowUp, AfterPush, Request };
uint32_t Period(EPeriod period, bool usb);

} // namespace KoraModels
