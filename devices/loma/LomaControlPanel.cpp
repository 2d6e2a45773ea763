/*
 * Builds the controls of one processor panel and ties each to a device parameter or command
 * through a CParameterAddress. The constructor fixes the channel counts, takes hold of the shared
 * pictures, runs the builders in order and then opens the mixer view. Make registers every control
 * with the base class and files it in the list of each view whose bit is set. Controls are created
 * at position 0, 0 with their sizes already scaled, so placing them is left to OnSize. Channels
 * are numbered with the inputs first and the outputs after them, while name slots start the
 * outputs at a fixed offset; right clicks translate from the first numbering to the second.
 */
#include "devices/loma/LomaControlPanel.h"

#include <algorithm>

#include "controls/ButtonControl.h"
#include "controls/CompGraphControl.h"
#include "controls/EQButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/LomaPresetControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/ImageResource.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaPanelLook.h"
#include "platform/InputCodes.h"

namespace {

// One bit for each of the three views; a fourth view would need a wider mask here as well as a
// larger kViewCount.
constexpr uint32_t kAllViews = 0x7;
// Must agree with the bit test in Make: V(kDeqView) is 1 << 2 = 4, which files a control in the
// DEQ list alone.
constexpr uint32_t V(int view)
{
    return 1u << view;
}

constexpr uint32_t kEditable = 0x4A3101;
// Equals kEditable with the bit 0x1000000 added; the compressor knee uses it, the other editable
// strip texts do not.
constexpr uint32_t kEditableWhole = 0x14A3101;
constexpr uint32_t kDisplayOnly = 0x440004;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int32_t kGainMin = -3000;
constexpr int32_t kGainMax = 1500;
constexpr int32_t kMatrixMin = -4500;
constexpr int32_t kDynamicsFloor = -3000;

constexpr int kFaderCapInput = 4022;
constexpr int kFaderCapOutput = 4029;
constexpr int kMuteOn = 4023, kMuteOff = 4024;
constexpr int kPhaseOn = 4058, kPhaseOff = 4059;
constexpr int kAutoOn = 4060, kAutoOff = 4061;
constexpr int kKnobFace = 4045;
constexpr int kFolder = 4063, kDisk = 4064;
constexpr int kLogoSizeReference = 4030;

int S(int n)
{
    return ScaleForDpi(n);
}

} // namespace

// The set is a function-local static, built on the first call and then shared by all panels. A
// panel keeps a reference, not a copy, and counts itself in and out with Acquire and Release.
CSharedImageSet& CLomaControlPanel::SharedImages()
{
    static CSharedImageSet set(LomaPanelLook().sharedImages);
    return set;
}

// The builders call GetPrimaryColour, which reads the model code from the device, so m_device has
// to be set before the body runs. Virtual calls made here resolve to this class's own versions,
// not to those of a derived class.
CLomaControlPanel::CLomaControlPanel(CLomaDevice* device, CCore* core)
    : CBaseControlPanel(core), m_device(device), m_images(SharedImages()), m_font(8.0f, CColour(kWhite))
{
    // The counts come first because Channels() and every builder loop depend on them. Clamping
    // keeps indexes inside the fixed arrays: a device reporting 6 inputs gets 4 strips, a negative
    // count gets none, and 4 + 4 fills strips exactly.
    m_inputs = std::clamp(device->GetNumInputs(), 0, kMaxInputs);
    m_outputs = std::clamp(device->GetNumOutputs(), 0, kMaxOutputs);
    m_contentSize.SetSize(S(840), S(700));
    m_visibleSize = m_contentSize;
    m_preferredSize = m_contentSize;
    // Precedes the builders, which fetch picture pointers through GetSharedImage and take some
    // control sizes from the pictures.
    m_images.Acquire();

    BuildHeader();
    for (int c = 0; c < Channels(); ++c)
        BuildStrip(c);
    BuildEqSections();
    BuildDeqSection();
    BuildLogoAndName();
    BuildPresetsAndFiles();
    // Comes last, when the builders have filled the view lists.
    SetView(kMixerView);
}

CLomaControlPanel::~CLomaControlPanel()
{
    // Balances the one Acquire in the constructor; an extra or missing call would upset the count
    // for other open panels.
    m_images.Release();
}

