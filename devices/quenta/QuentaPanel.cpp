/*
 * Builds the controls of the device's panel once and files each one in the lists of the views that
 * show it, so that changing the view needs no new controls. The constructor fixes the channel and
 * output counts, takes a hold on the shared pictures, runs the build steps and only then selects
 * the first view. Each control is tied to the device by a parameter address, made from channel,
 * object, parameter, index and sub. The build order matters: strips come before EQ editors, which
 * add their filters to the strips' thumbnails, and all editors come before the graphs are linked.
 * Colours, logo and caption prefix are picked by model code.
 */
#include "devices/quenta/QuentaPanel.h"

#include <algorithm>
#include <memory>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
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
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaPanelLook.h"

namespace {

// Bits of the eight view lists, in the order the panel holds them.
constexpr uint32_t L(int list)
{
    return 1u << list;
}
// A list's bit follows its position in m_viewLists: views 0 to 6 use the bit of their own number,
// while view 35 uses bit 7. A control shown in lists 0 and 6 therefore has the mask 0x41.
constexpr uint32_t kOutputs1To8 = L(0), kOutputs9To16 = L(1), kEq = L(2), kMatrix = L(3), kPresets = L(4),
                   kSystem = L(5), kAllOutputs = L(6), kReduced = L(7);
// Lists 0 to 6, which leaves out the reduced view; kEveryView adds its bit 0x80.
constexpr uint32_t kTabViews = 0x7F;
constexpr uint32_t kEveryView = 0xFF;

constexpr uint32_t kEditable = 0x4A3101;
constexpr uint32_t kDisplayOnly = 0x440004;
constexpr uint32_t kFrequencyText = 0x24A0101;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int32_t kGainMin = -3000;
constexpr int32_t kGainMax = 1500;
constexpr int32_t kMatrixMin = -4500;
constexpr int32_t kDelayMax = 1300000;
constexpr uint32_t kKnobColour = 0xFF009CBE;
constexpr uint32_t kVolumeColour = 0xFF6B816B;

int S(int n)
{
    return ScaleForDpi(n);
}

} // namespace

CSharedImageSet& CQuentaControlPanel::SharedImages()
{
    // The set is created on the first call and shared by all panels of this class. Each panel
    // takes one hold in its constructor and gives it back in its destructor, so the two calls must
    // stay paired.
    static CSharedImageSet set(QuentaPanelLook::kImages);
    return set;
}

CQuentaControlPanel::CQuentaControlPanel(CQuentaDevice* device, CCore* core)
    : CBaseControlPanel(core), m_device(device), m_font(8.0f, CColour(kWhite))
{
    // Both counts are held within 0 to kOutputs because they bound the loops that index the fixed
    // arrays of strips, limiters and editors. A reported count of 20 becomes 16, and a negative
    // one builds nothing.
    m_channels = std::clamp(device->GetNumChannels(), 0, kOutputs);
    m_outputs = std::clamp(device->GetNumOutputs(), 0, kOutputs);
    // The hold must be taken before the first build step, since the controls are given pointers to
    // these pictures and sizes read from them.
    SharedImages().Acquire();

    BuildHeader();
    for (int i = 0; i < Channels(); ++i)
        BuildStrip(i);
    for (int j = 0; j < Outputs(); ++j)
        BuildEqEditor(j);
    // Linking needs a second pass because every graph must exist before another can refer to it.
    // Each graph learns of all the others but not of itself, which makes 16 times 15, or 240,
    // links for sixteen outputs.
    for (int j = 0; j < Outputs(); ++j)
        for (int other = 0; other < Outputs(); ++other)
            if (other != j)
                m_c.eq[j].graph->AddLinkedControl(m_c.eq[other].graph);
    BuildMatrix();
    BuildReducedView();
    BuildLogoAndName();
    BuildSystemAndPresets();

    m_contentSize.SetSize(S(840), S(700));
    m_visibleSize = m_contentSize;
    m_preferredSize = m_contentSize;
    // The view is selected after all controls are built, because showing a view walks the lists
    // that Make fills. The tab order then starts from the same view.
    SetView(kOutputs1To8View);
    BuildTabOrder(kOutputs1To8View);
}

CQuentaControlPanel::~CQuentaControlPanel()
{
    SharedImages().Release();
}

