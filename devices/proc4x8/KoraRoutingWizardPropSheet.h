#pragma once
// "Routing Wizard" for a 4-input/8-output processor of either generation:
// the Routing and Linking pages, and the Crossover page while a crossover
// mode is chosen. OK hands what changed to the device.
#include "devices/shared/RoutingWizardTarget.h"
#include "devices/shared/KoraLinkingPropPage.h"
#include "devices/shared/KoraRoutingPropPage.h"
#include "devices/shared/KoraXoverPropPage.h"
#include "devices/shared/WizardSheet.h"

class CCore;

class CKoraRoutingWizardPropSheet : public CWizardSheet
{
public:
    // `core` receives the panel's redraw after naming; it may be null.
    CKoraRoutingWizardPropSheet(CRoutingWizardTarget& target, CCore* core);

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

// Builds the sheet for the device and runs it modally (its view's test hook
// answers in tests). The caller holds the device's busy flag around it.
void RunRoutingWizard(CRoutingWizardTarget& target, CCore* core);
