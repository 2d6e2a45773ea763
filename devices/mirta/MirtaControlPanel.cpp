/*
 * Builds the control panel of a CMirtaDevice and answers right clicks with a channel. The
 * constructor clamps the channel counts, acquires the shared pictures and runs the Build methods,
 * which create controls through Make, tie them to parameter addresses and keep the pointers in
 * m_c. A bit mask decides which view lists a control joins. Colours, logos and selector flags come
 * from one shared look table, picked by model code. Later calls, such as a change of sample rate,
 * work on the controls kept in m_c.
 */
#include "devices/mirta/MirtaControlPanel.h"

#include <algorithm>

#include "controls/ButtonControl.h"
#include "controls/CheckBoxControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/SelvaPresetControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/ImageResource.h"
#include "devices/mirta/MirtaDevice.h"
#include "platform/InputCodes.h"

namespace {

using G = EBrandGroup;

// Turns a list index into its mask bit, so that lists can be joined with |; index 3 gives 8. The
// index must lie between 0 and 31, so the -1 that ListOfView returns for an unknown view must not
// reach this shift.
constexpr uint32_t L(int list)
{
    return 1u << list;
}
// Sets the lowest kViewCount bits, as a count of 3 would give 0x7. The formula holds only while
// the count is below 32, because shifting by the full width is undefined.
constexpr uint32_t kEveryList = (1u << CMirtaControlPanel::kViewCount) - 1;

// Flag word of the ordinary value fields. Fields that need other flags pass their own literal,
// such as the knee text in BuildStrip, so a change here does not reach them.
constexpr uint32_t kEditable = 0x4A3101;
constexpr uint32_t kDisplayOnly = 0x440004;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// A strip's gain text and fader share one address and therefore this one range. The band gains in
// BuildEqEditors repeat the same numbers as literals and do not follow a change here.
constexpr int32_t kGainMin = -3000;
constexpr int32_t kGainMax = 1500;
constexpr int32_t kMatrixMin = -4500;
constexpr int32_t kMeterRange = 3000;
constexpr int32_t kReductionRange = 1000;
// Distance from the full-scale level down to the lowest threshold. With a full scale of 2000, for
// example, the threshold fields and their graphs would run from -3200 to 2000.
constexpr int32_t kDynamicsSpan = 5200;
constexpr uint32_t kMatrixKnobColour = 0xFF009CBE;

// The class's pictures, in loading order; 4040 has no picture and stays empty.
constexpr int kFaderCapInput = 4022;
constexpr int kFaderCapOutput = 4029;
constexpr int kFaderCapSmall = 4099;
constexpr int kMuteOn = 4023, kMuteOff = 4024;
constexpr int kPhaseOn = 4058, kPhaseOff = 4059;
constexpr int kLedOn = 4077, kLedOff = 4078;
constexpr int kLogo = 4076;
constexpr int kLogoA = 4030, kLogoB = 4072, kLogoC = 4089, kLogoD = 4115, kLogoSpare = 4090;
constexpr int kNetworkMark = 4111;
constexpr int kKnobFace = 4045;
constexpr int kFadersIcon = 4039;
constexpr int kMissing = 4040;
constexpr int kAutoOff = 4061, kAutoOn = 4060;
constexpr int kBypassOff = 4044, kBypassOn = 4043;
constexpr int kSmallBypassOff = 4101, kSmallBypassOn = 4100;
constexpr int kTabFace = 4062;
constexpr int kFolder = 4063, kDisk = 4064;
constexpr int kWarning = 4093;
constexpr int kHeaderBand = 4112;
// The logo takes its size from this picture whichever logo is shown, so the space it needs does
// not depend on the model.
constexpr int kLogoSizeReference = kLogoA;

// Converts a design size to the current DPI. MakeTextButton calls this for its own width and
// height, so its callers must pass plain numbers or the size is scaled twice.
int S(int n)
{
    return ScaleForDpi(n);
}

// Our own neutral brand and model names.
std::string Model(int32_t code)
{
    return "M-" + std::to_string(code);
}

SMirtaPanelLook MakeLook()
{
    SMirtaPanelLook look;
    // A rule pairs a brand group or a list of model codes with a value; the number after the rules
    // is the fallback for models that no rule names.
    look.primaryColour = {{{G::A, {}, 0xFF811B50}, {G::B, {}, 0xFF6B006B}, {G::C, {}, 0xFF2B2B2B},
                           {G::D, {}, 0xFF6B816B}},
                          0xFF009CBE};
    // The fallback 0 is not a colour here: GetSecondaryColour takes it as "no entry" and returns
    // the primary colour instead.
    look.secondaryColour = {{{G::None, {501, 508}, 0xFF202020}, {G::D, {}, 0xFF202020}}, 0};
    look.compressorColour = {{{G::A, {}, 0xFF60123A}, {G::B, {}, 0xFF600060}, {G::D, {}, 0xFF6B816B}}, 0xFF006D85};
    look.peqAccent = {{{G::A, {}, 0xFF60123A}, {G::B, {}, 0xFF600060}, {G::D, {}, 0xFF4B514B}}, 0xFF006D85};
    look.peqResponse = {{{G::A, {}, 0xFF811B50}, {G::B, {}, 0xFF8C008C}, {G::D, {}, 0xFF8BA18B}}, 0xFF009CBE};
    look.deqAccent = {{{G::A, {}, 0xFF60123A}, {G::B, {}, 0xFF600060}, {G::D, {}, 0xFF4B514B},
                       {G::F, {}, 0xFF063062}},
                      0xFF006D85};
    // Used as a yes or no. MakeTextButton gives a tab button the tab picture only when this is
    // non-zero, which the single rule makes so for group A.
    look.brandFace = {{{G::A, {}, 1}}, 0};
    look.logoImage = {{{G::A, {}, kLogoA}, {G::B, {}, kLogoB}, {G::C, {}, kLogoC}, {G::D, {}, kLogoD},
                       {G::None, {216}, kLogoSpare}},
                      kLogo};
    look.headerOutline = {{{G::Vell, {}, 0xFF009CBE},
                           {G::None, {241, 242, 243, 505, 506, 507, 525, 526}, kWhite},
                           {G::A, {}, 0xFFC12978}},
                          0xFF009CBE};
    look.headerModelNames = {501, 508, 506, 525};
    // Brands listed here use slot 0 of the flag pairs below and the others use slot 1, as decided
    // in SelectorFlagsIndex.
    look.wideSelectorBrands = {G::Vell, G::C, G::D};
    look.bandTypeFlags[0] = 0x2000;
    look.bandTypeFlags[1] = 0x1000;
    look.highPassFlags[0] = 0xA000;
    look.highPassFlags[1] = 0x3000;
    look.lowPassFlags[0] = 0xC000;
    look.lowPassFlags[1] = 0x5000;
    look.deqTypeFlags[0] = 0x6000;
    look.deqTypeFlags[1] = 0x5000;
    // Brand and model name and " - ": 18 characters for 501, 19 for 508.
    look.captionPrefixes = {{501, "Vell Matrix 501 - "}, {508, "Vell Matrix8 508 - "}};
    // A model has a name in this table only if its code is in the list. The text is made from the
    // code, so 501 becomes M-501.
    for (int32_t code : {501, 506, 508, 511, 512, 513, 514, 521, 522, 523, 524, 525, 526})
        look.modelNames.emplace_back(code, Model(code));
    return look;
}

} // namespace