template <class T, class... Args>
T* CQuentaControlPanel::Make(uint32_t views, bool meter, Args&&... args)
{
    // AddControl throws rather than file a null control, so every list and
    // array the views walk holds a live one.
    T* control = AddControl<T>(kAllList | (meter ? kMeterList : 0u), std::forward<Args>(args)...);
    // One control may be filed in several lists and is still a single object, so its position and
    // visibility are shared by all the views that hold it. With the mask 0x41 the pointer goes
    // into lists 0 and 6.
    for (int v = 0; v < kViewLists; ++v)
        if (views & L(v))
            m_viewLists[v].push_back(control);
    return control;
}

CParameterAddress CQuentaControlPanel::Address(int channel, int object, int parameter, int index, int sub) const
{
    return CParameterAddress(m_device->GetId(), channel, object, parameter, index, sub);
}

CButtonControl* CQuentaControlPanel::MakeTextButton(uint32_t views, int command, const char* caption, int textSize,
                                                    int width, int height, bool tabFace, uint32_t colour,
                                                    int object, int index)
{
    // Button commands use channel -1 and carry the command in the parameter field. What the
    // command applies to goes into object or index: the select button of output 3 has object 3,
    // while that output's Force Flat button has index 3.
    const CParameterAddress address = Address(-1, object, command, index, 0);
    // The tab face is used only when the caller asks for it and the model's table entry is not
    // zero; otherwise the button gets no picture and relies on its colour.
    const CImageResource* on =
        tabFace && QuentaPanelLook::TabFace().Pick(m_device->GetModelCode()) ? GetSharedImage(4062) : nullptr;
    auto* button = Make<CButtonControl>(views, false, 0, 0, S(width), S(height), &address, nullptr, on, colour, 0u);
    button->SetText(caption);
    button->SetTextSize(textSize);
    return button;
}

void CQuentaControlPanel::BuildHeader()
{
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    m_c.identify = MakeTextButton(kEveryView, 10, "ID", 8, 74, 20, false, primary);
    // The commands of the tab buttons equal the view numbers: 2 to 5 here, and 0 and 1 for the two
    // output tabs below. Renumbering a view means changing its button too.
    m_c.eqTab = MakeTextButton(kTabViews, 2, "EQ", 8, 74, 20, true, primary);
    m_c.matrixTab = MakeTextButton(kTabViews, 3, "Matrix", 8, 74, 20, true, primary);
    m_c.presetsTab = MakeTextButton(kTabViews, 4, "Presets", 8, 74, 20, true, primary);
    m_c.systemTab = MakeTextButton(kTabViews, 5, "System", 8, 74, 20, true, primary);
    const CParameterAddress status = Address(-1, 0, 21);
    m_c.statusText = Make<CTextControl>(kTabViews, false, &status, 0, 0, 0, kDisplayOnly, 0, 0, S(300), S(15));
    const CParameterAddress preset = Address(-1, 0, 29);
    m_c.presetText = Make<CTextControl>(kTabViews, false, &preset, 0, 0, 0, kDisplayOnly, 0, 0, S(300), S(15));
    m_c.outputs1To8Tab = MakeTextButton(kTabViews, 0, "Outputs 1-8", 8, 74, 20, true, primary);
    m_c.outputs9To16Tab = MakeTextButton(kTabViews, 1, "Outputs 9-16", 8, 74, 20, true, primary);
    m_c.linking = MakeTextButton(kOutputs1To8 | kOutputs9To16, 20, "Linking", 8, 80, 15, false, primary);
    m_c.globalEq = MakeTextButton(kEq, 31, "Show Global EQ", 8, 100, 15, true, primary);
}

