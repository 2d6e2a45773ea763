#pragma once
// "Crossover": one side's crossover for the crossover routing modes. The
// page shows the sheet's crossover record whenever it becomes current and
// writes its texts back only when the sheet's OK asks (ReadFields).
#include "devices/shared/RoutingWizardData.h"
#include "devices/shared/WizardPage.h"

class CKoraXoverPropPage : public CWizardPage
{
public:
    static constexpr int kResourceId = 340;
    // Per band b (0-3) and point p (0-4), the first id plus b or p.
    static constexpr int kBandCaption = 1209;
    static constexpr int kPointCaption = 1213;
    static constexpr int kDelayEdit = 1205;
    static constexpr int kDelayLabel = 1241;
    static constexpr int kDelayUnit = 1233;
    static constexpr int kGainEdit = 1245;
    static constexpr int kGainLabel = 1253;
    static constexpr int kGainUnit = 1261;
    static constexpr int kLimiterEdit = 1249;
    static constexpr int kLimiterLabel = 1257;
    static constexpr int kLimiterUnit = 1265;
    static constexpr int kFrequencyEdit = 1218;
    static constexpr int kFrequencyUnit = 1228;
    static constexpr int kTypeCombo = 1223;
    static constexpr int kApplyXover = 1237;
    static constexpr int kResetOthers = 1238;

    explicit CKoraXoverPropPage(SRoutingWizardData& data);

    void OnSetActive() override;
    void OnApplyXover();
    void OnResetOtherParameters();
    // The texts and type selections into the sheet's record.
    void ReadFields();

protected:
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    void ShowBand(int band, bool shown);
    void ShowPoint(int point, bool shown);

    SRoutingWizardData& m_data;
};