void CLomaControlPanel::BeginPresetRename()
{
    if (m_c.presetList)
        m_c.presetList->BeginRename();
}

// Fills in the device id. With channel -1 the address is not tied to a channel's own parameters,
// and a channel concerned travels in another field: the select button carries it as the object,
// the EQ thumbnail as sub.
CParameterAddress CLomaControlPanel::Address(int channel, int object, int parameter, int index, int sub) const
{
    return CParameterAddress(m_device->GetId(), channel, object, parameter, index, sub);
}

// The command takes the parameter field of the address. Width and height are given unscaled, since
// S is applied here; scaling them at the call would do it twice. A textSize of 0 leaves the
// button's own text size in place.
CButtonControl* CLomaControlPanel::MakeTextButton(uint32_t views, int object, int command, int index, int sub,
                                                  const char* caption, int textSize, int width, int height)
{
    const CParameterAddress address = Address(-1, object, command, index, sub);
    auto* button = Make<CButtonControl>(views, false, 0, 0, S(width), S(height), &address, nullptr, nullptr,
                                        static_cast<uint32_t>(GetPrimaryColour()), 0u);
    button->SetText(caption);
    if (textSize > 0)
        button->SetTextSize(textSize);
    return button;
}

void CLomaControlPanel::BuildHeader()
{
    m_c.identify = MakeTextButton(kAllViews, 0, 7, 0, 0, "ID", 9, 50, 20);
    m_c.linking = MakeTextButton(kAllViews, 0, 19, 0, 0, "Linking", 9, 50, 20);
    // Commands 0, 1 and 2 of the three view buttons equal the View values, so the enum and these
    // numbers have to change together.
    m_c.mixerView = MakeTextButton(kAllViews, 0, 0, 0, 0, "Mixer", 9, 50, 20);
    m_c.eqView = MakeTextButton(kAllViews, 0, 1, 0, 0, "EQ", 9, 50, 20);
    m_c.deqView = MakeTextButton(kAllViews, 0, 2, 0, 0, "DEQ", 9, 50, 20);
    const CParameterAddress preset = Address(-1, 0, CLomaDevice::kCurrentPresetParameter);
    m_c.presetName = Make<CTextControl>(kAllViews, false, &preset, 0, 0, 0, kDisplayOnly, 0, 0, S(300), S(15));
}

