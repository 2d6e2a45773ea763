/*
 * Builds the controls of the 4x8 processor's panel once, in the constructor, and files each under
 * the views that show it. The controls are created at position 0,0 with scaled sizes and tied to
 * parameter addresses on the device. The look table and the model code together choose colours,
 * pictures and selector flags. The order of building matters: the shared pictures are acquired
 * first, the strips come before the EQ editors that add bands to their thumbnails, and the first
 * view is set when the lists are full. Later calls pass on a new sample rate or invalidate the
 * graphs.
 */
#include "devices/proc4x8/Processor4x8Panel.h"

#include <algorithm>
#include <map>
#include <memory>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/GEQControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/LoadProgressControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/SelvaPresetControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/ImageResource.h"
#include "core/system/Core.h"
#include "devices/proc4x8/Processor4x8Device.h"

namespace {

// One bit for each of views 0 to 6; a further view needs a further bit here, or the controls
// common to all views would be missing from it.
constexpr uint32_t kAllViews = 0x7F;

// Which of the look's {brand, other} selector flag words the model takes.
int SelectorFlagsIndex(const SProcessor4x8PanelLook& look, int32_t model)
{
    return IsInAnyBrandGroup(look.wideSelectorBrands, model) ? 0 : 1;
}
constexpr uint32_t V(int view)
{
    // Turns a view number into its mask bit, so masks can be joined with |: V(1) | V(2) | V(3) is
    // 2 + 4 + 8 = 14.
    return 1u << view;
}

constexpr uint32_t kEditable = 0x4A3101;
constexpr uint32_t kDisplayOnly = 0x440004;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int32_t kGainMin = -3000;
constexpr int32_t kGainMax = 1500;
constexpr int32_t kMatrixMin = -4500;
constexpr int32_t kMeterRange = 3000;
constexpr int32_t kReductionRange = 1000;
// How far the dynamics range reaches below full scale. The compressor and DEQ thresholds and their
// graphs run from full scale - 5200 up to full scale, so the range moves with the level the device
// reports.
constexpr int32_t kDynamicsSpan = 5200;

// Keys for GetSharedImage and the picture-size helpers. Where there is an off and on pair, the off
// picture is passed to the button first and also sets its size in places, so the two should be
// equally large.
constexpr int kFaderCapInput = 4022;
constexpr int kFaderCapOutput = 4029;
constexpr int kFaderCapSmall = 4099;
constexpr int kMuteOff = 4024, kMuteOn = 4023;
constexpr int kPhaseOff = 4059, kPhaseOn = 4058;
constexpr int kLedOff = 4078, kLedOn = 4077;
constexpr int kAutoOff = 4061, kAutoOn = 4060;
constexpr int kBypassOff = 4044, kBypassOn = 4043;
constexpr int kSmallBypassOff = 4101, kSmallBypassOn = 4100;
constexpr int kKnobFace = 4045;
constexpr int kBrandFace = 4062;
constexpr int kFolder = 4063, kDisk = 4064;
constexpr int kFirLit = 4119;
constexpr int kLogoSizeReference = 4030;

int S(int n)
{
    return ScaleForDpi(n);
}

} // namespace

CSharedImageSet& CProcessor4x8Panel::SharedImages(const SProcessor4x8PanelLook& look)
{
    // Looks are tables that live as long as the program.
    static std::map<const SProcessor4x8PanelLook*, std::unique_ptr<CSharedImageSet>> sets;
    // Keyed by the look's address, so panels with the same look share one set of pictures. The
    // first request inserts an empty entry and fills it through the reference. Entries are never
    // erased here and a map does not move them, so the reference a panel keeps stays valid while
    // the program runs. There is no lock, so panels have to be created on one thread.
    std::unique_ptr<CSharedImageSet>& set = sets[&look];
    if (!set)
        set = std::make_unique<CSharedImageSet>(look.sharedImages);
    return *set;
}

