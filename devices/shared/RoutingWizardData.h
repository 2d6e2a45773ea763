#pragma once
// What the routing wizard's pages share: the sheet's members (the mode, the
// link masks, the crossover record and the two flags) and what the sheet
// learnt of its device and its family's tables before it started.
#include <array>
#include <cstdint>
#include <span>

#include "devices/shared/XoverSettings.h"

namespace RoutingWizard {
constexpr int kModes = 8;
constexpr int kInputs = 4;
constexpr int kOutputs = 8;
constexpr int kChannels = kInputs + kOutputs;
// Routing modes whose sheet shows the Crossover page.
constexpr bool HasCrossoverPage(int mode) { return mode >= 3 && mode <= 7; }
} // namespace RoutingWizard

// One mode's default links: the input masks unless kept, and each output
// mask, -1 where it is kept.
struct SDefaultLinks {
    bool keepsInputs = true;
    std::array<uint8_t, RoutingWizard::kInputs> inputs{};
    std::array<int16_t, RoutingWizard::kOutputs> outputs{-1, -1, -1, -1, -1, -1, -1, -1};
};

struct SRoutingWizardSetup {
    // With no device the routing page shows every radio and the linking page
    // leaves its output grid as built.
    bool hasDevice = false;
    std::array<bool, RoutingWizard::kModes> offered{};
    int outputCount = RoutingWizard::kOutputs;
    // Crossover types listed from code 100 on.
    int typeCount = CXoverSettings::kTypeCount;
    // The limiter's lower ceiling.
    bool amplifier = false;
    // One row per mode.
    std::span<const SDefaultLinks> defaultLinks;
};

struct SRoutingWizardData {
    SRoutingWizardSetup setup;
    int mode = 0;
    // Inputs A-D, then outputs 1-8.
    std::array<uint8_t, RoutingWizard::kChannels> linkMasks{};
    CXoverSettings xover;
    bool reset = false;
    bool applyXover = false;

    std::span<uint8_t> InputMasks() { return std::span(linkMasks).first(RoutingWizard::kInputs); }
    std::span<uint8_t> OutputMasks() { return std::span(linkMasks).last(RoutingWizard::kOutputs); }
};
