/*
 * Creates the panel's controls for its six views once, in the constructor, and leaves them at
 * position 0,0 for the layout. Controls are created through Make, which registers them with the
 * base panel and files them under the views named in a bit mask, so one control can serve several
 * views. Each control is tied to the device by a parameter address, while colours, faces and
 * filter lists are picked from the look tables by model code. The order of building matters: the
 * shared images must be held before buttons ask for them, the strips must exist before the EQ
 * editors add bands to their thumbnails, and graphs are linked only after their whole group is
 * built.
 */
#include "devices/kora/KoraControlPanel.h"

#include <algorithm>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/KoraPresetControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/ImageResource.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraModels.h"

namespace {

// Turns a view number into its mask bit, so views can be joined with |. The DEQ view is number 2
// and gives 4; strip and Monitor together give 1 | 32 = 0x21.
constexpr uint32_t V(int view)
{
    return 1u << view;
}
// Bits 0 to 5, one for each of the kViewCount views. A seventh view would need this mask widened
// as well, or the header controls would be absent from it.
constexpr uint32_t kAllViews = 0x3F;
constexpr uint32_t kStrip = V(CKoraControlPanel::kStripView);
constexpr uint32_t kEq = V(CKoraControlPanel::kEqView);
constexpr uint32_t kDeq = V(CKoraControlPanel::kDeqView);
constexpr uint32_t kPresets = V(CKoraControlPanel::kPresetsView);
constexpr uint32_t kSystem = V(CKoraControlPanel::kSystemView);
constexpr uint32_t kMonitor = V(CKoraControlPanel::kMonitorView);

// The value texts' display formats: dragging, one decimal and a unit; the
// knee adds bit 24; the header texts only show.
constexpr uint32_t kV = 0x4A3101;
constexpr uint32_t kK = 0x14A3101;
constexpr uint32_t kShown = 0x440004;
// Distance from the full-scale level down to the lowest threshold. With a full scale of 2000 the
// range runs from -3200 to 2000. The threshold texts and the dynamics graphs both use it, so that
// they cover the same range.
constexpr int32_t kDynamicsSpan = 5200;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kThumbCurve = 0xFFD0D0D0;
constexpr uint32_t kCompressorBackground = 0xFFCCCCCC;

constexpr int kFaderCapInput = 4022, kFaderCapOutput = 4029;
constexpr int kMuteOn = 4023, kMuteOff = 4024;
constexpr int kPhaseOn = 4058, kPhaseOff = 4059;
constexpr int kDiscOn = 4077, kDiscOff = 4078;
constexpr int kKnobFace = 4045;
constexpr int kAutoOff = 4061, kAutoOn = 4060;
constexpr int kBypassOff = 4044, kBypassOn = 4043;
constexpr int kFolder = 4063, kDisk = 4064;
constexpr int kLogoSizeReference = 4030;

int S(int n)
{
    return ScaleForDpi(n);
}

// One value text of a group: its parameter, range and format.
struct STextRow {
    int parameter;
    int32_t lo;
    int32_t hi;
    uint32_t format;
};

} // namespace

// The shared set is built from this list, so a picture number chosen by the look tables, such as a
// brand face or a logo, has to stand here too, or GetSharedImage returns null for it.
const std::vector<int>& CKoraControlPanel::SharedImageIds()
{
    // In loading order; 4039 and 4040 ride along unused.
    static const std::vector<int> ids = {4022, 4029, 4023, 4024, 4058, 4059, 4077, 4078, 4076, 4030,
                                         4072, 4089, 4115, 4107, 4113, 4090, 4102, 4045, 4039, 4040,
                                         4061, 4060, 4044, 4043, 4062, 4063, 4064, 4093};
    return ids;
}

// One set serves all panels. It is created on the first call, not at program start, and getting
// the reference does not hold the images: that takes the Acquire in the constructor.
CSharedImageSet& CKoraControlPanel::SharedImages()
{
    static CSharedImageSet set(SharedImageIds());
    return set;
}