CProcessor4x8Panel::CProcessor4x8Panel(CProcessor4x8Device* device, CCore* core, const SProcessor4x8PanelLook& look)
    : CBaseControlPanel(core), m_device(device), m_look(look), m_images(SharedImages(look)),
      m_font(8.0f, CColour(kWhite))
{
    // The builders index the fixed arrays of strips, editors and cross-points with these counts,
    // so a device that reports more channels than the panel has room for is cut down, and a
    // negative count becomes none.
    m_inputs = std::clamp(device->GetNumInputs(), 0, kMaxInputs);
    m_outputs = std::clamp(device->GetNumOutputs(), 0, kMaxOutputs);
    // Must precede the builders, which fetch pictures and their sizes from the set.
    m_images.Acquire();

    BuildGlobalControls();
    // Strips come before the EQ editors because BuildEqEditors adds each filter to the thumbnail
    // that BuildStrip made for the channel.
    for (int c = 0; c < Channels(); ++c)
        BuildStrip(c);
    BuildEqEditors();
    BuildDeqEditor();
    BuildGeqEditor();
    BuildLogoAndName();
    BuildSystemAndPresets();

    m_contentSize.SetSize(S(840), S(700));
    m_visibleSize = m_contentSize;
    m_preferredSize = m_contentSize;
    // Comes after the builders, when the per-view lists hold their controls. The tab order is
    // built for the same view.
    SetView(kStripView);
    BuildTabOrder(kStripView);
}

CProcessor4x8Panel::~CProcessor4x8Panel()
{
    // Pairs with the Acquire in the constructor. The set itself stays in the map for the next
    // panel with this look.
    m_images.Release();
}

template <class T, class... Args>
T* CProcessor4x8Panel::Make(uint32_t views, bool meter, Args&&... args)
{
    // The control goes into the list of all controls and, if asked, into the meter list. The same
    // pointer is then added to the list of each view in the mask, so one control can serve several
    // views: a strip's fader is in the strip and the monitor view.
    T* control = AddControl<T>(kAllList | (meter ? kMeterList : 0u), std::forward<Args>(args)...);
    for (int v = 0; v < kViewCount; ++v)
        if (views & V(v))
            m_viewLists[v].push_back(control);
    return control;
}

CParameterAddress CProcessor4x8Panel::Address(int channel, int object, int parameter, int band, int sub) const
{
    // Adds the device's id to the rest. Panel commands use channel -1 with the command number as
    // the parameter; where such a command concerns one channel, that channel travels in object,
    // band or sub instead.
    return CParameterAddress(m_device->GetId(), channel, object, parameter, band, sub);
}

CButtonControl* CProcessor4x8Panel::MakeTextButton(uint32_t views, int command, int band, const char* caption,
                                                   int textSize, int width, int height, bool brandFace,
                                                   uint32_t colour)
{
    const CParameterAddress address = Address(-1, 0, command, band, 0);
    // The brand picture is used when the caller asks for it and the look has one for this model.
    // Otherwise no picture is passed and the button has just its caption and colour.
    const CImageResource* on =
        brandFace && m_look.brandFace.Pick(m_device->GetModelCode()) ? GetSharedImage(kBrandFace) : nullptr;
    auto* button = Make<CButtonControl>(views, false, 0, 0, S(width), S(height), &address, nullptr, on, colour, 0u);
    button->SetText(caption);
    button->SetTextSize(textSize);
    return button;
}

void CProcessor4x8Panel::BuildGlobalControls()
{
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    // The command number becomes the button's parameter. Commands 1 to 6 are also the numbers of
    // the views they open, such as 4 for presets and 5 for the system view in the device's frame
    // handlers, so they cannot be renumbered on their own.
    m_c.identify = MakeTextButton(kAllViews, 12, 0, "ID", 9, 50, 20, false, primary);
    m_c.eqView = MakeTextButton(kAllViews, 1, 0, "EQ", 9, 50, 20, true, primary);
    m_c.deqView = MakeTextButton(kAllViews, 2, 0, "DEQ", 9, 50, 20, true, primary);
    m_c.geqView = MakeTextButton(kAllViews, 3, 0, "GEQ", 9, 50, 20, true, primary);
    m_c.presetsView = MakeTextButton(kAllViews, 4, 0, "Presets", 9, 50, 20, true, primary);
    m_c.systemView = MakeTextButton(kAllViews, 5, 0, "System", 9, 50, 20, true, primary);
    m_c.monitorView = MakeTextButton(kAllViews, 6, 0, "Monitor", 9, 50, 20, true, primary);
    const CParameterAddress routingMode = Address(-1, 0, 23);
    m_c.routingModeText =
        Make<CTextControl>(kAllViews, false, &routingMode, 0, 0, 0, kDisplayOnly, 0, 0, S(300), S(15));
    const CParameterAddress preset = Address(-1, 0, 31);
    m_c.presetText = Make<CTextControl>(kAllViews, false, &preset, 0, 0, 0, kDisplayOnly, 0, 0, S(300), S(15));
    m_c.routing = MakeTextButton(kAllViews, 9, 0, "Routing", 9, 50, 20, true, primary);
    m_c.limiters = MakeTextButton(kAllViews, 10, 0, "Limiters", 9, 50, 20, true, primary);
    m_c.routingWizard = MakeTextButton(V(kStripView), 22, 0, "Routing Wizard", 8, 100, 15, false, primary);
    const CParameterAddress progress = Address(-1, 0, 38);
    m_c.loadProgress = Make<CLoadProgressControl>(kAllViews, false, 0, 0, S(60), S(25), &progress, primary, 0);
    m_c.loadProgress->SetText("Load Progress");
    m_c.loadProgress->SetTextSize(8);
    m_c.globalEq = MakeTextButton(V(kEqView), 33, 0, "Show Global EQ", 8, 100, 15, true, primary);
    m_c.firConfig = MakeTextButton(V(kEqView), 37, 0, "FIR Config", 8, 60, 20, true, primary);
    const int bypassHeight = SharedImageHeight(kBypassOff);
    // The button was made 20 high; it is resized to the height of the bypass picture so that it
    // matches the bypass buttons of the same view.
    m_c.firConfig->SetRect(0, 0, S(60), S(bypassHeight));
}