// The table holds nothing that belongs to one panel: it is built on the first call and then shared
// read-only. That is why the model code is passed at each lookup and not stored in the table.
const SMirtaPanelLook& CMirtaControlPanel::Look()
{
    static const SMirtaPanelLook look = MakeLook();
    return look;
}

// One set serves the panels of this class. A panel takes it with Acquire in its constructor and
// gives it back with Release in its destructor, so the two calls must stay paired.
CSharedImageSet& CMirtaControlPanel::SharedImages()
{
    static CSharedImageSet set({kFaderCapInput, kFaderCapOutput, kFaderCapSmall, kMuteOn, kMuteOff, kPhaseOn,
                                kPhaseOff, kLedOn, kLedOff, kLogo, kLogoA, kLogoB, kLogoC, kLogoD, kLogoSpare,
                                kNetworkMark, kKnobFace, kFadersIcon, kMissing, kAutoOff, kAutoOn, kBypassOff,
                                kBypassOn, kSmallBypassOff, kSmallBypassOn, kTabFace, kFolder, kDisk, kWarning,
                                kHeaderBand});
    return set;
}

// View numbers and list indices are separate numberings, joined by this switch. A new view needs a
// case here, since BuildHeader uses the result directly as an index into the tab array; -1 stands
// for a view without a list.
int CMirtaControlPanel::ListOfView(int view)
{
    switch (view) {
    case kInputsView: return kIn;
    case kOutputsView: return kOut;
    case kMixerView: return kMix;
    case kEqView: return kEq;
    case kDeqView: return kDeq;
    case kMatrixView: return kMtx;
    case kNetworkInView: return kNin;
    case kNetworkOutView: return kNout;
    case kPresetsView: return kPre;
    case kSystemView: return kSys;
    case kMonitorView: return kMon;
    default: return -1;
    }
}

CMirtaControlPanel::CMirtaControlPanel(CMirtaDevice* device, CCore* core)
    : CBaseControlPanel(core), m_device(device), m_images(SharedImages())
{
    // Both counts are limited to the fixed array sizes, so loops that run up to them stay inside
    // the arrays. A negative count from the device becomes 0.
    m_inputs = std::clamp(device->GetNumInputs(), 0, kInputs);
    m_outputs = std::clamp(device->GetNumOutputs(), 0, kOutputs);
    // Amplifiers open on the mixer, other devices on the inputs.
    m_view = IsAmplifier() ? kMixerView : kInputsView;
    m_contentSize.SetSize(S(840), S(700));
    m_visibleSize = m_contentSize;
    m_preferredSize = m_contentSize;
    m_font.Set("Oxygen", CColour(kWhite), 8.0f);
    // Must come before the Build methods, which hand picture pointers to the controls and size
    // some of them by the width and height of a picture.
    m_images.Acquire();

    BuildHeader();
    // Strips are built for the full channel range, not just for the model's channels. They must
    // exist before BuildEqEditors runs, because it adds filters through their eqThumb pointers.
    for (int c = 0; c < kChannels; ++c)
        BuildStrip(c);
    BuildEqEditors();
    BuildDeqEditor();
    BuildMatrices();
    BuildNetworkOutputs();
    BuildLogoAndName();
    BuildSystem();
    BuildPresets();

    SetView(m_view);
    BuildTabOrder(kInputsView);
}

CMirtaControlPanel::~CMirtaControlPanel()
{
    m_images.Release();
}

bool CMirtaControlPanel::IsAmplifier() const
{
    return CDSPDevice::IsAmplifierModel(m_device->GetModelCode());
}

// Creates the control once and files the same pointer in each view list whose bit is set. A mask
// of 0 still creates it, and a meter still joins kMeterList, but no view list holds it. As
// push_back keeps the order of creation, moving a Make call changes the order within the lists.
template <class T, class... Args>
T* CMirtaControlPanel::Make(uint32_t lists, bool meter, Args&&... args)
{
    T* control = AddControl<T>(kAllList | (meter ? kMeterList : 0u), std::forward<Args>(args)...);
    for (int list = 0; list < kViewCount; ++list)
        if (lists & L(list))
            m_viewLists[list].push_back(control);
    return control;
}