// The initialiser list sets the device and the look before the body runs, because the build steps
// below read both for their colours and images. Calls to the virtual colour getters from here
// reach this class's own versions, as always during construction.
CKoraControlPanel::CKoraControlPanel(CKoraDevice* device, CCore* core)
    : CBaseControlPanel(core), m_device(device), m_look(KoraPanelLook()), m_font(8.0f, CColour(kWhite))
{
    m_font.Set("Oxygen", CColour(kWhite), 8.0f);
    // The counts are limited to the sizes of the control arrays, so a device reporting 6 inputs
    // gets 4 strips instead of an index past the end. Channels are numbered inputs first: with 4
    // inputs and 8 outputs, 0 to 3 are inputs and 4 to 11 outputs, which fills kMaxChannels
    // exactly.
    m_inputs = std::clamp(device->GetNumInputs(), 0, kInputs);
    m_outputs = std::clamp(device->GetNumOutputs(), 0, kMaxOutputs);
    m_contentSize.SetSize(S(840), S(700));
    m_visibleSize = m_contentSize;
    m_preferredSize = m_contentSize;
    // Has to come before the first build step, since the buttons and faders take image pointers
    // from the set and some take their size from an image's width and height.
    SharedImages().Acquire();

    BuildHeader();
    // All strips come first because BuildEqEditor adds its filter bands to the strip's eqThumb,
    // which is still null until BuildStrip has run for that channel.
    for (int c = 0; c < Channels(); ++c)
        BuildStrip(c);
    for (int c = 0; c < Inputs(); ++c)
        BuildEqEditor(c);
    // Linking reads the graph pointers of the whole range, so it waits until the last input editor
    // is built. Inputs and outputs are linked as two separate groups; an input graph is never
    // linked to an output graph.
    LinkEqGraphs(0, Inputs());
    for (int c = Inputs(); c < Channels(); ++c)
        BuildEqEditor(c);
    LinkEqGraphs(Inputs(), Channels());
    const CParameterAddress deq = Address(0, 6, 5);
    // One graph serves both band sets built below. It also goes into the meter list, unlike the EQ
    // graphs.
    m_c.deqGraph = Make<CDEQControl>(kDeq, true, 0, 0, S(15), S(15), &deq, 0, 0, 0);
    m_c.deqGraph->SetAccentColour(CColour(m_look.graphAccent.Pick(m_device->GetModelCode())));
    m_c.deqGraph->SetCurveColour(CColour(kThumbCurve));
    m_c.deqGraph->SetSecondaryColour(CColour(static_cast<uint32_t>(GetSecondaryColour())));
    BuildDeqSet(0);
    BuildDeqSet(1);
    BuildDeviceWide();

    // The first view is chosen only now, when all the control pointers in m_c that this model uses
    // have been filled.
    SetView(kStripView);
    BuildTabOrder(kStripView);
}

// Gives back the hold taken in the constructor, once per panel. This body runs before the base
// class is destroyed, so nothing that runs later in the destruction may still use a shared image
// pointer.
CKoraControlPanel::~CKoraControlPanel()
{
    SharedImages().Release();
}

// Registers the control with the base panel, in the full list and, if asked, the meter list, then
// adds the same pointer to the list of each view whose bit is set. A mask of 0x21 puts it in lists
// 0 and 5; a mask of 0 would leave it in no view list. The order of the calls is therefore the
// order within each view list.
template <class T, class... Args>
T* CKoraControlPanel::Make(uint32_t views, bool meter, Args&&... args)
{
    T* control = AddControl<T>(kAllList | (meter ? kMeterList : 0u), std::forward<Args>(args)...);
    for (int v = 0; v < kViewCount; ++v)
        if (views & V(v))
            m_viewLists[v].push_back(control);
    return control;
}

// Puts this device's id in front, so callers name only the place within the device. Channel -1
// marks a device-level command, for which the object slot carries the channel concerned.
CParameterAddress CKoraControlPanel::Address(int channel, int object, int parameter, int index, int sub) const
{
    return CParameterAddress(m_device->GetId(), channel, object, parameter, index, sub);
}