void CLomaControlPanel::BuildStrip(int c)
{
    const bool input = c < Inputs();
    // Negative for an input, so it may index arrays or form captions in the output branches alone.
    // With 2 inputs, channel 3 gives o = 1 and the caption "2".
    const int o = c - Inputs();
    const int32_t model = m_device->GetModelCode();
    const SLomaPanelLook& look = LomaPanelLook();
    const uint32_t mixer = V(kMixerView);
    SStrip& s = m_c.strips[c];

    const std::string caption = input ? std::string(1, static_cast<char>('A' + c)) : std::to_string(o + 1);
    // The one strip control outside the mixer: it picks the channel in the EQ and DEQ views.
    s.select = MakeTextButton(V(kEqView) | V(kDeqView), c, 3, 0, 0, caption.c_str(), 0, 30, 20);

    // Text and fader share this address and the same limits, so either can show a value set by the
    // other. The text takes its minimum first, the fader its maximum.
    const CParameterAddress gain = Address(c, 0, 0);
    s.gainText = Make<CTextControl>(mixer, false, &gain, kGainMin, kGainMax, 0, kEditable, 0, 0, S(52), S(15));
    const CImageResource* cap = GetSharedImage(input ? kFaderCapInput : kFaderCapOutput);
    // Every fader is as wide as the inputs' cap.
    s.fader = Make<CFaderControl>(mixer, false, cap, &gain, 0u, kGainMax, kGainMin, 0, 0,
                                  S(SharedImageWidth(kFaderCapInput)), S(200));
    const CParameterAddress level = Address(c, 7, 0);
    s.stripMeter = Make<CMeterControl>(mixer, true, &level, 0u, 0, 0, 0, S(12), S(200));
    // Outputs get a gain reduction meter, kept with the limiter by output number rather than in
    // the strip by channel number.
    if (!input) {
        const CParameterAddress reduction = Address(c, 8, 0);
        m_c.limiters[o].stripMeter =
            Make<CGRMeterControl>(mixer, true, &reduction, 0u, 0, 0, 0, S(12), S(30));
    }
    // Name slots do not close up behind the inputs: with 2 inputs, channel 2 is output 0 and uses
    // slot kSideSlots, not slot 2.
    const int slot = input ? c : CLomaPresetHeader::kSideSlots + o;
    const CParameterAddress name = Address(-1, slot, 5);
    s.name = Make<CTextControl>(mixer, false, &name, 0, 1300000, 0, kEditable, 0, 0, S(60), S(15));
    s.name->SetFontSize(8.0f);
    s.name->SetTextColour(CColour(0xFF000000u));
    s.name->SetBackgroundColour(CColour(0xFFDDDDDDu));
    const CParameterAddress mute = Address(c, 0, 1);
    s.mute = Make<CButtonControl>(mixer, false, 0, 0, S(52), S(15), &mute, GetSharedImage(kMuteOff),
                                  GetSharedImage(kMuteOn), 0xFF800000u, 0u);
    const CParameterAddress delay = Address(c, 2, 0);
    s.delay = Make<CTextControl>(mixer, false, &delay, 0, input ? 85000 : 10000, 0, kEditable, 0, 0, S(60), S(15));
    const CParameterAddress phase = Address(c, 0, 2);
    s.phase = Make<CButtonControl>(mixer, false, 0, 0, S(52), S(15), &phase, GetSharedImage(kPhaseOff),
                                   GetSharedImage(kPhaseOn), 0xFFD0D000u, 0u);

    // Object and parameter vary but the channel, view and size are fixed, so the dynamics texts
    // line up as one column of equal boxes.
    auto text = [&](int object, int parameter, int32_t lo, int32_t hi, uint32_t flags) {
        const CParameterAddress a = Address(c, object, parameter);
        return Make<CTextControl>(mixer, false, &a, lo, hi, 0, flags, 0, 0, S(52), S(15));
    };
    if (input) {
        // The reference level is the upper limit of both the graph and the threshold text, which
        // keeps their ranges equal. Outputs use their own reference level below.
        const int32_t reference = m_device->GetInputReferenceLevel();
        SCompressor& k = m_c.compressors[c];
        const CParameterAddress comp = Address(c, 5, 0);
        k.graph = Make<CCompGraphControl>(mixer, true, 0, 0, S(52), S(52), &comp, 0, reference, kDynamicsFloor,
                                          0xFFCCCCCCu, look.dynamicsColour.Pick(model));
        k.threshold = text(5, 0, kDynamicsFloor, reference, kEditable);
        // Make appends to the view list, so the order of these calls is the list order; it differs
        // from the parameter numbers, which run 0, 2, 3, 1, 4.
        k.attack = text(5, 2, 100, 100000, kEditable);
        k.release = text(5, 3, 200, 720000, kEditable);
        k.ratio = text(5, 1, 1, 16, kEditable);
        k.knee = text(5, 4, 0, 1200, kEditableWhole);
        // One cross point for each output in use. With 2 inputs, input 1 into output 0 is
        // addressed on channel 2 with sub 1. Knob and text share the address and stop at 0,
        // whereas the strip gain goes on to kGainMax.
        for (int out = 0; out < Outputs(); ++out) {
            // On the output's channel; the index is the device's own id.
            const CParameterAddress cross = Address(Inputs() + out, 1, 0, m_device->GetId(), c);
            SCrossPoint& x = m_c.matrix[c][out];
            x.knob = Make<CKnobControl>(mixer, false, GetSharedImage(kKnobFace), &cross, 0u, kMatrixMin, 0, 0, 0,
                                        S(34), S(34));
            x.knob->SetArcWidth(6);
            x.text = Make<CTextControl>(mixer, false, &cross, kMatrixMin, 0, 0, kEditable, 0, 0, S(52), S(15));
        }
    } else {
        const int32_t reference = m_device->GetOutputReferenceLevel();
        SLimiter& l = m_c.limiters[o];
        const CParameterAddress automatic = Address(c, 4, 5);
        l.automatic = Make<CButtonControl>(mixer, false, 0, 0, S(52), S(15), &automatic, GetSharedImage(kAutoOff),
                                           GetSharedImage(kAutoOn), 0u, 0u);
        l.threshold = text(4, 0, -3000, reference, kEditable);
        l.attack = text(4, 1, 100, 100000, kEditable);
        l.multiplierA = text(4, 2, 2, 32, kEditable);
        l.knee = text(4, 3, 200, 1200, kEditable);
        l.multiplierB = text(4, 4, 2, 32, kEditable);
    }

    // Uses the same command 1 as the EQ view button, but with index 1 and the channel in sub,
    // which tells the two apart.
    const CParameterAddress thumb = Address(-1, 0, 1, 1, c);
    s.eqThumb = Make<CEQButtonControl>(mixer, false, 0, 0, S(50), S(30), &thumb, nullptr, nullptr, 0xFF008000u,
                                       0x10001u);
    s.eqThumb->SetCurveColour(CColour(0xFFD0D0D0u));
    // Gives 7 filters for an input and 10 for an output. They are added in the device's filter
    // numbering from 0, so a change of band counts must match what GetFilterObject accepts.
    const int filters = input ? kInputBands + 1 : kOutputBands + 2;
    for (int f = 0; f < filters; ++f)
        s.eqThumb->AddBand(m_device->GetFilterObject(c, f));
}