// Fills in the device id and leaves the rest to the caller. Where the channel is -1, a channel
// number that is still needed travels in another slot: the object slot in Address(-1, c, 30), the
// last slot for the EQ thumbnails.
CParameterAddress CMirtaControlPanel::Address(int channel, int object, int parameter, int index, int sub) const
{
    return CParameterAddress(m_device->GetId(), channel, object, parameter, index, sub);
}

CButtonControl* CMirtaControlPanel::MakeTextButton(uint32_t lists, const CParameterAddress& address,
                                                   const char* caption, int width, int height, bool tabFace,
                                                   uint32_t colour, int textSize)
{
    // The tab picture is only the second, on-state picture. Without it both pictures are null and
    // the button is left with its colour and caption.
    const CImageResource* on =
        tabFace && Look().brandFace.Pick(m_device->GetModelCode()) ? GetSharedImage(kTabFace) : nullptr;
    auto* button = Make<CButtonControl>(lists, false, 0, 0, S(width), S(height), &address, nullptr, on, colour, 0u);
    button->SetText(caption);
    button->SetTextSize(textSize);
    return button;
}

// Returns an array slot, not a yes or no: 0 stands for a wide-selector brand and 1 for the rest.
// The locals named wide in the EQ and DEQ builders hold this slot, so a test like if (wide) would
// read the wrong way round.
int CMirtaControlPanel::SelectorFlagsIndex() const
{
    return IsInAnyBrandGroup(Look().wideSelectorBrands, m_device->GetModelCode()) ? 0 : 1;
}

void CMirtaControlPanel::BuildHeader()
{
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    m_c.identify = MakeTextButton(kEveryList, Address(-1, 0, 12), "ID", 60, 20, false, primary);
    struct STab {
        int view;
        const char* caption;
        int width;
    };
    // The slot in the tab array comes from ListOfView, not from the row's position. The view
    // number is also the parameter in the tab's address, so renumbering a view changes that
    // address too.
    const STab tabs[] = {{kMixerView, "Mixer", 60},         {kEqView, "EQ", 54},
                         {kDeqView, "DEQ", 54},             {kMatrixView, "Matrix", 54},
                         {kNetworkInView, "Network In", 72}, {kNetworkOutView, "Network Out", 72},
                         {kPresetsView, "Presets", 60},     {kSystemView, "System", 60},
                         {kMonitorView, "Monitor", 60},     {kInputsView, "Inputs", 60},
                         {kOutputsView, "Outputs", 60}};
    for (const STab& tab : tabs)
        m_c.tabs[ListOfView(tab.view)] =
            MakeTextButton(kEveryList, Address(-1, 0, tab.view), tab.caption, tab.width, 20, true, primary);
    const CParameterAddress status = Address(-1, 0, 23);
    m_c.statusText = Make<CTextControl>(kEveryList, false, &status, 0, 0, 0, kDisplayOnly, 0, 0, S(300), S(15));
    const CParameterAddress preset = Address(-1, 0, CMirtaDevice::kCurrentPresetParameter);
    m_c.presetText = Make<CTextControl>(kEveryList, false, &preset, 0, 0, 0, kDisplayOnly, 0, 0, S(300), S(15));
    m_c.routingWizard = MakeTextButton(L(kMix) | L(kIn) | L(kOut), Address(-1, 0, 22), "Routing Wizard", 100, 15,
                                       false, primary);
    m_c.globalEq = MakeTextButton(L(kEq), Address(-1, 0, 33), "Show Global EQ", 100, 15, true, primary);
}