void CProcessor4x8Panel::BuildStrip(int c)
{
    const bool input = c < Inputs();
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    SStrip& s = m_c.strips[c];

    const CParameterAddress linked = Address(-1, c, 30);
    s.linkedNames =
        Make<CTextControl>(V(1) | V(2) | V(3), false, &linked, 0, 0, 0, 0x840004u, 0, 0, S(250), S(25));
    s.linkedNames->SetFontSize(11.0f);
    // Channels run through the inputs first and then the outputs. With four inputs, channel 2 is
    // captioned "C" and channel 4, the first output, "1".
    const std::string caption =
        input ? std::string(1, static_cast<char>('A' + c)) : std::to_string(c - Inputs() + 1);
    s.select = MakeTextButton(V(1) | V(2) | V(3), 7, 0, "", 9, 30, 20, true, primary);
    // MakeTextButton addresses object 0, which would make the select buttons of all strips alike.
    // The new address puts the channel in the object.
    s.select->SetAddress(Address(-1, c, 7));
    s.select->SetText(caption);

    const uint32_t strip = V(kStripView) | V(kMonitorView);
    const CParameterAddress gain = Address(c, 0, 0);
    s.gainText = Make<CTextControl>(strip, false, &gain, kGainMin, kGainMax, 0, kEditable, 0, 0, S(52), S(15));
    const CImageResource* cap = GetSharedImage(input ? kFaderCapInput : kFaderCapOutput);
    // The picture may be missing, in which case the fader gets width 0 and its pointer is not
    // followed.
    s.fader = Make<CFaderControl>(strip, false, cap, &gain, 0u, kGainMax, kGainMin, 0, 0,
                                  S(cap ? cap->GetWidth() : 0), S(200));
    const CParameterAddress level = Address(c, 7, 0);
    // Both meters show the same level address. There is one for each view because they differ in
    // width and style, while most of the strip's other controls can be shared between the two
    // views.
    s.stripMeter = Make<CMeterControl>(V(kStripView), true, &level, 0u, kMeterRange, 0, 0, S(12), S(200));
    s.monitorMeter = Make<CMeterControl>(V(kMonitorView), true, &level, 2u, kMeterRange, 0, 0, S(15), S(200));
    if (!input) {
        // The limiter array counts from the first output, so the number of inputs is taken off the
        // channel.
        SLimiter& l = m_c.limiters8[c - Inputs()];
        const CParameterAddress reduction = Address(c, 8, 0);
        l.stripMeter =
            Make<CGRMeterControl>(V(kStripView), true, &reduction, 0u, kReductionRange, 0, 0, S(12), S(30));
        l.monitorMeter =
            Make<CGRMeterControl>(V(kMonitorView), true, &reduction, 1u, kReductionRange, 0, 0, S(15), S(200));
    }
    const CParameterAddress name = Address(-1, c, 21);
    s.name = Make<CTextControl>(strip, false, &name, 0, 1300000, 0, kEditable, 0, 0, S(60), S(15));
    s.name->SetBackgroundColour(CColour(0xFFDDDDDDu));
    s.name->SetTextColour(CColour(0xFF000000u));
    s.name->SetFontSize(8.0f);
    const CParameterAddress mute = Address(c, 0, 1);
    s.mute = Make<CButtonControl>(strip, false, 0, 0, S(52), S(15), &mute, GetSharedImage(kMuteOff),
                                  GetSharedImage(kMuteOn), 0xFF800000u, 0u);
    const CParameterAddress delay = Address(c, 2, 0);
    s.delay = Make<CTextControl>(strip, false, &delay, 0, 1300000, 0, kEditable, 0, 0, S(60), S(15));
    const CParameterAddress phase = Address(c, 0, 2);
    s.phase = Make<CButtonControl>(strip, false, 0, 0, S(52), S(15), &phase, GetSharedImage(kPhaseOff),
                                   GetSharedImage(kPhaseOn), 0xFFD0D000u, 0u);

    const int32_t fs = m_device->GetFullScaleLevel();
    if (input) {
        SCompressor& k = m_c.compressors[c];
        const CParameterAddress comp = Address(c, 5, 0);
        // Entered as a meter as well, unlike the DEQ's dynamics graphs, which share the control
        // class but stay out of the meter list.
        k.graph = Make<CCompGraphControl>(V(kStripView), true, 0, 0, S(52), S(52), &comp, 1, fs, fs - kDynamicsSpan,
                                          0xFFCCCCCCu, m_look.compressorColour.Pick(m_device->GetModelCode()));
        auto text = [&](int parameter, int32_t lo, int32_t hi, uint32_t flags) {
            const CParameterAddress a = Address(c, 5, parameter);
            return Make<CTextControl>(V(kStripView), false, &a, lo, hi, 0, flags, 0, 0, S(52), S(15));
        };
        k.threshold = text(0, fs - kDynamicsSpan, fs, kEditable);
        k.attack = text(2, 100, 100000, kEditable);
        k.release = text(3, 200, 720000, kEditable);
        k.ratio = text(1, 1, 16, kEditable);
        k.knee = text(4, 0, 1200, 0x14A3101u);
        for (int o = 0; o < Outputs(); ++o) {
            SCrossPoint& x = m_c.matrix[c][o];
            const int k8 = Inputs() + o;
            // A cross-point belongs to the output's channel and carries the input in the last
            // field: with four inputs, input 1 into output 2 is channel 6 with sub 1. The matrix
            // is built on the inputs' pass alone, so each cross-point is made once. Knob and text
            // share the address and so stand for the same value.
            const CParameterAddress cross = Address(k8, 1, 0, 0, c);
            x.knob = Make<CKnobControl>(V(kStripView), false, GetSharedImage(kKnobFace), &cross, 0u, kMatrixMin, 0, 0,
                                        0, S(34), S(34));
            x.knob->SetArcWidth(6);
            x.text =
                Make<CTextControl>(V(kStripView), false, &cross, kMatrixMin, 0, 0, kEditable, 0, 0, S(52), S(15));
            const CParameterAddress route = Address(k8, 1, 1, 0, c);
            x.route = Make<CButtonControl>(V(kStripView), false, 0, 0, S(SharedImageWidth(kLedOff)),
                                           S(SharedImageHeight(kLedOff)), &route, GetSharedImage(kLedOff),
                                           GetSharedImage(kLedOn), 0u, 12u);
        }
    } else {
        SLimiter& l = m_c.limiters8[c - Inputs()];
        const CParameterAddress automatic = Address(c, 4, 5);
        l.automatic = Make<CButtonControl>(V(kStripView), false, 0, 0, S(50), S(20), &automatic,
                                           GetSharedImage(kAutoOff), GetSharedImage(kAutoOn), 0u, 0u);
        auto text = [&](uint32_t views, int parameter, int32_t lo, int32_t hi) {
            const CParameterAddress a = Address(c, 4, parameter);
            return Make<CTextControl>(views, false, &a, lo, hi, 0, kEditable, 0, 0, S(52), S(15));
        };
        // The threshold is shown in the monitor view too; the limiter's other settings appear in
        // the strip view alone.
        l.threshold = text(strip, 0, -3000, CDSPDevice::GetDefaultFullScaleLevel());
        l.attack = text(V(kStripView), 1, 100, 100000);
        l.multiplierA = text(V(kStripView), 2, 2, 32);
        l.knee = text(V(kStripView), 3, 200, 1200);
        l.multiplierB = text(V(kStripView), 4, 2, 32);
    }
    const CParameterAddress thumb = Address(-1, 0, 1, 1, c);
    // Uses command 1, as the EQ button does, with band 1 to tell the two apart and the channel in
    // the last field. Its curve has no filters until BuildEqEditors adds them.
    s.eqThumb = Make<CEQButtonControl>(strip, false, 0, 0, S(50), S(30), &thumb, nullptr, nullptr, 0xFF008000u,
                                       0x10001u);
    s.eqThumb->SetCurveColour(CColour(0xFFD0D0D0u));
}

