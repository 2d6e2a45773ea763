#pragma once
// What the routing wizard's pages share: the sheet's members (the mode, the
// link masks, the crossover record and the two flags) and what the sheet
// learnt of its device and its family's tables before it started.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "devices/shared/XoverSettings.h"

namespace RoutingWizard {
constexpr int kModes = 8;
// Both sides' masks together, inputs first; a side has at most 8 members.
constexpr int kMaxMasks = 16;
constexpr int kMaxSide = 8;
// Routing modes whose sheet shows the Crossover page.
constexpr bool HasCrossoverPage(int mode) { return mode >= 3 && mode <= 7; }
} // namespace RoutingWizard

// One mode's default links: the input masks unless kept, and each output
// mask; a mask of -1 is kept.
struct SDefaultLinks {
    static constexpr std::array<int16_t, RoutingWizard::kMaxSide> kAllKept{-1, -1, -1, -1, -1, -1, -1, -1};

    bool keepsInputs = true;
    std::array<int16_t, RoutingWizard::kMaxSide> inputs{};
    std::array<int16_t, RoutingWizard::kMaxSide> outputs = kAllKept;
};

struct SRoutingWizardSetup {
    // The members of each side, as the masks hold them.
    int inputs = 0;
    int outputs = 0;
    // With no device the routing page shows every radio and the linking page
    // leaves its output grid as built.
    bool hasDevice = false;
    std::array<bool, RoutingWizard::kModes> offered{};
    // The outputs the device has, of which the linking page shows the grid.
    int outputCount = RoutingWizard::kMaxSide;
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
    // The inputs' masks, then the outputs'.
    std::array<uint8_t, RoutingWizard::kMaxMasks> linkMasks{};
    CXoverSettings xover;
    bool reset = false;
    bool applyXover = false;

    int InputCount() const { return std::clamp(setup.inputs, 0, RoutingWizard::kMaxSide); }
    int OutputCount() const
    {
        return std::clamp(setup.outputs, 0, std::min(RoutingWizard::kMaxSide, RoutingWizard::kMaxMasks - InputCount()));
    }
    std::span<uint8_t> InputMasks() { return std::span(linkMasks).first(InputCount()); }
    std::span<uint8_t> OutputMasks() { return std::span(linkMasks).subspan(InputCount(), OutputCount()); }
};