// Channels below kInputs are inputs and the rest are outputs, whose limiter is found at c -
// kInputs. An output counts as existing whatever the model has, while an input is tested against
// the device's count.
void CMirtaControlPanel::BuildStrip(int c)
{
    const bool output = c >= kInputs;
    const bool exists = output || c < Inputs();
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    // An input the model lacks is only in the monitor list.
    const uint32_t sides = exists ? L(output ? kOut : kIn) | L(kMix) : 0u;
    // With four inputs, for instance, c = 2 gets the input, mixer and monitor bits, while c = 5
    // has sides 0 and gets the monitor bit alone.
    const uint32_t strip = sides | L(kMon);
    SStrip& s = m_c.strips[c];

    const CParameterAddress linked = Address(-1, c, 30);
    s.linkedNames =
        Make<CTextControl>(L(kEq) | L(kDeq), false, &linked, 0, 0, 0, 0x840004u, 0, 0, S(250), S(25));
    s.linkedNames->SetFontSize(11.0f);
    s.select = MakeTextButton(L(kEq) | L(kDeq), Address(-1, c, 9), "", 30, 20, true, primary);
    // Numbering starts again for the outputs: c = 0 is shown as 1, and so is c = 8. The 7 fits
    // outputs that begin at channel 8 and has to move if that start does.
    s.select->SetText(std::to_string(output ? c - 7 : c + 1));

    const CParameterAddress gain = Address(c, 0, 0);
    s.gainText = Make<CTextControl>(strip, false, &gain, kGainMin, kGainMax, 0, kEditable, 0, 0, S(52), S(15));
    const CImageResource* cap = GetSharedImage(output || !exists ? kFaderCapOutput : kFaderCapInput);
    // The fader takes its upper limit first, the reverse of the text field on the same address.
    // The cap can be null, in which case the fader gets width 0 and the picture is not read.
    s.fader = Make<CFaderControl>(strip, false, cap, &gain, 0u, kGainMax, kGainMin, 0, 0, cap ? cap->GetWidth() : 0,
                                  200);
    const CParameterAddress level = Address(c, 7, 0);
    // Filed under sides and not under strip, because the monitor view has its own meter on the
    // same level address. With strip, the monitor list would hold two meters for one channel.
    s.stripMeter = Make<CMeterControl>(sides, true, &level, 0u, kMeterRange, 0, 0, S(16), S(200));
    s.monitorMeter = Make<CMeterControl>(L(kMon), true, &level, 2u, kMeterRange, 0, 0, S(15), S(200));
    if (output) {
        SLimiter& l = m_c.limiters[c - kInputs];
        const CParameterAddress reduction = Address(c, 8, 0);
        l.stripMeter = Make<CGRMeterControl>(L(kOut) | L(kMix), true, &reduction, 0u, kReductionRange, 0, 0, S(16),
                                             S(30));
        l.monitorMeter =
            Make<CGRMeterControl>(L(kMon), true, &reduction, 1u, kReductionRange, 0, 0, S(15), S(200));
    }
    const CParameterAddress name = Address(-1, c, 21);
    s.name = Make<CTextControl>(strip, false, &name, 0, 1300000, 0, kEditable, 0, 0, S(60), S(15));
    s.name->SetFontSize(8.0f);
    s.name->SetTextColour(CColour(0xFF000000u));
    s.name->SetBackgroundColour(CColour(0xFFDDDDDDu));
    const CParameterAddress mute = Address(c, 0, 1);
    s.mute = Make<CButtonControl>(strip, false, 0, 0, S(52), S(15), &mute, GetSharedImage(kMuteOff),
                                  GetSharedImage(kMuteOn), 0xFF800000u, 0u);
    const CParameterAddress delay = Address(c, 2, 0);
    s.delay = Make<CTextControl>(strip, false, &delay, 0, 1300000, 0, kEditable, 0, 0, S(60), S(15));
    const CParameterAddress phase = Address(c, 0, 2);
    s.phase = Make<CButtonControl>(strip, false, 0, 0, S(52), S(15), &phase, GetSharedImage(kPhaseOff),
                                   GetSharedImage(kPhaseOn), 0xFFD0D000u, 0u);

    const int32_t fs = CDSPDevice::GetDefaultFullScaleLevel();
    if (!output) {
        SCompressor& k = m_c.compressors[c];
        const uint32_t lists = L(kIn) | L(kMix);
        const CParameterAddress comp = Address(c, 5, 0);
        // Shares parameter 0 with the threshold field below, so both follow one value. The limits
        // are given upper first and then lower, and the graph is filed as a meter, unlike the
        // fields.
        k.graph = Make<CCompGraphControl>(lists, true, 0, 0, S(52), S(52), &comp, 1, fs, fs - kDynamicsSpan,
                                          0xFFCCCCCCu, Look().compressorColour.Pick(m_device->GetModelCode()));
        auto text = [&](int parameter, int32_t lo, int32_t hi, uint32_t flags) {
            const CParameterAddress a = Address(c, 5, parameter);
            return Make<CTextControl>(lists, false, &a, lo, hi, 0, flags, 0, 0, S(52), S(15));
        };
        // The parameter number ties a field to its value, not the order of these lines: ratio is 1
        // although it is created after release, which is 3.
        k.threshold = text(0, fs - kDynamicsSpan, fs, kEditable);
        k.attack = text(2, 100, 100000, kEditable);
        k.release = text(3, 200, 720000, kEditable);
        k.ratio = text(1, 1, 16, kEditable);
        k.knee = text(4, 0, 1200, 0x14A3101u);
    } else {
        SLimiter& l = m_c.limiters[c - kInputs];
        const uint32_t lists = L(kOut) | L(kMix);
        const CParameterAddress automatic = Address(c, 4, 5);
        l.automatic = Make<CButtonControl>(lists, false, 0, 0, S(52), S(15), &automatic, GetSharedImage(kAutoOff),
                                           GetSharedImage(kAutoOn), 0u, 0u);
        auto text = [&](uint32_t views, int parameter, int32_t lo, int32_t hi) {
            const CParameterAddress a = Address(c, 4, parameter);
            return Make<CTextControl>(views, false, &a, lo, hi, 0, kEditable, 0, 0, S(52), S(15));
        };
        // The one limiter text that the monitor view shows as well. Its upper limit is asked for
        // per channel and takes the full channel number, not the limiter index.
        l.threshold = text(lists | L(kMon), 0, -3000, m_device->GetLimiterReference(static_cast<unsigned>(c)));
        l.attack = text(lists, 1, 100, 100000);
        l.multiplierA = text(lists, 2, 2, 32);
        l.knee = text(lists, 3, 200, 1200);
        l.multiplierB = text(lists, 4, 2, 32);
    }
    // The thumbnail is created without filters. BuildEqEditors adds them afterwards, for the input
    // slots and for the outputs the model has.
    const CParameterAddress thumb = Address(-1, 0, 2, 1, c);
    s.eqThumb = Make<CEQButtonControl>(strip, false, 0, 0, S(50), S(30), &thumb, nullptr, nullptr, 0xFF008000u,
                                       0x10001u);
    s.eqThumb->SetCurveColour(CColour(0xFFD0D0D0u));
}