void CProcessor4x8Panel::BuildEqEditors()
{
    const int32_t model = m_device->GetModelCode();
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    const int wide = SelectorFlagsIndex(m_look, model);
    const uint32_t eq = V(kEqView);
    // Filters are handed to the graphs and thumbnails as pointers into these settings and not as
    // copies, so the settings object must stay where it is while the panel exists.
    CSelvaSettings& settings = m_device->GetCurrentSettings();

    auto graphFor = [&](int c) {
        SEqEditor& e = m_c.eq[c];
        const CParameterAddress graph = Address(c, 3, 99);
        e.graph = Make<CPEQControl>(eq, false, &graph, 0, 0, 0, 0, 0, S(300), S(200));
        e.graph->SetAccentColour(CColour(m_look.graphAccent.Pick(model)));
        e.graph->SetResponseColour(CColour(m_look.peqResponse.Pick(model)));
        e.graph->SetCurveColour(CColour(0xFFD0D0D0u));
        e.graph->SetSecondaryColour(CColour(static_cast<uint32_t>(GetSecondaryColour())));
        const CParameterAddress bypassAll = Address(c, -1, 34);
        e.bypassAll = Make<CButtonControl>(eq, false, 0, 0, S(50), S(20), &bypassAll, GetSharedImage(kBypassOff),
                                           GetSharedImage(kBypassOn), 0u, 0u);
        // As a command this has channel -1, so the band field tells which channel is to be made
        // flat.
        e.forceFlat = MakeTextButton(eq, 36, c, "Force Flat", 7, 50, 20, true, 0u);
    };
    // Gives graph and thumbnail the same filter in the same order, so band numbers agree between
    // them. The calls below add the parametric bands first, then the high-pass and, for outputs,
    // the low-pass; changing that order would shift the numbers.
    auto addBand = [&](int c, const CFilterObj* filter) {
        m_c.eq[c].graph->AddBand(filter);
        m_c.strips[c].eqThumb->AddBand(filter);
    };
    auto text = [&](int c, int parameter, int band, int32_t lo, int32_t hi, uint32_t flags) {
        const CParameterAddress a = Address(c, 3, parameter, band);
        return Make<CTextControl>(eq, false, &a, lo, hi, 0, flags, 0, 0, S(52), S(15));
    };
    auto bypass = [&](int c, int band, int off, int on) {
        const CParameterAddress a = Address(c, 3, 5, band);
        return Make<CButtonControl>(eq, false, 0, 0, S(SharedImageWidth(off)), S(SharedImageHeight(off)), &a,
                                    GetSharedImage(off), GetSharedImage(on), 0u, 0u);
    };
    auto type = [&](int c, int band) {
        const CParameterAddress a = Address(c, 3, 4, band);
        return Make<CEQTypeButtonControl>(eq, false, 0, 0, S(30), S(30), &a, nullptr, nullptr, primary,
                                          m_look.bandTypeFlags[wide]);
    };
    auto xover = [&](int c, int band, uint32_t flags) {
        const CParameterAddress a = Address(c, 3, 4, band);
        return Make<CXoverTypeButtonControl>(eq, false, 0, 0, S(60), S(60), &a, nullptr, nullptr, primary, flags);
    };

    for (int c = 0; c < Inputs(); ++c) {
        graphFor(c);
        SEqEditor& e = m_c.eq[c];
        for (int b = 0; b < kInputBands; ++b) {
            SBand& band = e.bands[b];
            band.type = type(c, b);
            band.gain = text(c, 1, b, -3000, 1500, kEditable);
            band.frequency = text(c, 2, b, 2000, 2000000, kEditable);
            band.q = text(c, 3, b, 40, 12800, kEditable);
            band.bypass = bypass(c, b, kBypassOff, kBypassOn);
            addBand(c, &settings.inputBands[CSelvaSettings::InputBand(c, b)]);
        }
        // An input's high-pass is addressed as band 8, after the parametric bands, so kInputBands
        // must not grow beyond 8 without moving it.
        e.highPassType = xover(c, 8, m_look.highPassFlags[wide]);
        e.highPassFrequency = text(c, 2, 8, 1000, 2000000, kEditable);
        e.highPassBypass = bypass(c, 8, kBypassOff, kBypassOn);
        addBand(c, &settings.inputHighPass[c]);
    }
    // A second pass, because a graph can be linked only when the others have been made. Inputs are
    // linked with inputs and, further down, outputs with outputs; with four inputs each graph gets
    // three partners and none gets itself.
    for (int c = 0; c < Inputs(); ++c)
        for (int other = 0; other < Inputs(); ++other)
            if (other != c)
                m_c.eq[c].graph->AddLinkedControl(m_c.eq[other].graph);

    for (int o = 0; o < Outputs(); ++o) {
        const int c = Inputs() + o;
        graphFor(c);
        SEqEditor& e = m_c.eq[c];
        const CParameterAddress none = Address(0, 0, 0);
        const int fir = static_cast<int>(m_look.firIndicatorImage.Pick(model));
        // The size comes from the lit picture even when the look picks another, so the indicator
        // takes the same space for each model.
        m_c.firIndicator[o] = Make<CImageControl>(eq, false, 0, 0, S(SharedImageWidth(kFirLit)), S(SharedImageHeight(kFirLit)),
                                                  &none, GetSharedImage(fir), 0);
        for (int b = 0; b < kOutputBands; ++b) {
            SBand& band = e.bands[b];
            band.type = type(c, b);
            band.gain = text(c, 1, b, -3000, 1500, m_look.outputBandGainFormat);
            band.frequency = text(c, 2, b, 2000, 2000000, m_look.outputBandFrequencyFormat);
            band.q = text(c, 3, b, 40, 12800, kEditable);
            band.bypass = bypass(c, b, kSmallBypassOff, kSmallBypassOn);
            addBand(c, &settings.outputBands[CSelvaSettings::OutputBand(o, b)]);
        }
        // For outputs the high-pass is band 16 and the low-pass band 17, so kOutputBands must not
        // exceed 16.
        e.highPassType = xover(c, 16, m_look.highPassFlags[wide]);
        e.lowPassType = xover(c, 17, m_look.lowPassFlags[wide]);
        e.highPassFrequency = text(c, 2, 16, 1000, 2000000, 0x2480101u);
        e.lowPassFrequency = text(c, 2, 17, 2000, 2000000, 0x2480101u);
        e.lowPassBypass = bypass(c, 17, kSmallBypassOff, kSmallBypassOn);
        addBand(c, &settings.outputHighPass[o]);
        addBand(c, &settings.outputLowPass[o]);
    }
    for (int o = 0; o < Outputs(); ++o)
        for (int other = 0; other < Outputs(); ++other)
            if (other != o)
                m_c.eq[Inputs() + o].graph->AddLinkedControl(m_c.eq[Inputs() + other].graph);
}

