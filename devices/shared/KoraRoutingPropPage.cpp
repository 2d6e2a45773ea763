/*
 * Takes the routing mode and the reset flag from the user and writes both to the shared m_data as
 * soon as they are clicked. Auto naming is kept only in its check box, where IsAutoNaming reads
 * it. A new mode also overwrites the link masks with its defaults, and the sheet then gains or
 * loses the Crossover page to match.
 */
#include "devices/shared/KoraRoutingPropPage.h"

#include "devices/shared/WizardSheet.h"

namespace {

struct SModeRadio {
    const char* caption;
    int y;
};

// 1032 and 1033 sit where 1028 and 1029 sit: a device is offered one pair.
constexpr SModeRadio kModeRadios[RoutingWizard::kModes] = {
    {"Matrix Mixer", 37},
    {"Routing Grid", 56},
    {"1 x 8 way Crossover", 75},
    {"2 x 4 way Crossover", 94},
    {"4 x 2 way Crossover", 113},
    {"2 x 3 way Crossover + 2 Aux", 132},
    {"2 x 3 way Crossover", 75},
    {"2 x 2 way Crossover + 2 Aux", 94},
};

} // namespace

CKoraRoutingPropPage::CKoraRoutingPropPage(CWizardSheet& sheet, SRoutingWizardData& data, CWizardPage& xoverPage)
    : CWizardPage(kResourceId, "Routing"), m_sheet(sheet), m_data(data), m_xoverPage(xoverPage)
{
    for (int mode = 0; mode < RoutingWizard::kModes; ++mode)
        Add(kFirstModeRadio + mode, EWizardControl::Radio, kModeRadios[mode].caption, 43, kModeRadios[mode].y, 140,
            10);
    Add(kAutoNaming, EWizardControl::CheckBox, "Use Auto Channel Naming", 38, 159, 140, 10);
    Add(kReset, EWizardControl::CheckBox, "Reset the current settings to default", 38, 179, 170, 10);
}

void CKoraRoutingPropPage::OnInitDialog()
{
    // Without a device no radio is hidden or shown here, so the modes are not narrowed down.
    if (m_data.setup.hasDevice)
        for (int mode = 0; mode < RoutingWizard::kModes; ++mode)
            Show(kFirstModeRadio + mode, m_data.setup.offered[mode]);
    for (int mode = 0; mode < RoutingWizard::kModes; ++mode)
        SetChecked(kFirstModeRadio + mode, mode == m_data.mode);
    // Naming is asked for afresh on every run.
    SetChecked(kAutoNaming, false);
    SetChecked(kReset, m_data.reset);
}

void CKoraRoutingPropPage::OnSetActive()
{
    // The Crossover page has a check box for the same flag, so the value may have changed since
    // this page was last active.
    SetChecked(kReset, m_data.reset);
}

void CKoraRoutingPropPage::OnCommand(int id)
{
    if (id >= kFirstModeRadio && id < kFirstModeRadio + RoutingWizard::kModes)
        OnRoutingMode();
    else if (id == kReset)
        OnResetToDefault();
}

void CKoraRoutingPropPage::OnRoutingMode()
{
    // The radios are searched for the checked one, with -1 meaning none; in that case neither the
    // links nor the pages are touched.
    int mode = -1;
    for (int m = 0; m < RoutingWizard::kModes && mode < 0; ++m)
        if (IsChecked(kFirstModeRadio + m))
            mode = m;
    if (mode < 0)
        return;
    // Clicking the current mode again must not overwrite links the user has set on the Linking
    // page.
    if (mode != m_data.mode) {
        m_data.mode = mode;
        ApplyDefaultLinks(mode);
    }
    // The Crossover page is the third, at index 2. Checking the count stops it from being added
    // twice or another page from being removed: going from one crossover mode to another with
    // three pages changes nothing.
    const int pages = m_sheet.GetPageCount();
    if (RoutingWizard::HasCrossoverPage(mode) && pages == 2)
        m_sheet.AddPage(&m_xoverPage);
    else if (!RoutingWizard::HasCrossoverPage(mode) && pages == 3)
        m_sheet.RemovePage(2);
}

void CKoraRoutingPropPage::OnResetToDefault()
{
    m_data.reset = IsChecked(kReset);
}

void CKoraRoutingPropPage::ApplyDefaultLinks(int mode)
{
    // A mode without an entry in the table leaves the masks as they are.
    if (mode < 0 || mode >= static_cast<int>(m_data.setup.defaultLinks.size()))
        return;
    const SDefaultLinks& links = m_data.setup.defaultLinks[mode];
    const std::span<uint8_t> inputs = m_data.InputMasks();
    const std::span<uint8_t> outputs = m_data.OutputMasks();
    // A negative default leaves its mask alone, while 3 sets bits 0 and 1 and clears the rest.
    // keepsInputs spares the inputs only; the outputs are still set. Each list needs an entry for
    // every mask on its side.
    if (!links.keepsInputs)
        for (int i = 0; i < static_cast<int>(inputs.size()); ++i)
            if (links.inputs[i] >= 0)
                inputs[i] = static_cast<uint8_t>(links.inputs[i]);
    for (int o = 0; o < static_cast<int>(outputs.size()); ++o)
        if (links.outputs[o] >= 0)
            outputs[o] = static_cast<uint8_t>(links.outputs[o]);
}