void CLomaControlPanel::BuildLogoAndName()
{
    const CParameterAddress none = Address(0, 0, 0);
    const int logo = static_cast<int>(LomaPanelLook().logoImage.Pick(m_device->GetModelCode()));
    // The box comes from one reference picture, not from the model's own logo, so every model gets
    // the same space. The division truncates before scaling: a width of 203 becomes 50, and S is
    // applied to that.
    m_c.logo = Make<CImageControl>(kAllViews, false, 0, 0, S(SharedImageWidth(kLogoSizeReference) / 4),
                                   S(SharedImageHeight(kLogoSizeReference) / 4), &none, GetSharedImage(logo), 0);
    const CParameterAddress name = Address(-1, 0, 4);
    m_c.deviceName = Make<CTextControl>(kAllViews, false, &name, 0, 0, 0, 0x440000u, 0, 0, S(500), S(25));
    m_c.deviceName->SetFontSize(14.0f);
    m_c.deviceName->SetReserved(49);
}

void CLomaControlPanel::BuildPresetsAndFiles()
{
    const uint32_t mixer = V(kMixerView);
    m_c.upgradeFirmware = MakeTextButton(mixer, 0, 6, 0, 0, "Upgrade Firmware", 8, 120, 15);
    m_c.store = MakeTextButton(mixer, 0, 8, 0, 0, "Store", 8, 60, 20);
    m_c.recall = MakeTextButton(mixer, 0, 9, 0, 0, "Recall", 8, 60, 20);
    m_c.deletePreset = MakeTextButton(mixer, 0, 10, 0, 0, "Delete", 8, 60, 20);
    m_c.rename = MakeTextButton(mixer, 0, 11, 0, 0, "Rename", 8, 60, 20);
    const CParameterAddress list = Address(-1, 0, 13);
    m_c.presetList = Make<CLomaPresetControl>(mixer, false, &list, CLomaDevice::kListedPresets, 0, 0, 0, S(300),
                                              S(250));
    m_c.presetList->SetSelectionColour(GetPrimaryColour());
    // The same picture serves both button states, and its size sets the button's size. Save and
    // open differ by picture, while preset and library differ by command number alone.
    auto fileButton = [&](int command, int image) {
        const CParameterAddress a = Address(-1, 0, command);
        const CImageResource* picture = GetSharedImage(image);
        return Make<CButtonControl>(mixer, false, 0, 0, S(SharedImageWidth(image)), S(SharedImageHeight(image)),
                                    &a, picture, picture, static_cast<uint32_t>(GetPrimaryColour()), 0u);
    };
    m_c.savePresetFile = fileButton(20, kDisk);
    m_c.openPresetFile = fileButton(21, kFolder);
    m_c.openLibrary = fileButton(17, kFolder);
    m_c.saveLibrary = fileButton(16, kDisk);
}

// --- Device steps --------------------------------------------------------------

void CLomaControlPanel::Add48dBTypes(int output)
{
    // Takes an output number, not a channel, and ignores one out of range. The editor is found
    // behind the inputs: with 2 inputs, output 1 is eq[3].
    if (output < 0 || output >= Outputs())
        return;
    SEqEditor& e = m_c.eq[Inputs() + output];
    e.highPassType->Add48dBTypes(true);
    e.lowPassType->Add48dBTypes(true);
}