// The result indexes the two-entry flag tables for band, DEQ, high-pass and low-pass types. A
// model outside all the listed brand groups gets 1, the full list.
int CKoraControlPanel::FilterListIndex() const
{
    return IsInAnyBrandGroup(m_look.shortFilterBrands, m_device->GetModelCode()) ? 0 : 1;
}

// Takes width and height unscaled and scales them here, so callers must not pass them through S
// first. Texts that only show something pass 0 for both limits.
CTextControl* CKoraControlPanel::MakeText(uint32_t views, const CParameterAddress& address, int32_t lo, int32_t hi,
                                          uint32_t format, int width, int height)
{
    return Make<CTextControl>(views, false, &address, lo, hi, 0, format, 0, 0, S(width), S(height));
}

// The channel goes into the address's object slot, not its channel slot: the select button of
// channel 3 gets (-1, 3, 6, 0). Width and height are scaled here.
CButtonControl* CKoraControlPanel::MakeCommandButton(uint32_t views, int channel, int command, int index,
                                                     const char* caption, int textSize, int width, int height,
                                                     bool brandFace, uint32_t colour)
{
    const CParameterAddress address = Address(-1, channel, command, index);
    // Number 0 stands for no face, either because the caller wants a plain button or because the
    // look table yields 0 for this model; the button then gets a null image.
    const int face = brandFace ? static_cast<int>(m_look.brandFace.Pick(m_device->GetModelCode())) : 0;
    auto* button = Make<CButtonControl>(views, false, 0, 0, S(width), S(height), &address, nullptr,
                                        face ? GetSharedImage(face) : nullptr, colour, 0u);
    button->SetText(caption);
    button->SetTextSize(textSize);
    return button;
}

// Draws its state by swapping two shared pictures. Passing the same number for both gives a button
// that looks alike in either state, as the preset file buttons do.
CButtonControl* CKoraControlPanel::MakeImageButton(uint32_t views, const CParameterAddress& address, int off,
                                                   int on, uint32_t colour, uint32_t flags, int width, int height)
{
    return Make<CButtonControl>(views, false, 0, 0, S(width), S(height), &address, GetSharedImage(off),
                                GetSharedImage(on), colour, flags);
}

void CKoraControlPanel::BuildHeader()
{
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    m_c.identify = MakeCommandButton(kAllViews, 0, 11, 0, "ID", 9, 50, 20, false, primary);
    static constexpr const char* kViewCaptions[] = {"EQ", "DEQ", "Presets", "System", "Monitor"};
    // A view button's command number is the view number itself, and its caption sits one place
    // lower because the strip view has no button: view 2 takes caption 1, "DEQ". A new view
    // numbered 6 would clash with command 6, which the channel select buttons use.
    for (int v = kEqView; v < kViewCount; ++v)
        m_c.views[v] = MakeCommandButton(kAllViews, 0, v, 0, kViewCaptions[v - 1], 9, 50, 20, true, primary);
    m_c.routingModeText = MakeText(kAllViews, Address(-1, 0, 22), 0, 0, kShown, 300, 15);
    m_c.presetText = MakeText(kAllViews, Address(-1, 0, 30), 0, 0, kShown, 300, 15);
    m_c.routing = MakeCommandButton(kAllViews, 0, kRoutingSubMode, 0, "Routing", 9, 50, 20, true, primary);
    m_c.limiters = MakeCommandButton(kAllViews, 0, kLimiterSubMode, 0, "Limiters", 9, 50, 20, true, primary);
    m_c.routingWizard = MakeCommandButton(kStrip, 0, 21, 0, "Routing Wizard", 8, 100, 15, false, primary);
    m_c.globalEq = MakeCommandButton(kEq, 0, 32, 0, "Show Global EQ", 8, 100, 15, true, primary);
}