// Band numbers run on past the parametric bands. On an input, index kInputBands is the high-pass
// filter; on an output, kOutputBands is the high-pass and the next one the low-pass. The same
// index must go to addBand, the type button and the text fields, or a control would edit one
// filter while the graph draws another.
void CMirtaControlPanel::BuildEqEditors()
{
    const int32_t model = m_device->GetModelCode();
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    const int wide = SelectorFlagsIndex();
    const SMirtaPanelLook& look = Look();

    // Has to run for a channel before addBand or linkGraphs touches it, since both use the graph
    // pointer set here.
    auto graphFor = [&](int c) {
        SEqEditor& e = m_c.eq[c];
        const CParameterAddress graph = Address(c, 3, 99);
        e.graph = Make<CPEQControl>(L(kEq), false, &graph, 0, 0, 0, 0, 0, S(300), S(200));
        e.graph->SetAccentColour(CColour(look.peqAccent.Pick(model)));
        e.graph->SetResponseColour(CColour(look.peqResponse.Pick(model)));
        e.graph->SetCurveColour(CColour(0xFFD0D0D0u));
        e.graph->SetSecondaryColour(CColour(static_cast<uint32_t>(GetSecondaryColour())));
        const CParameterAddress bypassAll = Address(c, -1, 34);
        e.bypassAll = Make<CButtonControl>(L(kEq), false, 0, 0, S(15), S(15), &bypassAll,
                                           GetSharedImage(kBypassOff), GetSharedImage(kBypassOn), 0u, 0u);
        e.forceFlat = MakeTextButton(L(kEq), Address(-1, 0, 35, c), "Force Flat", 60, 30, true, 0u, 7);
    };
    // The large graph and the strip's thumbnail receive the same filter object, so both draw from
    // one source. Bands are added in index order, with the crossover filters after the parametric
    // ones.
    auto addBand = [&](int c, int band) {
        const CFilterObj* filter = m_device->GetFilterObject(static_cast<unsigned>(c), static_cast<unsigned>(band));
        m_c.eq[c].graph->AddBand(filter);
        m_c.strips[c].eqThumb->AddBand(filter);
    };
    // Within object 3 the parameter picks the quantity: 1 is gain, 2 frequency, 3 q, 4 type and 5
    // bypass. The band goes into the index slot.
    auto text = [&](int c, int parameter, int band, int32_t lo, int32_t hi, uint32_t flags) {
        const CParameterAddress a = Address(c, 3, parameter, band);
        return Make<CTextControl>(L(kEq), false, &a, lo, hi, 0, flags, 0, 0, S(70), S(15));
    };
    auto bypass = [&](int c, int band, int off, int on) {
        const CParameterAddress a = Address(c, 3, 5, band);
        return Make<CButtonControl>(L(kEq), false, 0, 0, S(15), S(15), &a, GetSharedImage(off), GetSharedImage(on),
                                    0u, 0u);
    };
    auto type = [&](int c, int band) {
        const CParameterAddress a = Address(c, 3, 4, band);
        return Make<CEQTypeButtonControl>(L(kEq), false, 0, 0, S(30), S(30), &a, nullptr, nullptr, primary,
                                          look.bandTypeFlags[wide]);
    };
    auto xover = [&](int c, int band, uint32_t flags) {
        const CParameterAddress a = Address(c, 3, 4, band);
        return Make<CXoverTypeButtonControl>(L(kEq), false, 0, 0, S(30), S(30), &a, nullptr, nullptr, primary,
                                             flags);
    };
    // Visits ordered pairs, so links run both ways: first = 8 and count = 3 make six links, 8 to 9
    // and 10, 9 to 8 and 10, 10 to 8 and 9. A count of 0 or 1 makes none. The graphs in the range
    // must exist already, which is why the calls follow the building loops.
    auto linkGraphs = [&](int first, int count) {
        for (int c = first; c < first + count; ++c)
            for (int other = first; other < first + count; ++other)
                if (other != c)
                    m_c.eq[c].graph->AddLinkedControl(m_c.eq[other].graph);
    };

    // Every input slot has its editor; only the model's inputs are linked.
    for (int c = 0; c < kInputs; ++c) {
        graphFor(c);
        SEqEditor& e = m_c.eq[c];
        for (int b = 0; b < kInputBands; ++b) {
            SBand& band = e.bands[b];
            band.type = type(c, b);
            band.gain = text(c, 1, b, -3000, 1500, kEditable);
            band.frequency = text(c, 2, b, 2000, 2000000, kEditable);
            band.q = text(c, 3, b, 40, 12800, kEditable);
            band.bypass = bypass(c, b, kBypassOff, kBypassOn);
            addBand(c, b);
        }
        addBand(c, kInputBands);
        e.highPassType = xover(c, kInputBands, look.highPassFlags[wide]);
        e.highPassFrequency = text(c, 2, kInputBands, 1000, 2000000, kEditable);
        e.highPassBypass = bypass(c, kInputBands, kBypassOff, kBypassOn);
    }
    linkGraphs(0, Inputs());

    // Unlike the inputs, outputs beyond the model's count get no editor. Code that walks the whole
    // eq array therefore has to test graph before using it.
    for (int o = 0; o < Outputs(); ++o) {
        const int c = kInputs + o;
        graphFor(c);
        SEqEditor& e = m_c.eq[c];
        const CParameterAddress offset = Address(c, 13, 0);
        // Stored by output number o but addressed by channel number c, which is kInputs higher.
        m_c.offsetGain[o] =
            Make<CTextControl>(L(kEq), false, &offset, -3000, 1500, 0, kEditable, 0, 0, S(60), S(15));
        for (int b = 0; b < kOutputBands; ++b) {
            SBand& band = e.bands[b];
            band.type = type(c, b);
            band.gain = text(c, 1, b, -3000, 1500, 0x4A0101u);
            band.frequency = text(c, 2, b, 2000, 2000000, 0x24A0101u);
            band.q = text(c, 3, b, 40, 12800, kEditable);
            band.bypass = bypass(c, b, kSmallBypassOff, kSmallBypassOn);
            addBand(c, b);
        }
        addBand(c, kOutputBands);
        addBand(c, kOutputBands + 1);
        e.highPassType = xover(c, kOutputBands, look.highPassFlags[wide]);
        e.lowPassType = xover(c, kOutputBands + 1, look.lowPassFlags[wide]);
        e.highPassFrequency = text(c, 2, kOutputBands, 1000, 2000000, 0x24A0101u);
        e.lowPassFrequency = text(c, 2, kOutputBands + 1, 2000, 2000000, 0x24A0101u);
        e.lowPassBypass = bypass(c, kOutputBands + 1, kSmallBypassOff, kSmallBypassOn);
    }
    // Inputs and outputs are linked in two separate calls, so no input graph is tied to an output
    // graph.
    linkGraphs(kInputs, Outputs());
}