void CProcessor4x8Panel::BuildDeqEditor()
{
    const int32_t model = m_device->GetModelCode();
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    const int wide = SelectorFlagsIndex(m_look, model);
    const uint32_t deq = V(kDeqView);
    const int32_t fs = m_device->GetFullScaleLevel();
    // There is one DEQ editor for all inputs, not one for each, and it is built addressing channel
    // 0.
    const CParameterAddress graph = Address(0, 6, 5);
    // Entered in the meter list, which the EQ and GEQ graphs are not.
    m_c.deqGraph = Make<CDEQControl>(deq, true, 0, 0, S(300), S(200), &graph, 0, 0, 0);
    m_c.deqGraph->SetAccentColour(CColour(m_look.graphAccent.Pick(model)));
    m_c.deqGraph->SetCurveColour(CColour(0xFFD0D0D0u));
    m_c.deqGraph->SetSecondaryColour(CColour(static_cast<uint32_t>(GetSecondaryColour())));
    for (int k = 0; k < kDeqBands; ++k) {
        SDeqBand& b = m_c.deq[k];
        auto text = [&](int parameter, int32_t lo, int32_t hi) {
            const CParameterAddress a = Address(0, 6, parameter, k);
            return Make<CTextControl>(deq, false, &a, lo, hi, 0, kEditable, 0, 0, S(52), S(15));
        };
        const CParameterAddress type = Address(0, 6, 4, k);
        b.type = Make<CEQTypeButtonControl>(deq, false, 0, 0, S(30), S(30), &type, nullptr, nullptr, primary,
                                            m_look.deqTypeFlags[wide]);
        b.maxEffect = text(1, 600, 1800);
        b.frequency = text(2, 2000, 2000000);
        b.q = text(3, 40, 12800);
        const CParameterAddress enable = Address(0, 6, 11, k);
        b.enable = Make<CButtonControl>(deq, false, 0, 0, S(50), S(20), &enable, GetSharedImage(kBypassOff),
                                        GetSharedImage(kBypassOn), 0u, 0u);
        b.threshold = text(5, fs - kDynamicsSpan, fs);
        b.attack = text(7, 100, 100000);
        b.release = text(8, 200, 720000);
        b.ratio = text(6, 2, 16);
        const CParameterAddress dynamics = Address(0, 6, 0, k);
        b.dynamics = Make<CCompGraphControl>(deq, false, 0, 0, S(90), S(90), &dynamics, 1, fs, fs - kDynamicsSpan,
                                             0xFFCCCCCCu, m_look.compressorColour.Pick(model));
        const CParameterAddress mode = Address(0, 6, 10, k);
        b.mode = Make<CComboBoxControl>(deq, false, 0, 0, S(114), S(15), &mode, primary, 0);
        // The item values are single bits, not list positions: the third entry is 4 and the fourth
        // 8.
        b.mode->AddItem("Boost Above", 1);
        b.mode->AddItem("Cut Above", 2);
        b.mode->AddItem("Boost Below", 4);
        b.mode->AddItem("Cut Below", 8);
    }
}