// Builds what one channel shows in the strip and Monitor views, plus its select button and
// linked-names text for the EQ and DEQ views. Fader, texts and buttons are shared between strip
// and Monitor, while the meters are built once per view because their sizes and flags differ.
void CKoraControlPanel::BuildStrip(int c)
{
    const bool input = c < Inputs();
    const int32_t model = m_device->GetModelCode();
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    const uint32_t strip = kStrip | kMonitor;
    SStrip& s = m_c.strips[c];

    s.linkedNames = MakeText(kEq | kDeq, Address(-1, c, 29), 0, 0, 0x840004u, 250, 25);
    s.linkedNames->SetFontSize(11.0f);
    // Inputs are lettered from A. Outputs restart their own count, as letters on an amplifier and
    // as numbers otherwise: with 4 inputs, channel 5 reads "B" on an amplifier and "2" on other
    // models.
    const std::string caption = input ? std::string(1, static_cast<char>('A' + c))
                                : CDSPDevice::IsAmplifierModel(model)
                                    ? std::string(1, static_cast<char>('A' + c - Inputs()))
                                    : std::to_string(c - Inputs() + 1);
    s.select = MakeCommandButton(kEq | kDeq, c, 6, 0, "", 9, 30, 20, true, primary);
    s.select->SetText(caption);

    const CParameterAddress gain = Address(c, 0, 0);
    s.gainText = MakeText(strip, gain, -3000, 1500, kV, 52, 15);
    const CImageResource* cap = GetSharedImage(input ? kFaderCapInput : kFaderCapOutput);
    // The input cap's width is used for outputs too, so both kinds of fader are equally wide.
    const int capWidth = SharedImages().Width(kFaderCapInput);
    s.fader = Make<CFaderControl>(strip, false, cap, &gain, 0u, 1500, -3000, 0, 0, capWidth, 200);
    const CParameterAddress level = Address(c, 7, 0);
    s.stripMeter = Make<CMeterControl>(kStrip, true, &level, 0u, 3000, 0, 0, S(12), S(200));
    s.monitorMeter = Make<CMeterControl>(kMonitor, true, &level, 2u, 3000, 0, 0, S(15), S(200));
    if (!input) {
        // Limiters are stored by output, not by channel, so the input count has to come off: with
        // 4 inputs, channel 4 is limiter 0.
        SLimiter& l = m_c.limiters8[c - Inputs()];
        const CParameterAddress reduction = Address(c, 8, 0);
        l.stripMeter = Make<CGRMeterControl>(kStrip, true, &reduction, 0u, 1000, 0, 0, S(12), S(30));
        l.monitorMeter = Make<CGRMeterControl>(kMonitor, true, &reduction, 1u, 1000, 0, 0, S(15), S(200));
    }
    // The range is the delay text's; a text value never reads it.
    s.name = MakeText(strip, Address(-1, c, 20), 0, 1300000, kV, 60, 15);
    s.name->SetFontSize(8.0f);
    s.name->SetTextColour(CColour(0xFF000000u));
    s.name->SetBackgroundColour(CColour(0xFFDDDDDDu));
    s.mute = MakeImageButton(strip, Address(c, 0, 1), kMuteOff, kMuteOn, 0xFF800000u, 0u, 52, 15);
    s.delay = MakeText(strip, Address(c, 2, 0), 0, 1300000, kV, 60, 15);
    s.phase = MakeImageButton(strip, Address(c, 0, 2), kPhaseOff, kPhaseOn, 0xFFD0D000u, 0u, 52, 15);

    const int32_t fs = m_device->GetFullScaleLevel();
    const uint32_t accent = m_look.graphAccent.Pick(model);
    if (input) {
        // Compressors exist for inputs only, so the channel number is the index without any
        // offset.
        SCompressor& k = m_c.compressors[c];
        const CParameterAddress comp = Address(c, 5, 0);
        k.graph = Make<CCompGraphControl>(kStrip, true, 0, 0, S(52), S(52), &comp, 1, fs, fs - kDynamicsSpan,
                                          kCompressorBackground, accent);
        // Rows and the pointer table below are paired by position, so the two must be changed
        // together. The parameter numbers are not in sequence: ratio is parameter 1 but stands
        // fourth.
        const STextRow rows[] = {
            {0, fs - kDynamicsSpan, fs, kV}, {2, 100, 100000, kV}, {3, 200, 720000, kV},
            {1, 1, 16, kV},                  {4, 0, 1200, kK},
        };
        CTextControl** texts[] = {&k.threshold, &k.attack, &k.release, &k.ratio, &k.knee};
        for (std::size_t n = 0; n < std::size(rows); ++n)
            *texts[n] = MakeText(kStrip, Address(c, 5, rows[n].parameter), rows[n].lo, rows[n].hi, rows[n].format,
                                 52, 15);
        for (int o = 0; o < Outputs(); ++o) {
            // A cross point belongs to the output channel in its address, with the source device
            // and input in the last two slots. For input 1 and output 2 of a device with 4 inputs,
            // the channel is 6 and the last slot is 1. Knob and text share one address and so
            // stand for the same value; the route button uses parameter 1 beside it.
            SCrossPoint& x = m_c.matrix[c][o];
            const CParameterAddress cross = Address(Inputs() + o, 1, 0, m_device->GetId(), c);
            x.knob = Make<CKnobControl>(kStrip, false, GetSharedImage(kKnobFace), &cross, 0u, -4500, 0, 0, 0, S(34),
                                        S(34));
            x.knob->SetArcWidth(6);
            x.text = MakeText(kStrip, cross, -4500, 0, kV, 52, 15);
            // Swapped images, no hover outline.
            x.route = MakeImageButton(kStrip, Address(Inputs() + o, 1, 1, m_device->GetId(), c), kDiscOff, kDiscOn,
                                      0u, 12u, SharedImages().Width(kDiscOff), SharedImages().Height(kDiscOff));
        }
    } else {
        SLimiter& l = m_c.limiters8[c - Inputs()];
        l.automatic = MakeImageButton(kStrip, Address(c, 4, 5), kAutoOff, kAutoOn, 0u, 0u, 52, 15);
        // Only the threshold's upper limit depends on the model. As with the compressor, a row's
        // position decides which member receives its text.
        const STextRow rows[] = {
            {0, -3000, KoraModels::LimiterLevel(model), kV},
            {1, 100, 100000, kV},
            {2, 2, 32, kV},
            {3, 200, 1200, kV},
            {4, 2, 32, kV},
        };
        CTextControl** texts[] = {&l.threshold, &l.attack, &l.multiplierA, &l.knee, &l.multiplierB};
        // The threshold, row 0, is the one limiter text that also belongs to the Monitor view; the
        // others are for the strip view alone.
        for (std::size_t n = 0; n < std::size(rows); ++n)
            *texts[n] = MakeText(n == 0 ? strip : kStrip, Address(c, 4, rows[n].parameter), rows[n].lo, rows[n].hi,
                                 rows[n].format, 52, 15);
    }
    // The thumbnail starts without bands. BuildEqEditor adds them later from the same filter
    // objects that the large graph gets.
    const CParameterAddress thumb = Address(-1, 0, 1, 1, c);
    s.eqThumb =
        Make<CEQButtonControl>(strip, false, 0, 0, S(50), S(30), &thumb, nullptr, nullptr, 0xFF008000u, 0x10001u);
    s.eqThumb->SetCurveColour(CColour(kThumbCurve));
}