void CMirtaControlPanel::BuildDeqEditor()
{
    const int32_t model = m_device->GetModelCode();
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    const int wide = SelectorFlagsIndex();
    const int32_t fs = CDSPDevice::GetDefaultFullScaleLevel();
    const CParameterAddress graph = Address(0, 6, 5);
    m_c.deqGraph = Make<CDEQControl>(L(kDeq), true, 0, 0, S(300), S(200), &graph, 0, 0, 0);
    m_c.deqGraph->SetAccentColour(CColour(Look().deqAccent.Pick(model)));
    m_c.deqGraph->SetCurveColour(CColour(0xFFD0D0D0u));
    m_c.deqGraph->SetSecondaryColour(CColour(static_cast<uint32_t>(GetSecondaryColour())));
    // One set of band controls is created, addressed to channel 0 at this point, with the band
    // number in the index slot. The strip compressors use the same threshold span and time limits.
    for (int k = 0; k < kDeqBands; ++k) {
        SDeqBand& b = m_c.deq[k];
        auto text = [&](int parameter, int32_t lo, int32_t hi) {
            const CParameterAddress a = Address(0, 6, parameter, k);
            return Make<CTextControl>(L(kDeq), false, &a, lo, hi, 0, kEditable, 0, 0, S(70), S(15));
        };
        const CParameterAddress type = Address(0, 6, 4, k);
        b.type = Make<CEQTypeButtonControl>(L(kDeq), false, 0, 0, S(30), S(30), &type, nullptr, nullptr, primary,
                                            Look().deqTypeFlags[wide]);
        b.maxEffect = text(1, 600, 1800);
        b.frequency = text(2, 2000, 2000000);
        b.q = text(3, 40, 12800);
        const CParameterAddress enable = Address(0, 6, 11, k);
        b.enable = Make<CButtonControl>(L(kDeq), false, 0, 0, S(15), S(15), &enable, GetSharedImage(kBypassOff),
                                        GetSharedImage(kBypassOn), 0u, 0u);
        b.threshold = text(5, fs - kDynamicsSpan, fs);
        b.attack = text(7, 100, 100000);
        b.release = text(8, 200, 720000);
        // The ratio starts at 2 here, while the compressor field in BuildStrip goes down to 1.
        b.ratio = text(6, 2, 16);
        const CParameterAddress dynamics = Address(0, 6, 0, k);
        // Filed as an ordinary control, whereas the large DEQ graph above is also in the meter
        // list.
        b.dynamics = Make<CCompGraphControl>(L(kDeq), false, 0, 0, S(52), S(52), &dynamics, 1, fs,
                                             fs - kDynamicsSpan, 0xFFCCCCCCu, Look().compressorColour.Pick(model));
        const CParameterAddress mode = Address(0, 6, 10, k);
        b.mode = Make<CComboBoxControl>(L(kDeq), false, 0, 0, S(70), S(15), &mode, primary, 0);
        // The item values are separate bits and not positions, so the third item carries 4, not 3.
        b.mode->AddItem("Boost Above", 1);
        b.mode->AddItem("Cut Above", 2);
        b.mode->AddItem("Boost Below", 4);
        b.mode->AddItem("Cut Below", 8);
    }
}

void CMirtaControlPanel::BuildMatrices()
{
    const int32_t id = m_device->GetId();
    // The channel slot names the output, the last slot the input, and the index slot holds this
    // device's id. Input 2 to output 3 in the local matrix becomes channel kInputs + 3, object 1,
    // sub 2. The object number is what keeps the local and network grids apart; the knob and the
    // text share one address.
    auto crossPoint = [&](int list, int object, int input, int output) {
        SCrossPoint x;
        const CParameterAddress a = Address(kInputs + output, object, 0, id, input);
        x.knob = Make<CKnobControl>(L(list), false, GetSharedImage(kKnobFace), &a, 0u, kMatrixMin, 0, 0, 0, S(34),
                                    S(34));
        x.knob->SetArcWidth(6);
        x.knob->SetColour(CColour(kMatrixKnobColour));
        x.text = Make<CTextControl>(L(list), false, &a, kMatrixMin, 0, 0, kEditable, 0, 0, S(52), S(15));
        return x;
    };
    // Cells outside the model's inputs and outputs are not created here, so code that walks this
    // matrix has to keep to the same counts.
    for (int i = 0; i < Inputs(); ++i)
        for (int o = 0; o < Outputs(); ++o)
            m_c.matrix[i][o] = crossPoint(kMtx, 1, i, o);
    // The network grid is whole on every model.
    for (int i = 0; i < kNetworkChannels; ++i)
        for (int o = 0; o < kOutputs; ++o)
            m_c.network[i][o] = crossPoint(kNin, MirtaObject::kNetworkMatrix, i, o);
}

void CMirtaControlPanel::BuildNetworkOutputs()
{
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    // Rows are created from the last to the first, so the highest row comes first in the view
    // list. Turning the loop round would reverse that order without changing which row has which
    // address.
    for (int n = kNetworkChannels - 1; n >= 0; --n) {
        SNetworkOutput& row = m_c.networkOutputs[n];
        // The source codes are single bits and go into the index slot, with the row in the last
        // slot. The channel box below carries the row in its index slot instead.
        const int codes[] = {1, 2, 4};
        for (int k = 0; k < 3; ++k) {
            const CParameterAddress a = Address(-1, 0, 41, codes[k], n);
            row.sources[k] = Make<CCheckBoxControl>(L(kNout), false, std::string(), &a, 0x440000u, 0, 0, S(15), S(15));
        }
        const CParameterAddress channel = Address(-1, 0, 40, n);
        row.channel = Make<CComboBoxControl>(L(kNout), false, 0, 0, S(50), S(15), &channel, primary, 0);
        // Captions count from 1 and values from 0, so the item shown as 8 carries 7.
        for (int v = 0; v < 8; ++v)
            row.channel->AddItem(std::to_string(v + 1), v);
    }
}