void CProcessor4x8Panel::BuildGeqEditor()
{
    const int32_t model = m_device->GetModelCode();
    const uint32_t geq = V(kGeqView);
    const CParameterAddress graph = Address(0, 11, 5);
    m_c.geqGraph = Make<CGEQControl>(geq, false, 0, 0, S(300), S(200), &graph, 0, 0, 0);
    m_c.geqGraph->SetAccentColour(CColour(m_look.geqAccent.Pick(model)));
    m_c.geqGraph->SetCurveColour(CColour(0xFFD0D0D0u));
    m_c.geqGraph->SetSecondaryColour(CColour(static_cast<uint32_t>(GetSecondaryColour())));
    for (int b = 0; b < kGeqBands; ++b)
        m_c.geqGraph->AddBand();
    // With no inputs there is no equaliser to attach. Otherwise the graph starts on the first one,
    // matching the channel 0 used in the addresses here.
    if (Inputs() > 0)
        m_c.geqGraph->SetGEQObject(&m_device->GetCurrentSettings().geqs[0]);
    const CParameterAddress bypass = Address(0, 11, 1);
    m_c.geqBypass = Make<CButtonControl>(geq, false, 0, 0, S(50), S(20), &bypass, GetSharedImage(kBypassOff),
                                         GetSharedImage(kBypassOn), 0u, 0u);
    m_c.geqForceFlat = MakeTextButton(geq, 35, 0, "Force Flat", 7, 50, 20, true, 0u);
    const CImageResource* cap = GetSharedImage(kFaderCapSmall);
    for (int b = 0; b < kGeqBands; ++b) {
        const CParameterAddress band = Address(0, 11, 0, b);
        m_c.geqFaders[b] = Make<CFaderControl>(geq, false, cap, &band, 1u, 1200, -1200, 0, 0,
                                               S(cap ? cap->GetWidth() : 0), S(200));
        m_c.geqFaders[b]->SetScaleMarks(9);
        m_c.geqFaders[b]->SetMinorTicks(4);
        // Shares the fader's address, so the text and the fader stand for the same band gain.
        m_c.geqTexts[b] = Make<CTextControl>(geq, false, &band, -3000, 1500, 0, 0x4A0100u, 0, 0, S(30), S(15));
        m_c.geqTexts[b]->SetFontSize(7.5f);
    }
}