// Builds the EQ view's controls for one channel and also completes the thumbnail on its strip, so
// it needs BuildStrip to have run for this channel.
void CKoraControlPanel::BuildEqEditor(int c)
{
    const bool input = c < Inputs();
    const int32_t model = m_device->GetModelCode();
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    const int list = FilterListIndex();
    SEqEditor& e = m_c.eq[c];

    const CParameterAddress graph = Address(c, 3, 99);
    e.graph = Make<CPEQControl>(kEq, false, &graph, 0, 0, 0, 0, 0, S(15), S(15));
    e.graph->SetAccentColour(CColour(m_look.graphAccent.Pick(model)));
    e.graph->SetResponseColour(CColour(m_look.graphResponse.Pick(model)));
    e.graph->SetCurveColour(CColour(kThumbCurve));
    e.graph->SetSecondaryColour(CColour(static_cast<uint32_t>(GetSecondaryColour())));
    e.bypassAll = MakeImageButton(kEq, Address(c, -1, 33), kBypassOff, kBypassOn, 0u, 0u, 15, 15);
    e.forceFlat = MakeCommandButton(kEq, 0, 34, c, "Force Flat", 7, 50, 30, true, 0u);

    // Fetches the device's filter object for a band, adds it to the large graph and returns it, so
    // that the caller can give the very same object to the thumbnail and both draw from one
    // source.
    auto addBand = [&](int band) {
        const CFilterObj* filter = m_device->GetFilterObject(static_cast<unsigned>(c), static_cast<unsigned>(band));
        e.graph->AddBand(filter);
        return filter;
    };
    // The crossover filters take the band numbers right after the ordinary bands: an input has
    // bands 0 to 5 and its high-pass at 6, an output has 0 to 7, its high-pass at 8 and its
    // low-pass at 9.
    const int bands = input ? kInputBands : kOutputBands;
    const STextRow rows[] = {{1, -3000, 1500, kV}, {2, 2000, 2000000, kV}, {3, 40, 12800, kV}};
    for (int b = 0; b < bands; ++b) {
        SBand& band = e.bands[b];
        const CParameterAddress type = Address(c, 3, 4, b);
        band.type = Make<CEQTypeButtonControl>(kEq, false, 0, 0, S(30), S(30), &type, nullptr, nullptr, primary,
                                               m_look.bandTypeFlags[list]);
        CTextControl** texts[] = {&band.gain, &band.frequency, &band.q};
        for (std::size_t n = 0; n < std::size(rows); ++n)
            *texts[n] = MakeText(kEq, Address(c, 3, rows[n].parameter, b), rows[n].lo, rows[n].hi, rows[n].format,
                                 70, 15);
        band.bypass = MakeImageButton(kEq, Address(c, 3, 5, b), kBypassOff, kBypassOn, 0u, 0u, 15, 15);
        m_c.strips[c].eqThumb->AddBand(addBand(b));
    }
    // A crossover type uses parameter 4 like an ordinary band's type; only the kind of button and
    // the list of types in the flags differ.
    auto xover = [&](int band, uint32_t flags) {
        const CParameterAddress a = Address(c, 3, 4, band);
        return Make<CXoverTypeButtonControl>(kEq, false, 0, 0, S(30), S(30), &a, nullptr, nullptr, primary, flags);
    };
    if (input) {
        e.highPassType = xover(kInputBands, m_look.highPassFlags[list]);
        e.highPassFrequency = MakeText(kEq, Address(c, 3, 2, kInputBands), 1000, 2000000, kV, 70, 15);
        e.highPassBypass = MakeImageButton(kEq, Address(c, 3, 5, kInputBands), kBypassOff, kBypassOn, 0u, 0u, 15, 15);
        m_c.strips[c].eqThumb->AddBand(addBand(kInputBands));
        // Inputs have no low-pass, so code that walks all the editors must not expect the lowPass
        // members to be filled for them.
        return;
    }
    // The output high-pass has no bypass of its own.
    const int highPass = kOutputBands, lowPass = kOutputBands + 1;
    e.highPassType = xover(highPass, m_look.highPassFlags[list]);
    e.lowPassType = xover(lowPass, m_look.lowPassFlags[list]);
    e.highPassFrequency = MakeText(kEq, Address(c, 3, 2, highPass), 1000, 2000000, kV, 70, 15);
    e.lowPassFrequency = MakeText(kEq, Address(c, 3, 2, lowPass), 2000, 2000000, kV, 70, 15);
    e.lowPassBypass = MakeImageButton(kEq, Address(c, 3, 5, lowPass), kBypassOff, kBypassOn, 0u, 0u, 15, 15);
    // High-pass before low-pass keeps the graph's bands in number order, 8 and then 9; the
    // thumbnail gets them in the same order.
    const CFilterObj* high = addBand(highPass);
    const CFilterObj* low = addBand(lowPass);
    m_c.strips[c].eqThumb->AddBand(high);
    m_c.strips[c].eqThumb->AddBand(low);
}

