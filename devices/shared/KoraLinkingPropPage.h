#pragma once
// "Linking": which inputs and which outputs are linked, as two grids of
// boxes over the link masks. Only the group leader's row can be changed; the
// other members' rows show their group.
#include "devices/shared/RoutingWizardData.h"
#include "devices/shared/WizardPage.h"

class CKoraLinkingPropPage : public CWizardPage
{
public:
    static constexpr int kResourceId = 339;
    static constexpr int kFirstInputBox = 1340;  // + 8 x row + column
    static constexpr int kFirstOutputBox = 1052; // + 8 x row + column
    static constexpr int kFirstInputLabel = 1036;
    static constexpr int kFirstInputLetter = 1044;
    static constexpr int kFirstOutputLabel = 1120;
    static constexpr int kFirstOutputDigit = 1132;
    static constexpr int kResetInputs = 1239;
    static constexpr int kResetOutputs = 1240;

    explicit CKoraLinkingPropPage(SRoutingWizardData& data);

    static int InputBox(int row, int column) { return kFirstInputBox + 8 * row + column; }
    static int OutputBox(int row, int column) { return kFirstOutputBox + 8 * row + column; }

    void OnSetActive() override;
    void OnInputLinkCheck(int id);
    void OnOutputLinkCheck(int id);
    void OnResetInputLinks();
    void OnResetOutputLinks();
    void UpdateChecks();

protected:
    void OnCommand(int id) override;

private:
    SRoutingWizardData& m_data;
};