void CQuentaControlPanel::BuildStrip(int i)
{
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    // The first half of the outputs goes to view 0 and the rest to view 1: with sixteen outputs,
    // strips 0 to 7 and 8 to 15.
    const uint32_t half = i < Outputs() / 2 ? kOutputs1To8 : kOutputs9To16;
    // Controls with this mask also appear in the view of all outputs. Those built with half alone,
    // such as the meters and most limiter fields, do not.
    const uint32_t strip = half | kAllOutputs;
    SStrip& s = m_c.strips[i];
    SLimiter& l = m_c.limiters[i];

    const CParameterAddress links = Address(-1, i, 28);
    s.linkedNames = Make<CTextControl>(kEq, false, &links, 0, 0, 0, 0x840004u, 0, 0, S(250), S(25));
    s.linkedNames->SetFontSize(11.0f);
    // Captions count from 1 while addresses count from 0, so output 0 shows as 1.
    s.select = MakeTextButton(kEq, 7, std::to_string(i + 1).c_str(), 8, 30, 20, true, primary, i);

    const CParameterAddress gain = Address(i, 0, 0);
    s.gainText = Make<CTextControl>(strip, false, &gain, kGainMin, kGainMax, 0, kEditable, 0, 0, S(52), S(15));
    // The fader takes its maximum before its minimum, the reverse of the text field above, though
    // both edit the same gain. Its width comes from picture 4022, not from the picture 4029 it is
    // given.
    s.fader = Make<CFaderControl>(strip, false, GetSharedImage(4029), &gain, 0u, kGainMax, kGainMin, 0, 0,
                                  S(SharedImageWidth(4022)), S(200));
    // Meters pass true to Make, which also files them in the panel's meter list.
    const CParameterAddress level = Address(i, 7, 0);
    s.stripMeter = Make<CMeterControl>(half, true, &level, 0u, 0, 0, 0, S(16), S(200));
    const CParameterAddress reduction = Address(i, 8, 0);
    l.stripMeter = Make<CGRMeterControl>(half, true, &reduction, 0u, 0, 0, 0, S(16), S(30));
    const CParameterAddress name = Address(-1, i, 19);
    s.name = Make<CTextControl>(strip, false, &name, 0, kDelayMax, 0, kEditable, 0, 0, S(60), S(15));
    s.name->SetFontSize(8.0f);
    s.name->SetTextColour(CColour(0xFF000000u));
    s.name->SetBackgroundColour(CColour(0xFFDDDDDDu));
    const CParameterAddress mute = Address(i, 0, 1);
    s.mute = Make<CButtonControl>(strip, false, 0, 0, S(52), S(15), &mute, GetSharedImage(4024), GetSharedImage(4023),
                                  0xFF800000u, 0u);
    const CParameterAddress delay = Address(i, 2, 0);
    s.delay = Make<CTextControl>(strip, false, &delay, 0, kDelayMax, 0, kEditable, 0, 0, S(60), S(15));
    const CParameterAddress phase = Address(i, 0, 2);
    s.phase = Make<CButtonControl>(strip, false, 0, 0, S(52), S(15), &phase, GetSharedImage(4059),
                                   GetSharedImage(4058), 0xFFD0D000u, 0u);

    const CParameterAddress automatic = Address(i, 4, 5);
    l.automatic = Make<CButtonControl>(half, false, 0, 0, S(52), S(15), &automatic, GetSharedImage(4061),
                                       GetSharedImage(4060), 0u, 0u);
    // Builds one limiter field of this output; object 4 is fixed and the caller gives the
    // parameter, its range and the views. Only the threshold is built with strip, so it is the one
    // limiter field that the view of all outputs shows too.
    auto limiter = [&](uint32_t views, int parameter, int32_t lo, int32_t hi) {
        const CParameterAddress a = Address(i, 4, parameter);
        return Make<CTextControl>(views, false, &a, lo, hi, 0, kEditable, 0, 0, S(52), S(15));
    };
    l.threshold = limiter(strip, 0, -3000, CDSPDevice::GetDefaultFullScaleLevel());
    l.attack = limiter(half, 1, 100, 100000);
    l.multiplierA = limiter(half, 2, 2, 32);
    l.knee = limiter(half, 3, 200, 1200);
    l.multiplierB = limiter(half, 4, 2, 32);

    // The thumbnail carries the same command 2 as the EQ tab, but with index 1 and the output
    // number in sub, so it can be told from the tab and names the output.
    const CParameterAddress thumb = Address(-1, 0, 2, 1, i);
    s.eqThumb =
        Make<CEQButtonControl>(strip, false, 0, 0, S(50), S(30), &thumb, nullptr, nullptr, 0xFF008000u, 0x10001u);
    s.eqThumb->SetCurveColour(CColour(0xFFD0D0D0u));
}

