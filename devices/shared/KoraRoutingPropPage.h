#pragma once
// "Routing": the routing mode, automatic channel naming and the reset flag.
// Choosing another mode puts in that mode's default links, and adds or
// removes the Crossover page.
#include "devices/shared/RoutingWizardData.h"
#include "devices/shared/WizardPage.h"

class CWizardSheet;

class CKoraRoutingPropPage : public CWizardPage
{
public:
    static constexpr int kResourceId = 338;
    static constexpr int kFirstModeRadio = 1026;
    static constexpr int kAutoNaming = 1035;
    static constexpr int kReset = 1238;

    CKoraRoutingPropPage(CWizardSheet& sheet, SRoutingWizardData& data, CWizardPage& xoverPage);

    void OnSetActive() override;
    void OnRoutingMode();
    void OnResetToDefault();
    void ApplyDefaultLinks(int mode);
    bool IsAutoNaming() const { return IsChecked(kAutoNaming); }

protected:
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    CWizardSheet& m_sheet;
    SRoutingWizardData& m_data;
    CWizardPage& m_xoverPage;
};
