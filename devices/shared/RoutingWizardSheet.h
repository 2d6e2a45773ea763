#pragma once
// "Routing Wizard": the Routing and Linking pages, and the Crossover page
// while a crossover mode is chosen, set up from the device and its family's
// tables. OK hands what changed to the device.
#include <array>
#include <cstdint>
#include <span>

#include "devices/shared/KoraLinkingPropPage.h"
#include "devices/shared/KoraRoutingPropPage.h"
#include "devices/shared/KoraXoverPropPage.h"
#include "devices/shared/RoutingWizardTarget.h"
#include "devices/shared/WizardSheet.h"

class CCore;

// What a family tells the wizard: its side counts, the modes and crossover
// types a model is offered, each mode's default links, and where the linking
// page puts its grids.
struct SRoutingWizardTables {
    int inputs = 0;
    int outputs = 0;
    std::array<bool, RoutingWizard::kModes> (*offeredModes)(int32_t modelCode) = nullptr;
    int (*crossoverTypeCount)(int32_t modelCode, uint32_t sampleRate) = nullptr;
    std::span<const SDefaultLinks> defaultLinks;
    const SWizardPageLayout* linkingLayout = nullptr;
};

class CRoutingWizardSheet : public CWizardSheet
{
public:
    // `core` receives the panel's redraw after naming; it may be null.
    CRoutingWizardSheet(CRoutingWizardTarget& target, CCore* core, const SRoutingWizardTables& tables);

    bool OnOK() override;
    bool LinksChanged() const;

    SRoutingWizardData& GetData() { return m_data; }
    CKoraRoutingPropPage& GetRoutingPage() { return m_routing; }
    CKoraLinkingPropPage& GetLinkingPage() { return m_linking; }
    CKoraXoverPropPage& GetXoverPage() { return m_xover; }

private:
    CRoutingWizardTarget& m_target;
    CCore* m_core;
    SRoutingWizardData m_data;
    CKoraXoverPropPage m_xover;
    CKoraRoutingPropPage m_routing;
    CKoraLinkingPropPage m_linking;
};