void CQuentaControlPanel::BuildEqEditor(int j)
{
    const int32_t model = m_device->GetModelCode();
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    const bool wide = QuentaPanelLook::WideIconSets().Pick(model) != 0;
    SEqEditor& e = m_c.eq[j];

    const CParameterAddress graph = Address(j, 3, 99);
    e.graph = Make<CPEQControl>(kEq, false, &graph, 0, 0, 0, 0, 0, S(15), S(15));
    e.graph->SetAccentColour(CColour(QuentaPanelLook::GraphAccent().Pick(model)));
    e.graph->SetResponseColour(CColour(QuentaPanelLook::GraphResponse().Pick(model)));
    e.graph->SetCurveColour(CColour(0xFFD0D0D0u));
    e.graph->SetSecondaryColour(CColour(static_cast<uint32_t>(GetSecondaryColour())));
    // The graph starts from the device's present setting; later changes arrive through
    // SetShowGlobalEq.
    e.graph->SetShowGlobalEQ(m_device->IsGlobalEqShown());
    // Here the output is the channel and the object is -1, unlike Force Flat below, which uses
    // channel -1 and puts the output in index.
    const CParameterAddress bypassAll = Address(j, -1, 32);
    e.bypassAll = Make<CButtonControl>(kEq, false, 0, 0, S(15), S(15), &bypassAll, GetSharedImage(4044),
                                       GetSharedImage(4043), 0u, 0u);
    e.forceFlat = MakeTextButton(kEq, 33, "Force Flat", 7, 74, 30, true, 0u, 0, j);
    const CParameterAddress gain = Address(j, 13, 0);
    m_c.eqGain[j] = Make<CTextControl>(kEq, false, &gain, kGainMin, kGainMax, 0, kEditable, 0, 0, S(60), S(15));

    // Builds a number field for one filter value: object 3 with the band in index. It serves the
    // sixteen bands as well as the two crossover filters at 16 and 17.
    auto text = [&](int parameter, int band, int32_t lo, int32_t hi, uint32_t flags) {
        const CParameterAddress a = Address(j, 3, parameter, band);
        return Make<CTextControl>(kEq, false, &a, lo, hi, 0, flags, 0, 0, S(70), S(15));
    };
    auto bypass = [&](int band) {
        const CParameterAddress a = Address(j, 3, 5, band);
        return Make<CButtonControl>(kEq, false, 0, 0, S(15), S(15), &a, GetSharedImage(4101), GetSharedImage(4100),
                                    0u, 0u);
    };
    // The same filter object goes to the large graph and to the strip's thumbnail, so that both
    // show the same bands. The strip of this output must already exist, which is why the
    // constructor builds all strips first.
    auto addFilter = [&](int band) {
        const CFilterObj* filter = m_device->GetFilterObject(j, band);
        e.graph->AddBand(filter);
        m_c.strips[j].eqThumb->AddBand(filter);
    };
    for (int b = 0; b < kBands; ++b) {
        SBand& band = e.bands[b];
        const CParameterAddress type = Address(j, 3, 4, b);
        band.type = Make<CEQTypeButtonControl>(kEq, false, 0, 0, S(30), S(30), &type, nullptr, nullptr, primary,
                                               wide ? 0x2000u : 0x1000u);
        band.gain = text(1, b, -3000, 1500, 0x4A0101u);
        band.frequency = text(2, b, 2000, 2000000, kFrequencyText);
        band.q = text(3, b, 40, 12800, kEditable);
        band.bypass = bypass(b);
        addFilter(b);
    }
    // Filters 16 and 17 are the high pass and the low pass. They follow bands 0 to 15, so the
    // order of adding equals the filter index, and each graph gets eighteen in all.
    addFilter(16);
    addFilter(17);
    const CParameterAddress highPass = Address(j, 3, 4, 16);
    e.highPassType = Make<CXoverTypeButtonControl>(kEq, false, 0, 0, S(30), S(30), &highPass, nullptr, nullptr,
                                                   primary, wide ? 0xA000u : 0x3000u);
    const CParameterAddress lowPass = Address(j, 3, 4, 17);
    e.lowPassType = Make<CXoverTypeButtonControl>(kEq, false, 0, 0, S(30), S(30), &lowPass, nullptr, nullptr,
                                                  primary, wide ? 0xC000u : 0x5000u);
    // The high pass may go down to 1000, the low pass only to 2000. Of the two, just the low pass
    // gets a bypass button here.
    e.highPassFrequency = text(2, 16, 1000, 2000000, kFrequencyText);
    e.lowPassFrequency = text(2, 17, 2000, 2000000, kFrequencyText);
    e.lowPassBypass = bypass(17);
}