void CProcessor4x8Panel::BuildLogoAndName()
{
    const CParameterAddress none = Address(0, 0, 0);
    const int logo = static_cast<int>(m_look.logoImage.Pick(m_device->GetModelCode()));
    // The logo's box is a quarter of one reference picture in each direction, whichever logo the
    // look picks, so the layout does not depend on the brand.
    m_c.logo = Make<CImageControl>(kAllViews, false, 0, 0, SharedImageWidth(kLogoSizeReference) / 4,
                                   SharedImageHeight(kLogoSizeReference) / 4, &none, GetSharedImage(logo), 0);
    const CParameterAddress name = Address(-1, 0, 8);
    m_c.deviceName = Make<CTextControl>(kAllViews, false, &name, 0, 0, 0, 0x440000u, 0, 0, S(300), S(25));
    m_c.deviceName->SetFontSize(14.0f);
    m_c.deviceName->SetReserved(49);
}

void CProcessor4x8Panel::BuildSystemAndPresets()
{
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    const uint32_t system = V(kSystemView);
    const uint32_t presets = V(kPresetsView);
    m_c.upgradeFirmware = MakeTextButton(system, 11, 0, "Upgrade Firmware", 8, 120, 15, false, primary);
    m_c.lock = MakeTextButton(system, 32, 0, "", 8, 120, 15, false, primary);

    m_c.store = MakeTextButton(presets, 13, 0, "Store", 8, 60, 20, false, primary);
    m_c.recall = MakeTextButton(presets, 14, 0, "Recall", 8, 60, 20, false, primary);
    m_c.deletePreset = MakeTextButton(presets, 15, 0, "Delete", 8, 60, 20, false, primary);
    m_c.rename = MakeTextButton(presets, 16, 0, "Rename", 8, 60, 20, false, primary);
    const CParameterAddress list = Address(-1, 0, 18);
    m_c.presetList = Make<CSelvaPresetControl>(presets, false, &list, CProcessor4x8Device::kPresetCount, 0, 0, 0,
                                               S(300), S(300));
    m_c.presetList->SetSelectionColour(GetPrimaryColour());
    auto fileButton = [&](int command, int image) {
        const CParameterAddress a = Address(-1, 0, command);
        const CImageResource* picture = GetSharedImage(image);
        // The same picture serves for both states, so the button looks alike on and off.
        return Make<CButtonControl>(presets, false, 0, 0, S(SharedImageWidth(image)), S(SharedImageHeight(image)), &a, picture,
                                    picture, primary, 0u);
    };
    m_c.savePresetFile = fileButton(25, kDisk);
    m_c.openPresetFile = fileButton(24, kFolder);
    m_c.reset = MakeTextButton(presets, 26, 0, "Reset Current Settings to Default", 8, 200, 30, false, primary);
    m_c.openLibrary = fileButton(29, kFolder);
    m_c.saveLibrary = fileButton(28, kDisk);

    // Made from the last to the first, so the selectors enter the control lists in reverse order,
    // while index n still goes with band n.
    for (int n = kModeSelectors - 1; n >= 0; --n) {
        const CParameterAddress a = Address(-1, 0, 27, n);
        CComboBoxControl* selector = Make<CComboBoxControl>(system, false, 0, 0, S(100), S(15), &a, primary, 0);
        selector->AddItem("Analogue", 0);
        selector->AddItem("AES", 1);
        m_c.modeSelectors[n] = selector;
    }
}

