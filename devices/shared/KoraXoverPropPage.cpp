/*
 * Edits the crossover of the chosen mode: up to four bands and the five points around them. All
 * controls are created once; OnInitDialog fills the type lists and sets the permitted characters,
 * and OnSetActive loads the stored values and shows what the mode uses. The two check boxes write
 * to m_data when clicked, but typed values and chosen types reach it only through ReadFields.
 * Activating the page again before that call replaces typed values with the stored ones in any
 * mode that has captions.
 */
#include "devices/shared/KoraXoverPropPage.h"

#include <array>

namespace {

// Points and bands alternate down the page, at 22, 48, 72, 96 and so on, so each band sits between
// the two points that bound it.
constexpr int kPointY[CXoverSettings::kPoints] = {22, 72, 120, 168, 216};
constexpr int kBandY[CXoverSettings::kBands] = {48, 96, 144, 192};
constexpr int kEditWidth = 40;
constexpr int kEditHeight = 14;
constexpr int kLabelAbove = 10;

// The "k" of kilohertz may be typed, since the reading takes it ("1k5").
constexpr const char* kFrequencyCharacters = "0123456789.kK";
constexpr const char* kDelayCharacters = "0123456789.";
// Gains and limiters may be negative, so the minus sign is let through here but not for delays.
constexpr const char* kLevelCharacters = "0123456789.-";

// A mode with n bands uses n + 1 points, and the captions after those are empty fillers for
// controls that ShowBand and ShowPoint hide.
struct SModeCaptions {
    int bands;
    std::array<const char*, CXoverSettings::kBands> bandCaptions;
    std::array<const char*, CXoverSettings::kPoints> pointCaptions;
};

const SModeCaptions kFourWay = {4,
                                {"LF", "LMF", "HMF", "HF"},
                                {"HPF", "LF/LMF Xover", "LMF/HMF Xover", "HMF/HF Xover", "LPF"}};
const SModeCaptions kThreeWay = {3, {"LF", "MF", "HF", ""}, {"HPF", "LF/MF Xover", "MF/HF Xover", "LPF", ""}};
const SModeCaptions kTwoWay = {2, {"LF", "HF", "", ""}, {"HPF", "LF/HF Xover", "LPF", "", ""}};

// The argument is the mode number the Routing page stores. Modes 5 and 6 share the three-way
// captions, and 4 and 7 the two-way ones. Null means the mode has no captions here, and
// OnSetActive then leaves the bands, points and their texts as they are.
const SModeCaptions* CaptionsOf(int mode)
{
    switch (mode) {
    case 3:
        return &kFourWay;
    case 5:
    case 6:
        return &kThreeWay;
    case 4:
    case 7:
        return &kTwoWay;
    default:
        return nullptr;
    }
}

} // namespace

CKoraXoverPropPage::CKoraXoverPropPage(SRoutingWizardData& data) : CWizardPage(kResourceId, "Crossover"), m_data(data)
{
    for (int p = 0; p < CXoverSettings::kPoints; ++p) {
        const int y = kPointY[p];
        Add(kPointCaption + p, EWizardControl::Label, "", 8, y, 51, 8);
        Add(kFrequencyEdit + p, EWizardControl::Edit, "", 59, y, kEditWidth, kEditHeight);
        Add(kFrequencyUnit + p, EWizardControl::Label, "Hz", 101, y, 12, 8);
        Add(kTypeCombo + p, EWizardControl::Combo, "", 113, y, 90, kEditHeight);
        // There is one more point than there are bands, so the last pass adds a point without a
        // band below it.
        if (p == CXoverSettings::kBands)
            break;
        const int by = kBandY[p];
        Add(kBandCaption + p, EWizardControl::Label, "", 8, by, 51, 8);
        Add(kDelayLabel + p, EWizardControl::Label, "Delay", 59, by - kLabelAbove, kEditWidth, 8);
        Add(kDelayEdit + p, EWizardControl::Edit, "", 59, by, kEditWidth, kEditHeight);
        Add(kDelayUnit + p, EWizardControl::Label, "ms", 101, by, 12, 8);
        Add(kGainLabel + p, EWizardControl::Label, "Gain", 113, by - kLabelAbove, kEditWidth, 8);
        Add(kGainEdit + p, EWizardControl::Edit, "", 113, by, kEditWidth, kEditHeight);
        Add(kGainUnit + p, EWizardControl::Label, "dB", 155, by, 10, 8);
        Add(kLimiterLabel + p, EWizardControl::Label, "Limiter", 165, by - kLabelAbove, kEditWidth, 8);
        Add(kLimiterEdit + p, EWizardControl::Edit, "", 165, by, kEditWidth, kEditHeight);
        Add(kLimiterUnit + p, EWizardControl::Label, "dB", 207, by, 10, 8);
    }
    Add(kApplyXover, EWizardControl::CheckBox, "Apply the above crossover to current settings", 20, 245, 190, 10);
    Add(kResetOthers, EWizardControl::CheckBox, "Reset all other parameters to default", 20, 262, 190, 10);
}