void CMirtaControlPanel::BuildLogoAndName()
{
    const CParameterAddress none = Address(0, 0, 0);
    const int logo = static_cast<int>(Look().logoImage.Pick(m_device->GetModelCode()));
    // A quarter of the reference picture, with integer division: a width of 203 would give 50.
    m_c.logo = Make<CImageControl>(kEveryList, false, 0, 0, SharedImageWidth(kLogoSizeReference) / 4,
                                   SharedImageHeight(kLogoSizeReference) / 4, &none, GetSharedImage(logo), 0);
    const CParameterAddress name = Address(-1, 0, 10);
    m_c.deviceName = Make<CTextControl>(kEveryList, false, &name, 0, 0, 0, 0x440000u, 0, 0, S(500), S(25));
    m_c.deviceName->SetFontSize(14.0f);
    m_c.deviceName->SetReserved(49);
}

void CMirtaControlPanel::BuildSystem()
{
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    const uint32_t sys = L(kSys);
    m_c.system.upgradeFirmware =
        MakeTextButton(sys, Address(-1, 0, 11), "Upgrade Firmware", 120, 15, false, primary);
    m_c.system.lock = MakeTextButton(sys, Address(-1, 0, 32), "", 120, 15, false, primary);
    // Runs backwards like the network rows, so the last GPIO comes first in the view list.
    for (int n = kGpios - 1; n >= 0; --n) {
        SGpio& gpio = m_c.gpio[n];
        const CParameterAddress function = Address(-1, 0, 36, n);
        gpio.function = Make<CComboBoxControl>(sys, false, 0, 0, S(190), S(15), &function, primary, 0);
        gpio.function->AddItem("Disabled", 0);
        // Only the first GPIO offers the fire alarm functions. The values do not move when items
        // are left out: on the others, Preset Recall is the second item but still carries 3, so a
        // selection must be read by value and not by position.
        if (n == 0) {
            gpio.function->AddItem("Fire Alarm Mute Contact Closed", 1);
            gpio.function->AddItem("Fire Alarm Mute Contact Open", 2);
        }
        gpio.function->AddItem("Preset Recall Contact Closed", 3);
        const CParameterAddress preset = Address(-1, 0, 42, n);
        gpio.preset = Make<CComboBoxControl>(sys, false, 0, 0, S(50), S(15), &preset, primary, 0);
        // Shown as 1 to 10 and carried as 0 to 9.
        for (int v = 0; v < 10; ++v)
            gpio.preset->AddItem(std::to_string(v + 1), v);
    }
    const CParameterAddress failover = Address(-1, 0, 38);
    m_c.failover = Make<CCheckBoxControl>(sys, false, std::string("Dante Input Failover to Analogue"), &failover,
                                          0x440000u, 0, 0, S(300), S(15));
}

void CMirtaControlPanel::BuildPresets()
{
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    const uint32_t pre = L(kPre);
    SStripPanelPresets& p = m_c.presets;
    p.store = MakeTextButton(pre, Address(-1, 0, 13), "Store", 60, 20, false, primary);
    p.recall = MakeTextButton(pre, Address(-1, 0, 14), "Recall", 60, 20, false, primary);
    p.deletePreset = MakeTextButton(pre, Address(-1, 0, 15), "Delete", 60, 20, false, primary);
    p.rename = MakeTextButton(pre, Address(-1, 0, 16), "Rename", 60, 20, false, primary);
    const CParameterAddress list = Address(-1, 0, 18);
    m_c.presetList = Make<CSelvaPresetControl>(pre, false, &list, kPresetSlots, 0, 0, 0, S(300), S(250));
    m_c.presetList->SetSelectionColour(GetPrimaryColour());
    // The same control is kept under two names, so replacing the preset list means updating both
    // pointers.
    p.presetList = m_c.presetList;
    // The picture sets the button's size and serves both states. The disk and the folder each
    // appear twice, so only the command tells the buttons apart: 25 and 28 for the disk, 24 and 29
    // for the folder.
    auto fileButton = [&](int command, int image) {
        const CParameterAddress a = Address(-1, 0, command);
        const CImageResource* picture = GetSharedImage(image);
        return Make<CButtonControl>(pre, false, 0, 0, S(SharedImageWidth(image)), S(SharedImageHeight(image)), &a,
                                    picture, picture, primary, 0u);
    };
    p.savePresetFile = fileButton(25, kDisk);
    p.openPresetFile = fileButton(24, kFolder);
    p.reset = MakeTextButton(pre, Address(-1, 0, 26), "Reset Current Settings to Default", 200, 30, false, primary);
    p.openLibrary = fileButton(29, kFolder);
    p.saveLibrary = fileButton(28, kDisk);
}

// --- Hooks ---------------------------------------------------------------------

void CMirtaControlPanel::ApplySampleRate(uint32_t sampleRate)
{
    // Output slots beyond the model's count have no graph, hence the test.
    for (int c = 0; c < kChannels; ++c)
        if (m_c.eq[c].graph)
            m_c.eq[c].graph->SetSampleRate(static_cast<int>(sampleRate));
    // BuildEqEditors made both crossover buttons for exactly these outputs, so no null test is
    // needed while the loop keeps to this count. The inputs' high-pass buttons do not get the 48
    // dB types here.
    for (int o = 0; o < Outputs(); ++o) {
        m_c.eq[kInputs + o].highPassType->Add48dBTypes(true);
        m_c.eq[kInputs + o].lowPassType->Add48dBTypes(true);
    }
    // Lays the panel out again at its current size; max keeps a negative width or height out of
    // the rectangle.
    OnSize(CRectangle(0, 0, std::max(m_visibleSize.width, 0), std::max(m_visibleSize.height, 0)));
}