void CProcessor4x8Panel::ApplySampleRate(uint32_t sampleRate)
{
    for (int c = 0; c < Channels(); ++c) {
        m_c.eq[c].graph->SetSampleRate(static_cast<int>(sampleRate));
        // The 48 dB types are offered on the outputs' crossovers alone. The channel test also
        // protects the low-pass selector, which is made just for outputs.
        if (c >= Inputs()) {
            m_c.eq[c].highPassType->Add48dBTypes(true);
            m_c.eq[c].lowPassType->Add48dBTypes(true);
        }
    }
    // Lays the panel out again at its present size. A negative width or height is raised to 0 so
    // that the rectangle is never inverted.
    OnSize(CRectangle(0, 0, std::max(m_visibleSize.width, 0), std::max(m_visibleSize.height, 0)));
}

void CProcessor4x8Panel::InvalidateGraphs()
{
    InvalidateEqGraphs();
    InvalidateDeqGraph();
    InvalidateGeqGraph();
    InvalidateCompressorGraphs();
}

// --- The look ----------------------------------------------------------------

int32_t CProcessor4x8Panel::GetPrimaryColour()
{
    // The builders call this while the constructor is still running, so it may rely on nothing
    // beyond m_look and m_device, which are set before them.
    return static_cast<int32_t>(m_look.primaryColour.Pick(m_device->GetModelCode()));
}

int32_t CProcessor4x8Panel::GetSecondaryColour()
{
    const uint32_t secondary = m_look.secondaryColour.Pick(m_device->GetModelCode());
    // A look entry of 0 means that the model has no secondary colour of its own, and the primary
    // one is used instead.
    return secondary ? static_cast<int32_t>(secondary) : GetPrimaryColour();
}

int32_t CProcessor4x8Panel::GetAccentColour()
{
    return static_cast<int32_t>(m_look.accentColour.Pick(m_device->GetModelCode()));
}

std::string CProcessor4x8Panel::GetPanelName()
{
    return FindModelText(m_look.captionPrefixes, m_device->GetModelCode()) + m_device->GetName();
}