void CQuentaControlPanel::BuildMatrix()
{
    const int32_t id = m_device->GetId();
    // The knob and the text field share one address and one range, so they are two ways to edit
    // the same value. The pair is returned by value; the struct holds only pointers.
    auto knobAndText = [&](const CParameterAddress& a, int32_t lo, int32_t hi) {
        SCrossPoint x;
        x.knob = Make<CKnobControl>(kMatrix, false, nullptr, &a, 1u, lo, hi, 0, 0, S(16), S(16));
        x.knob->SetArcWidth(6);
        x.knob->SetColour(CColour(kKnobColour));
        x.text = Make<CTextControl>(kMatrix, false, &a, lo, hi, 0, kEditable, 0, 0, S(38), S(10));
        x.text->SetFontSize(9.0f);
        return x;
    };
    for (int n = 0; n < Outputs(); ++n) {
        // A cross-point carries the device's own id a second time.
        for (int m = 0; m < Outputs(); ++m)
            m_c.matrix[n][m] = knobAndText(Address(m, 12, 0, id, n), kMatrixMin, 0);
        m_c.inputGains[n] = knobAndText(Address(n, 14, 0), kGainMin, kGainMax);
    }
}

void CQuentaControlPanel::BuildReducedView()
{
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    // The volume is output 0's gain, the same address as the fader of strip 0. For model 507 the
    // device's SetParameterValue spreads this one value to every output; on other models it
    // follows output 0's links.
    const CParameterAddress volume = Address(0, 0, 0);
    m_c.volumeKnob = Make<CKnobControl>(kReduced, false, GetSharedImage(4123), &volume, 6u, kGainMin, kGainMax, 0, 0,
                                        S(200), S(200));
    m_c.volumeKnob->SetArcWidth(6);
    m_c.volumeKnob->SetColour(CColour(kVolumeColour));
    m_c.volumeText =
        Make<CTextControl>(kReduced, false, &volume, kGainMin, kGainMax, 0, kEditable, 0, 0, S(80), S(20));
    m_c.volumeText->SetFontSize(12.0f);
    // The six buttons share command 37 and differ only in index, 0 to 5. They are built without a
    // caption.
    for (int k = 0; k < kReducedPresets; ++k)
        m_c.reducedPresets[k] = MakeTextButton(kReduced, 37, "", 8, 200, 20, false, primary, 0, k);
    // This loop runs to kOutputs rather than Outputs(), so all sixteen meters exist even on a
    // device that reports fewer outputs.
    for (int q = 0; q < kOutputs; ++q) {
        const CParameterAddress level = Address(q, 7, 0);
        m_c.reducedMeters[q] = Make<CMeterControl>(kReduced, true, &level, 0u, 0, 0, 0, S(20), S(200));
    }
    m_c.unlock = MakeTextButton(kReduced, 36, "Unlock", 8, 100, 20, false, 0u);
}

void CQuentaControlPanel::BuildLogoAndName()
{
    const CParameterAddress none = Address(0, 0, 0);
    const int logo = static_cast<int>(QuentaPanelLook::Logo().Pick(m_device->GetModelCode()));
    // The box is a quarter of the reference picture's width and height, whichever logo the model
    // picks, so every model's logo gets the same space.
    m_c.logo = Make<CImageControl>(kEveryView, false, 0, 0, SharedImageWidth(QuentaPanelLook::kLogoSizeReference) / 4,
                                   SharedImageHeight(QuentaPanelLook::kLogoSizeReference) / 4, &none,
                                   GetSharedImage(logo), 0);
    const CParameterAddress name = Address(-1, 0, 8);
    m_c.deviceName = Make<CTextControl>(kEveryView, false, &name, 0, 0, 0, 0x440000u, 0, 0, S(500), S(25));
    m_c.deviceName->SetFontSize(14.0f);
    m_c.deviceName->SetReserved(49);
}

