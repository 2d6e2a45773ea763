#pragma once
// The 4x8 processors' routing wizard tables: which modes a model is offered,
// each mode's default links, which input feeds each output, and the channel
// names each mode gives.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "devices/shared/RoutingWizardData.h"

struct SRoutingWizardTables;

namespace RoutingWizard4x8 {

constexpr int kInputs = 4;
constexpr int kOutputs = 8;
constexpr int kChannels = kInputs + kOutputs;

// The first-generation amplifier models get modes 0, 1, 6 and 7; every other
// model modes 0 to 5.
bool IsReducedModeModel(int32_t modelCode);
std::array<bool, RoutingWizard::kModes> OfferedModes(int32_t modelCode);
// Twelve types, except a first-generation model at 96 kHz.
int CrossoverTypeCount(int32_t modelCode, uint32_t sampleRate);

// One row per mode 0-7.
std::span<const SDefaultLinks> DefaultLinks();

// The input (0-3) that feeds output `output` (0-7) in a mode 2-7, else -1.
int FeedingInput(int mode, int output);

// The 12 channel names of a mode 0-7 (inputs A-D, then outputs 1-8); empty
// for another mode. The outputs of modes 0 and 1 keep their numbered names,
// lettered on an amplifier model.
std::array<std::string, kChannels> ChannelNames(int mode, bool amplifier);

// All of the above for the shared sheet, on the default page layout.
const SRoutingWizardTables& Tables();

} // namespace RoutingWizard4x8
