#pragma once
// "Routing Wizard" for a 4-input/8-output processor of either generation:
// the shared sheet over the 4x8 tables.
#include "devices/shared/RoutingWizardSheet.h"

class CCore;

class CKoraRoutingWizardPropSheet : public CRoutingWizardSheet
{
public:
    // `core` receives the panel's redraw after naming; it may be null.
    CKoraRoutingWizardPropSheet(CRoutingWizardTarget& target, CCore* core);
};

// Builds the sheet for the device and runs it modally (its view's test hook
// answers in tests). The caller holds the device's busy flag around it.
void RunRoutingWizard(CRoutingWizardTarget& target, CCore* core);