// Links each graph in the range first to last - 1 with each other one, in both directions and
// never with itself. Four inputs give 12 links, eight outputs 56. An empty range or a single
// channel links nothing.
void CKoraControlPanel::LinkEqGraphs(int first, int last)
{
    for (int c = first; c < last; ++c)
        for (int other = first; other < last; ++other)
            if (other != c)
                m_c.eq[c].graph->AddLinkedControl(m_c.eq[other].graph);
}

// The set number only chooses where the controls are stored; the addresses built here are alike
// for both sets, with the band number as the index.
void CKoraControlPanel::BuildDeqSet(int set)
{
    const int32_t model = m_device->GetModelCode();
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    const int32_t fs = m_device->GetFullScaleLevel();
    const STextRow effect[] = {{1, 600, 1800, kV}, {2, 2000, 2000000, kV}, {3, 40, 12800, kV}};
    // The threshold follows the device's full-scale level, as it does for the compressors. Again
    // the position in the table, not the parameter number, ties a row to its member.
    const STextRow dynamics[] = {
        {5, fs - kDynamicsSpan, fs, kV}, {7, 100, 100000, kV}, {8, 200, 720000, kV}, {6, 2, 16, kV}};
    for (int k = 0; k < kDeqBands; ++k) {
        SDeqBand& b = m_c.deq[set][k];
        const CParameterAddress type = Address(0, 6, 4, k);
        b.type = Make<CEQTypeButtonControl>(kDeq, false, 0, 0, S(30), S(30), &type, nullptr, nullptr, primary,
                                            m_look.deqTypeFlags[FilterListIndex()]);
        CTextControl** effectTexts[] = {&b.maxEffect, &b.frequency, &b.q};
        for (std::size_t n = 0; n < std::size(effect); ++n)
            *effectTexts[n] = MakeText(kDeq, Address(0, 6, effect[n].parameter, k), effect[n].lo, effect[n].hi,
                                       effect[n].format, 70, 15);
        b.enable = MakeImageButton(kDeq, Address(0, 6, 11, k), kBypassOff, kBypassOn, 0u, 0u, 15, 15);
        CTextControl** dynamicsTexts[] = {&b.threshold, &b.attack, &b.release, &b.ratio};
        for (std::size_t n = 0; n < std::size(dynamics); ++n)
            *dynamicsTexts[n] = MakeText(kDeq, Address(0, 6, dynamics[n].parameter, k), dynamics[n].lo,
                                         dynamics[n].hi, dynamics[n].format, 70, 15);
        const CParameterAddress curve = Address(0, 6, 0, k);
        b.dynamics = Make<CCompGraphControl>(kDeq, false, 0, 0, S(52), S(52), &curve, 1, fs, fs - kDynamicsSpan,
                                             kCompressorBackground, m_look.graphAccent.Pick(model));
        const CParameterAddress mode = Address(0, 6, 10, k);
        b.mode = Make<CComboBoxControl>(kDeq, false, 0, 0, S(70), S(15), &mode, primary, 0);
        // The item values are separate bits, not list positions: the fourth entry, "Cut Below", is
        // 8. Reordering the entries is harmless only if each keeps its value.
        b.mode->AddItem("Boost Above", 1);
        b.mode->AddItem("Cut Above", 2);
        b.mode->AddItem("Boost Below", 4);
        b.mode->AddItem("Cut Below", 8);
    }
}

