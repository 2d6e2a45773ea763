/*
 * Binds the shared routing wizard sheet to the 4x8 tables and runs it modally; sheet and view live
 * just for the call.
 */
#include "devices/proc4x8/KoraRoutingWizardPropSheet.h"

#include "devices/proc4x8/RoutingWizardTables.h"
#include "devices/shared/WizardSheetView.h"

CKoraRoutingWizardPropSheet::CKoraRoutingWizardPropSheet(CRoutingWizardTarget& target, CCore* core)
    : CRoutingWizardSheet(target, core, RoutingWizard4x8::Tables())
{
}

void RunRoutingWizard(CRoutingWizardTarget& target, CCore* core)
{
    CKoraRoutingWizardPropSheet sheet(target, core);
    CWizardSheetView view(sheet);
    view.DoModal();
}