void CQuentaControlPanel::BuildSystemAndPresets()
{
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    m_c.upgradeFirmware = MakeTextButton(kSystem, 9, "Upgrade Firmware", 8, 120, 15, false, primary);
    m_c.lock = MakeTextButton(kSystem, 30, "", 8, 120, 15, false, primary);
    // The contacts are built from the last to the first, so the system view's list holds them in
    // that order, while gpios is still indexed by contact number.
    for (int g = kGpios - 1; g >= 0; --g) {
        const CParameterAddress function = Address(-1, 0, 34, g);
        SGpio& gpio = m_c.gpios[g];
        gpio.function = Make<CComboBoxControl>(kSystem, false, 0, 0, S(190), S(15), &function, primary, 0);
        // The second argument is the stored function value, not the position in the box. Contacts
        // 1 to 3 offer just 0 and 3, so preset recall is their second entry but keeps the value 3
        // it has on contact 0.
        gpio.function->AddItem("Disabled", 0);
        // Only the first contact can mute the outputs on a fire alarm.
        if (g == 0) {
            gpio.function->AddItem("Fire Alarm Mute Contact Closed", 1);
            gpio.function->AddItem("Fire Alarm Mute Contact Open", 2);
        }
        gpio.function->AddItem("Preset Recall Contact Closed", 3);
        const CParameterAddress preset = Address(-1, 0, 38, g);
        gpio.preset = Make<CComboBoxControl>(kSystem, false, 0, 0, S(50), S(15), &preset, primary, 0);
        // The box shows presets 1 to 10 but stores 0 to 9.
        for (int p = 0; p < 10; ++p)
            gpio.preset->AddItem(std::to_string(p + 1), p);
    }

    m_c.store = MakeTextButton(kPresets, 11, "Store", 8, 60, 20, false, primary);
    m_c.recall = MakeTextButton(kPresets, 12, "Recall", 8, 60, 20, false, primary);
    m_c.deletePreset = MakeTextButton(kPresets, 13, "Delete", 8, 60, 20, false, primary);
    m_c.rename = MakeTextButton(kPresets, 14, "Rename", 8, 60, 20, false, primary);
    const CParameterAddress list = Address(-1, 0, 16);
    m_c.presetList =
        Make<CSelvaPresetControl>(kPresets, false, &list, CQuentaDevice::kUsedPresets, 0, 0, 0, S(300), S(250));
    m_c.presetList->SetSelectionColour(GetPrimaryColour());
    // Builds a picture button for a file command: the same picture serves both states, and the
    // button takes its size from that picture, scaled for the display.
    auto fileButton = [&](int command, int image, uint32_t colour) {
        const CParameterAddress a = Address(-1, 0, command);
        const CImageResource* picture = GetSharedImage(image);
        return Make<CButtonControl>(kPresets, false, 0, 0, S(SharedImageWidth(image)), S(SharedImageHeight(image)),
                                    &a, picture, picture, colour, 0u);
    };
    m_c.savePresetFile = fileButton(23, 4064, primary);
    m_c.openPresetFile = fileButton(22, 4063, 0u);
    m_c.reset = MakeTextButton(kPresets, 24, "Reset Current Settings to Default", 8, 200, 30, false, primary);
    m_c.openLibrary = fileButton(27, 4063, 0u);
    m_c.saveLibrary = fileButton(26, 4064, 0u);
}

// --- The look ----------------------------------------------------------------

int32_t CQuentaControlPanel::GetPrimaryColour()
{
    return static_cast<int32_t>(QuentaPanelLook::Primary().Pick(m_device->GetModelCode()));
}

int32_t CQuentaControlPanel::GetSecondaryColour()
{
    const uint32_t secondary = QuentaPanelLook::Secondary().Pick(m_device->GetModelCode());
    // A zero entry means that the model has no secondary colour of its own, so the primary one is
    // used instead.
    return secondary ? static_cast<int32_t>(secondary) : GetPrimaryColour();
}

int32_t CQuentaControlPanel::GetAccentColour()
{
    return static_cast<int32_t>(BrandAccentColour(m_device->GetModelCode()));
}

std::string CQuentaControlPanel::GetPanelName()
{
    // The model's caption prefix is put straight before the device name with no separator added
    // here.
    return FindModelText(QuentaPanelLook::CaptionPrefixes(), m_device->GetModelCode()) + m_device->GetName();
}

void CQuentaControlPanel::BeginPresetRename()
{
    m_c.presetList->BeginRename();
}

void CQuentaControlPanel::SetShowGlobalEq(bool shown)
{
    // Only the graphs are told; the device's own setting is not changed here. The repaint comes
    // after the loop, so that it shows all graphs in the new state.
    for (int j = 0; j < Outputs(); ++j)
        m_c.eq[j].graph->SetShowGlobalEQ(shown);
    InvalidateEqGraphs();
}