void CKoraXoverPropPage::OnInitDialog()
{
    for (int p = 0; p < CXoverSettings::kPoints; ++p) {
        SWizardControl& combo = Control(kTypeCombo + p);
        // Clearing first keeps a second run from listing each type twice.
        combo.items.clear();
        // The device may offer fewer types than are known, so the list stops at the smaller count.
        // Each item carries its type code, which is what gets stored, not its place in the list.
        for (int t = 0; t < m_data.setup.typeCount && t < CXoverSettings::kTypeCount; ++t) {
            const int32_t code = CXoverSettings::kFirstType + t;
            combo.items.emplace_back(CXoverSettings::TypeCaption(code), code);
        }
        Control(kFrequencyEdit + p).validCharacters = kFrequencyCharacters;
    }
    for (int b = 0; b < CXoverSettings::kBands; ++b) {
        Control(kDelayEdit + b).validCharacters = kDelayCharacters;
        Control(kGainEdit + b).validCharacters = kLevelCharacters;
        Control(kLimiterEdit + b).validCharacters = kLevelCharacters;
    }
}

void CKoraXoverPropPage::OnSetActive()
{
    const CXoverSettings& x = m_data.xover;
    for (int p = 0; p < CXoverSettings::kPoints; ++p) {
        SWizardControl& combo = Control(kTypeCombo + p);
        // The stored code is looked up among the items. If the list does not have it, the
        // selection stays as it was.
        for (int i = 0; i < static_cast<int>(combo.items.size()); ++i)
            if (combo.items[i].second == x.types[p]) {
                combo.selection = i;
                break;
            }
    }
    if (const SModeCaptions* captions = CaptionsOf(m_data.mode)) {
        for (int b = 0; b < CXoverSettings::kBands; ++b) {
            SetCaption(kBandCaption + b, captions->bandCaptions[b]);
            ShowBand(b, b < captions->bands);
        }
        for (int p = 0; p < CXoverSettings::kPoints; ++p) {
            SetCaption(kPointCaption + p, captions->pointCaptions[p]);
            // A three-way mode shows bands 0 to 2 and points 0 to 3.
            ShowPoint(p, p < captions->bands + 1);
        }
        // Hidden bands and points are filled too, because ReadFields collects every field whether
        // it is shown or not.
        for (int b = 0; b < CXoverSettings::kBands; ++b) {
            SetText(kDelayEdit + b, CXoverSettings::FormatDelay(x.delays[b]));
            SetText(kGainEdit + b, CXoverSettings::FormatGain(x.gains[b]));
            SetText(kLimiterEdit + b, CXoverSettings::FormatGain(x.limiters[b]));
        }
        for (int p = 0; p < CXoverSettings::kPoints; ++p)
            SetText(kFrequencyEdit + p, CXoverSettings::FormatFrequency(x.points[p]));
    }
    // These two are loaded in any mode, with or without captions. The reset flag is shared with
    // the Routing page, so it may have changed there.
    SetChecked(kResetOthers, m_data.reset);
    SetChecked(kApplyXover, m_data.applyXover);
}

void CKoraXoverPropPage::ShowBand(int b, bool shown)
{
    // Each kind of control has consecutive ids, one per band, so the first id plus b is that
    // band's control.
    for (int id : {kBandCaption, kDelayEdit, kDelayLabel, kDelayUnit, kGainEdit, kGainLabel, kGainUnit, kLimiterEdit,
                   kLimiterLabel, kLimiterUnit})
        Show(id + b, shown);
}

void CKoraXoverPropPage::ShowPoint(int p, bool shown)
{
    for (int id : {kPointCaption, kFrequencyEdit, kFrequencyUnit, kTypeCombo})
        Show(id + p, shown);
}

void CKoraXoverPropPage::OnCommand(int id)
{
    if (id == kApplyXover)
        OnApplyXover();
    else if (id == kResetOthers)
        OnResetOtherParameters();
}

void CKoraXoverPropPage::OnApplyXover()
{
    m_data.applyXover = IsChecked(kApplyXover);
}

void CKoraXoverPropPage::OnResetOtherParameters()
{
    // Writes the same flag as the Routing page's reset box, which picks it up when that page is
    // next activated.
    m_data.reset = IsChecked(kResetOthers);
}

// Gathers the texts and type codes of all bands and points, then hands them to the settings in one
// call together with the amplifier from the setup. Until this runs, edits on the page have no
// effect on m_data.xover.
void CKoraXoverPropPage::ReadFields()
{
    CXoverSettings::STexts texts;
    for (int b = 0; b < CXoverSettings::kBands; ++b) {
        texts.delays[b] = GetText(kDelayEdit + b);
        texts.gains[b] = GetText(kGainEdit + b);
        texts.limiters[b] = GetText(kLimiterEdit + b);
    }
    for (int p = 0; p < CXoverSettings::kPoints; ++p) {
        texts.points[p] = GetText(kFrequencyEdit + p);
        // Without a selection the point keeps its type.
        const SWizardControl* combo = Find(kTypeCombo + p);
        texts.types[p] = combo && combo->selection >= 0 ? GetSelectedData(kTypeCombo + p) : m_data.xover.types[p];
    }
    m_data.xover.ReadFields(texts, m_data.setup.amplifier);
}
