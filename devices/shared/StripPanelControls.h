#pragma once
// The control groups of a drawn panel of channel strips: a strip, an input's
// compressor, an output's limiter, a parametric EQ editor and its bands, and
// a dynamic EQ band, the header, and the presets and system views. The panel
// owns the controls; a group only points at them.
#include <array>
#include <vector>

class CBaseControl;
class CButtonControl;
class CComboBoxControl;
class CCompGraphControl;
class CEQButtonControl;
class CEQTypeButtonControl;
class CFaderControl;
class CGRMeterControl;
class CImageControl;
class CMeterControl;
class CPEQControl;
class CTextControl;
class CXoverTypeButtonControl;

// The most bands an EQ editor holds.
constexpr int kStripPanelMaxBands = 16;

struct SStrip {
    CTextControl* linkedNames = nullptr;
    CButtonControl* select = nullptr;
    CTextControl* gainText = nullptr;
    CFaderControl* fader = nullptr;
    CMeterControl* stripMeter = nullptr;
    CMeterControl* monitorMeter = nullptr;
    CTextControl* name = nullptr;
    CButtonControl* mute = nullptr;
    CTextControl* delay = nullptr;
    CButtonControl* phase = nullptr;
    CEQButtonControl* eqThumb = nullptr;
};
struct SCompressor {
    CCompGraphControl* graph = nullptr;
    CTextControl* threshold = nullptr;
    CTextControl* attack = nullptr;
    CTextControl* release = nullptr;
    CTextControl* ratio = nullptr;
    CTextControl* knee = nullptr;
};
struct SLimiter {
    CGRMeterControl* stripMeter = nullptr;
    CGRMeterControl* monitorMeter = nullptr;
    CButtonControl* automatic = nullptr;
    CTextControl* threshold = nullptr;
    CTextControl* attack = nullptr;
    CTextControl* multiplierA = nullptr;
    CTextControl* knee = nullptr;
    CTextControl* multiplierB = nullptr;
};
struct SBand {
    CEQTypeButtonControl* type = nullptr;
    CTextControl* gain = nullptr;
    CTextControl* frequency = nullptr;
    CTextControl* q = nullptr;
    CButtonControl* bypass = nullptr;
};
struct SEqEditor {
    CPEQControl* graph = nullptr;
    CButtonControl* bypassAll = nullptr;
    CButtonControl* forceFlat = nullptr;
    std::array<SBand, kStripPanelMaxBands> bands{};
    CXoverTypeButtonControl* highPassType = nullptr;
    CTextControl* highPassFrequency = nullptr;
    CButtonControl* highPassBypass = nullptr; // inputs only
    CXoverTypeButtonControl* lowPassType = nullptr; // outputs only
    CTextControl* lowPassFrequency = nullptr;
    CButtonControl* lowPassBypass = nullptr;
};
struct SDeqBand {
    CEQTypeButtonControl* type = nullptr;
    CTextControl* maxEffect = nullptr;
    CTextControl* frequency = nullptr;
    CTextControl* q = nullptr;
    CButtonControl* enable = nullptr;
    CTextControl* threshold = nullptr;
    CTextControl* attack = nullptr;
    CTextControl* release = nullptr;
    CTextControl* ratio = nullptr;
    CCompGraphControl* dynamics = nullptr;
    CComboBoxControl* mode = nullptr;
};

// The rows over the columns: the logo, the title with identify and load
// progress beside it, and under them the view buttons, the routing wizard,
// the global EQ and the status texts.
struct SStripPanelHeader {
    CImageControl* logo = nullptr;
    CTextControl* deviceName = nullptr;
    CButtonControl* identify = nullptr;
    CBaseControl* loadProgress = nullptr;
    // The view buttons the device shows, left to right.
    std::vector<CButtonControl*> views;
    CButtonControl* routingWizard = nullptr;
    CButtonControl* globalEq = nullptr;
    CTextControl* presetText = nullptr;
    CTextControl* routingModeText = nullptr;
};
struct SStripPanelPresets {
    CButtonControl* store = nullptr;
    CButtonControl* recall = nullptr;
    CButtonControl* rename = nullptr;
    CButtonControl* deletePreset = nullptr;
    CBaseControl* presetList = nullptr;
    CButtonControl* savePresetFile = nullptr;
    CButtonControl* openPresetFile = nullptr;
    CButtonControl* reset = nullptr;
    CButtonControl* saveLibrary = nullptr;
    CButtonControl* openLibrary = nullptr;
};
struct SStripPanelSystem {
    CButtonControl* lock = nullptr;
    CButtonControl* upgradeFirmware = nullptr;
    std::vector<CComboBoxControl*> modeSelectors;
};