void CLomaControlPanel::ShowDeqButton(bool shown)
{
    m_c.deqView->SetVisible(shown);
}

void CLomaControlPanel::Relayout()
{
    // Repeats the layout at the size last stored, for when something other than the window size
    // has changed. Negative sizes become 0, so OnSize is not handed an inverted rectangle.
    OnSize(CRectangle(0, 0, std::max(m_visibleSize.width, 0), std::max(m_visibleSize.height, 0)));
}

void CLomaControlPanel::InvalidateGraphs()
{
    InvalidateEqGraphs();
    InvalidateCompressorGraphs();
}

// --- The look ------------------------------------------------------------------

int32_t CLomaControlPanel::GetPrimaryColour()
{
    // The cast keeps the bits, so a colour with a high alpha byte comes out negative; callers cast
    // back to uint32_t before using it as a colour.
    return static_cast<int32_t>(LomaPanelLook().primaryColour.Pick(m_device->GetModelCode()));
}

int32_t CLomaControlPanel::GetSecondaryColour()
{
    // A table value of 0 means the model has no secondary colour, and the primary stands in.
    const uint32_t secondary = LomaPanelLook().secondaryColour.Pick(m_device->GetModelCode());
    return secondary ? static_cast<int32_t>(secondary) : GetPrimaryColour();
}

int32_t CLomaControlPanel::GetAccentColour()
{
    return static_cast<int32_t>(BrandAccentColour(m_device->GetModelCode()));
}

std::string CLomaControlPanel::GetPanelName()
{
    return FindModelText(LomaPanelLook().captionPrefixes, m_device->GetModelCode()) + m_device->GetName();
}

// --- Right click ---------------------------------------------------------------

int CLomaControlPanel::ChannelSlotAtPoint(const CPointValue& p)
{
    // The strip areas are calculated here rather than read from the controls, so a change to the
    // strip margins has to be repeated in these offsets.
    const int D = S(6), T = S(3), G = S(8), E = S(80);
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;
    // Accepts the bounds in either order and includes both ends. StripPitch can be negative on a
    // narrow panel: with P = -20 and T = 3, channel 0 spans 9 down to -17, which a plain
    // low-to-high test would reject.
    auto within = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
    auto slotOf = [&](int c) { return c < Inputs() ? c : CLomaPresetHeader::kSideSlots + c - Inputs(); };
    if (m_view == kMixerView) {
        if (Channels() == 0 || !within(p.y, E, H - D))
            return -1;
        const int P = StripPitch(W);
        for (int c = 0; c < Channels(); ++c) {
            // Outputs sit further right by G. Unscaled, with P = 100 and 2 inputs, channel 1
            // covers x 109 to 203 and channel 2 covers 217 to 311; a click in the gap between them
            // hits no strip.
            const int shift = c < Inputs() ? D : G + D;
            if (within(p.x, c * P + T + shift, (c + 1) * P - T + shift))
                return slotOf(c);
        }
        return -1;
    }
    // The whole area from the graph's top downwards belongs to the selected channel, whatever the
    // x position between the margins. The range test guards the array index, and the DEQ view
    // falls through to -1.
    if (m_view == kEqView && m_selected >= 0 && m_selected < Channels()) {
        const int top = m_c.eq[m_selected].graph->GetBoundingRect().top;
        if (within(p.x, D, W - T) && within(p.y, top, H - D))
            return slotOf(m_selected);
    }
    return -1;
}

void CLomaControlPanel::OnMouseEvent(int code, const CPointValue& point, unsigned keyFlags,
                                     std::vector<CRectangle>& rects, int notches)
{
    // The base class handles the event first, so the view and selection used for the hit test are
    // those left after its handling.
    CBaseControlPanel::OnMouseEvent(code, point, keyFlags, rects, notches);
    if (code != MouseRightDown)
        return;
    const int slot = ChannelSlotAtPoint(point);
    // The handler receives a name slot, not a channel number, with the point as it came in.
    // Calling an empty std::function would throw, hence the test before a handler has been set.
    if (slot >= 0 && m_channelMenu)
        m_channelMenu(slot, point.x, point.y);
}