// Builds the controls that belong to the device as a whole: logo and name for all views, then the
// System and Presets views.
void CKoraControlPanel::BuildDeviceWide()
{
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    const CParameterAddress none = Address(0, 0, 0);
    const int logo = static_cast<int>(m_look.logoImage.Pick(m_device->GetModelCode()));
    // The box is a quarter of one fixed reference image, whichever logo the model picks, so the
    // logo's own size does not affect the layout. The division drops fractions: a width of 401
    // gives 100.
    m_c.logo = Make<CImageControl>(kAllViews, false, 0, 0, SharedImages().Width(kLogoSizeReference) / 4,
                                   SharedImages().Height(kLogoSizeReference) / 4, &none, GetSharedImage(logo), 0);
    m_c.deviceName = MakeText(kAllViews, Address(-1, 0, 7), 0, 0, 0x440000u, 500, 25);
    m_c.deviceName->SetFontSize(14.0f);
    m_c.deviceName->SetReserved(49);

    m_c.upgradeFirmware = MakeCommandButton(kSystem, 0, 10, 0, "Upgrade Firmware", 8, 120, 15, false, primary);
    m_c.switchSampleRate = MakeCommandButton(kSystem, 0, 19, 0, "Switch Sample Rate", 8, 120, 15, false, primary);
    m_c.lock = MakeCommandButton(kSystem, 0, 31, 0, "", 8, 120, 15, false, primary);

    m_c.store = MakeCommandButton(kPresets, 0, 12, 0, "Store", 8, 60, 20, false, primary);
    m_c.recall = MakeCommandButton(kPresets, 0, 13, 0, "Recall", 8, 60, 20, false, primary);
    m_c.deletePreset = MakeCommandButton(kPresets, 0, 14, 0, "Delete", 8, 60, 20, false, primary);
    m_c.rename = MakeCommandButton(kPresets, 0, 15, 0, "Rename", 8, 60, 20, false, primary);
    const CParameterAddress list = Address(-1, 0, 17);
    m_c.presetList = Make<CKoraPresetControl>(kPresets, false, &list, kPresetRows, 0, 0, 0, S(300), S(250));
    m_c.presetList->SetHighlightColour(GetPrimaryColour());
    // These buttons have no second state, so one picture serves for both, and the picture's own
    // size becomes the button's.
    auto fileButton = [&](int command, int image) {
        return MakeImageButton(kPresets, Address(-1, 0, command), image, image, primary, 0u,
                               SharedImages().Width(image), SharedImages().Height(image));
    };
    m_c.savePresetFile = fileButton(24, kDisk);
    m_c.openPresetFile = fileButton(23, kFolder);
    m_c.reset = MakeCommandButton(kPresets, 0, 25, 0, "Reset Current Settings to Default", 8, 200, 30, false, primary);
    m_c.openLibrary = fileButton(28, kFolder);
    m_c.saveLibrary = fileButton(27, kDisk);

    // Runs from the last pair to the first, so list 5 precedes list 0 in the System view's list.
    // Storing by p keeps pairLists in pair order regardless.
    for (int p = kPairLists - 1; p >= 0; --p) {
        const CParameterAddress a = Address(-1, 0, 26, p);
        CComboBoxControl* pairs = Make<CComboBoxControl>(kSystem, false, 0, 0, S(100), S(15), &a, primary, 0);
        pairs->AddItem("Analogue", 0);
        pairs->AddItem("AES", 1);
        m_c.pairLists[p] = pairs;
    }
}

// --- The look ----------------------------------------------------------------

int32_t CKoraControlPanel::GetPrimaryColour()
{
    // The tables hold unsigned colour values, while the base class's getters return signed ones.
    // The cast back to uint32_t in the build steps restores the same bits.
    return static_cast<int32_t>(m_look.primaryColour.Pick(m_device->GetModelCode()));
}

int32_t CKoraControlPanel::GetSecondaryColour()
{
    const uint32_t secondary = m_look.secondaryColour.Pick(m_device->GetModelCode());
    // A table value of 0 means the model has no secondary colour of its own, and the primary one
    // stands in.
    return secondary ? static_cast<int32_t>(secondary) : GetPrimaryColour();
}

int32_t CKoraControlPanel::GetAccentColour()
{
    // Comes from the shared brand function rather than from this panel's look tables, so it is
    // independent of the graphAccent used for the graphs.
    return static_cast<int32_t>(BrandAccentColour(m_device->GetModelCode()));
}

std::string CKoraControlPanel::GetPanelName()
{
    // Puts the model's caption prefix directly before the device name, with no separator added
    // here; any space between them has to be part of the prefix.
    return FindModelText(m_look.captionPrefixes, m_device->GetModelCode()) + m_device->GetName();
}
