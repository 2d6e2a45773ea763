#pragma once
// "Linking": which inputs and which outputs are linked, as two grids of
// boxes over the link masks. Only the group leader's row can be changed; the
// other members' rows show their group. The layout places the two grids;
// the sheet's side counts say how many of their rows are in use.
#include "devices/shared/RoutingWizardData.h"
#include "devices/shared/WizardPage.h"
#include "devices/shared/WizardPageLayout.h"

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

    // Four inputs over eight outputs.
    static const SWizardPageLayout& DefaultLayout();

    explicit CKoraLinkingPropPage(SRoutingWizardData& data, const SWizardPageLayout& layout = DefaultLayout());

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
    // The rows of each grid in use: as many as both the side and the layout have.
    int InputRows() const;
    int OutputRows() const;

    SRoutingWizardData& m_data;
    int m_inputRows = 0;
    int m_outputRows = 0;
};
