#pragma once
// "Routing Wizard" of the matrix processors: the shared sheet and pages over
// this family's tables (eight inputs and eight outputs in the masks), and
// the tables the device's apply and naming read.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "devices/shared/RoutingWizardSheet.h"

class CCore;

namespace MirtaRoutingWizard {

constexpr int kInputs = 8;
constexpr int kOutputs = 8;
constexpr int kChannels = kInputs + kOutputs;

// Modes 0 and 2-5, on every model.
std::array<bool, RoutingWizard::kModes> OfferedModes(int32_t modelCode);
// One row per mode 0-7.
std::span<const SDefaultLinks> DefaultLinks();
// Whether input `input` (0-7) feeds output `output` (0-7) in a mode 2-7.
bool Feeds(int mode, int output, int input);
// The 16 channel names of a mode 0-7 (inputs, then outputs); all empty for
// another mode. Numbered names are lettered on an amplifier model.
std::array<std::string, kChannels> ChannelNames(int mode, bool amplifier);

// Both grids eight by eight, numbered.
const SWizardPageLayout& LinkingLayout();
const SRoutingWizardTables& Tables();

} // namespace MirtaRoutingWizard

// The pages are the shared ones; only the linking page's layout is this
// family's.
using CTessaRoutingPropPage = CKoraRoutingPropPage;
using CTessaLinkingPropPage = CKoraLinkingPropPage;
using CTessaXoverPropPage = CKoraXoverPropPage;

class CTessaRoutingWizardPropSheet : public CRoutingWizardSheet
{
public:
    static constexpr int kLinkingResourceId = 336;

    // `core` receives the panel's redraw after naming; it may be null.
    CTessaRoutingWizardPropSheet(CRoutingWizardTarget& target, CCore* core);
};

// Builds the sheet for the device and runs it modally (its view's test hook
// answers in tests). The caller holds the device's busy flag around it.
void RunTessaRoutingWizard(CRoutingWizardTarget& target, CCore* core);