void CMirtaControlPanel::Relayout()
{
    OnSize(CRectangle(0, 0, std::max(m_visibleSize.width, 0), std::max(m_visibleSize.height, 0)));
}

void CMirtaControlPanel::SetShowGlobalEq(bool show)
{
    for (SEqEditor& editor : m_c.eq)
        if (editor.graph)
            editor.graph->SetShowGlobalEQ(show);
}

void CMirtaControlPanel::BeginPresetRename()
{
    if (m_c.presetList)
        m_c.presetList->BeginRename();
}

void CMirtaControlPanel::InvalidateStrips()
{
    InvalidateEqGraphs();
    InvalidateDeqGraph();
}

// --- The look --------------------------------------------------------------------

int32_t CMirtaControlPanel::GetPrimaryColour()
{
    // The colour is returned as a signed number, so an opaque one is negative: 0xFF009CBE becomes
    // -16737090. The Build methods cast it back to unsigned, which restores the same bits.
    return static_cast<int32_t>(Look().primaryColour.Pick(m_device->GetModelCode()));
}

int32_t CMirtaControlPanel::GetSecondaryColour()
{
    const uint32_t secondary = Look().secondaryColour.Pick(m_device->GetModelCode());
    return secondary ? static_cast<int32_t>(secondary) : GetPrimaryColour();
}

int32_t CMirtaControlPanel::GetAccentColour()
{
    // Comes from a function outside the look table, so editing the table does not change this
    // colour.
    return static_cast<int32_t>(BrandAccentColour(m_device->GetModelCode()));
}

std::string CMirtaControlPanel::GetPanelName()
{
    // The prefixes already end in " - ", so the name is joined without a separator: a 501 named
    // Hall gives "Vell Matrix 501 - Hall".
    return FindModelText(Look().captionPrefixes, m_device->GetModelCode()) + m_device->GetName();
}

// --- Right click -------------------------------------------------------------------

int CMirtaControlPanel::ChannelAtPoint(const CPointValue& p)
{
    // The columns are worked out from the panel size and not read from the controls. The margins,
    // gaps and top edge must therefore match those used by the layout, or a click would pick the
    // wrong channel.
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;
    const int m = S(6);
    const int s = S(3);
    const int g = S(8);
    const int top = S(70);
    if (p.y > H - m)
        return -1;
    // Signed, and 0 for a panel narrower than its margins; a model without
    // channels has no columns.
    auto width = [&](int gap, int n) { return n > 0 ? std::max(W - 2 * m - gap, 0) / n : 0; };
    // Each column gives up s on both sides, so the space between two belongs to neither. Unscaled,
    // with a width of 840 and eight inputs, w is 828 / 8 = 103: channel 0 covers x from 9 to 106
    // and channel 1 from 112 to 209, and x = 108 finds nothing.
    auto column = [&](int x0, int w, int c) { return p.x >= x0 + c * w + s && p.x <= x0 + (c + 1) * w - s; };
    switch (m_view) {
    case kInputsView:
    case kOutputsView: {
        const int n = m_view == kInputsView ? Inputs() : Outputs();
        const int w = width(0, n);
        if (p.y < top || w == 0)
            return -1;
        for (int c = 0; c < n; ++c)
            if (column(m, w, c))
                return m_view == kInputsView ? c : kInputs + c;
        return -1;
    }
    case kMixerView: {
        const int n = Inputs() + Outputs();
        // The gap between inputs and outputs is taken off before dividing, and output columns are
        // then shifted right by it. Unscaled, 840 wide with four inputs and eight outputs, w is
        // 820 / 12 = 68 and column 4 covers x from 289 to 351. It returns kInputs and not 4,
        // because channel numbers also count input slots the model lacks.
        const int w = width(g, n);
        if (p.y < top || w == 0)
            return -1;
        for (int c = 0; c < n; ++c) {
            if (c < Inputs() ? column(m, w, c) : column(m + g, w, c))
                return c < Inputs() ? c : kInputs + (c - Inputs());
        }
        return -1;
    }
    case kEqView:
    case kDeqView: {
        // Only a channel the model has opens its menu.
        if (m_selected < 0 || m_selected >= kChannels || (m_selected < kInputs && m_selected >= Inputs()) ||
            m_selected >= kInputs + Outputs())
            return -1;
        // The two graphs have different classes, so the casts give the conditional one common
        // pointer type.
        const CBaseControl* graph = m_view == kDeqView ? static_cast<CBaseControl*>(m_c.deqGraph)
                                    : m_selected >= 0 && m_selected < kChannels
                                        ? static_cast<CBaseControl*>(m_c.eq[m_selected].graph)
                                        : nullptr;
        // Only the graph's top edge is used. A click beside or below the graph counts too, as long
        // as it stays inside the panel's margins.
        if (!graph || p.x < m || p.x > W - s || p.y < graph->GetBoundingRect().top)
            return -1;
        return m_selected;
    }
    default:
        return -1;
    }
}

void CMirtaControlPanel::OnMouseEvent(int code, const CPointValue& point, unsigned keyFlags,
                                      std::vector<CRectangle>& rects, int notches)
{
    // The base class goes first for every code, so the controls have had the event before the menu
    // can open.
    CBaseControlPanel::OnMouseEvent(code, point, keyFlags, rects, notches);
    if (code != MouseRightDown)
        return;
    const int channel = ChannelAtPoint(point);
    // Without a callback set, a right click on a channel does nothing more. The point is passed on
    // in the coordinates it arrived in.
    if (channel >= 0 && m_channelMenu)
        m_channelMenu(channel, point.x, point.y);
}
