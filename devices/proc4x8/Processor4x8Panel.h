#pragma once
// The drawn control panel of a second-generation 4x8 processor: every control
// of its seven views built once, the view switching and access rules, the
// layout and the painting between the controls. A family gives it its look
// table; the device reaches it only through CProcessor4x8PanelHooks.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/BaseControlPanel.h"
#include "core/codec/FontInfo.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/proc4x8/Processor4x8PanelLook.h"
#include "devices/shared/SharedImageSet.h"
#include "devices/shared/StripPanelControls.h"
#include "devices/shared/StripPanelLayout.h"
#include "devices/shared/StripPanelPaint.h"

class CButtonControl;
class CComboBoxControl;
class CCompGraphControl;
class CDEQControl;
class CEQButtonControl;
class CEQTypeButtonControl;
class CFaderControl;
class CGEQControl;
class CGRMeterControl;
class CImageControl;
class CImageResource;
class CKnobControl;
class CLoadProgressControl;
class CMeterControl;
class CPEQControl;
class CProcessor4x8Device;
class CSelvaPresetControl;
class CTextControl;
class CXoverTypeButtonControl;

class CProcessor4x8Panel : public CBaseControlPanel, public CProcessor4x8PanelHooks
{
public:
    enum View : int {
        kStripView = 0,
        kEqView = 1,
        kDeqView = 2,
        kGeqView = 3,
        kPresetsView = 4,
        kSystemView = 5,
        kMonitorView = 6,
    };
    static constexpr int kViewCount = 7;
    static constexpr int kRoutingSubMode = 9;
    static constexpr int kLimiterSubMode = 10;
    static constexpr int kMaxChannels = 12;
    static constexpr int kMaxInputs = 4;
    static constexpr int kMaxOutputs = 8;
    static constexpr int kInputBands = 8;
    static constexpr int kOutputBands = 16;
    static constexpr int kDeqBands = 3;
    static constexpr int kGeqBands = 28;
    static constexpr int kModeSelectors = 6;
    static constexpr uint32_t kFirFromVersion = 100170;

    CProcessor4x8Panel(CProcessor4x8Device* device, CCore* core, const SProcessor4x8PanelLook& look);
    ~CProcessor4x8Panel() override;

    // CBaseControlPanel
    void DrawBackground(const CRectangle& clip) override;
    void OnSize(const CRectangle& client) override;
    void OnMouseEvent(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                      int notches) override;
    void PrepareFullRedraw() override;
    int32_t GetPrimaryColour() override;
    int32_t GetSecondaryColour() override;
    int32_t GetAccentColour() override;
    std::string GetPanelName() override;

    // CProcessor4x8PanelHooks
    void ApplySampleRate(uint32_t sampleRate) override;
    bool IsOpen() const override { return IsShownInWindow(); }
    void InvalidateGraphs() override;
    void SetView(int view) override;
    // What the device-level commands ask (Processor4x8PanelCommands.cpp).
    void BeginPresetRename() override;
    void SetShowGlobalEq(bool show) override;
    void Relayout() override;

    void SelectChannel(int channel);
    void ShowChannelStripControls(bool show);
    void ShowEqControls(bool show);
    void ShowDeqControls(bool show);
    void ShowGeqControls(bool show);
    void ShowPresetControls(bool show);
    void ShowSystemControls(bool show);
    void ShowMonitorControls(bool show);
    void BuildTabOrder(int view);
    void InvalidateEqGraphs();
    void InvalidateDeqGraph();
    void InvalidateGeqGraph();
    void InvalidateCompressorGraphs();

    // Where a right click opens the channel menu; -1 outside every channel.
    int ChannelAtPoint(const CPointValue& point);
    // Called with (channel, x, y) for a right click on a channel; until the
    // device's channel menu is given, nothing opens.
    void SetChannelMenuHandler(std::function<void(int, int, int)> handler) { m_channelMenu = std::move(handler); }

    // Every caption the painting draws, with its box; for tests.
    using CaptionLog = std::vector<std::pair<CRectangle, std::string>>;
    void SetCaptionLog(CaptionLog* log) { m_captionLog = log; }
    // The lines of an information text: each ends at a line feed, and what
    // follows the last one is not a line.
    static std::vector<std::string> InformationLines(const std::string& text);

    int GetView() const { return m_view; }
    int GetSubMode() const { return m_subMode; }
    void SetSubMode(int subMode) { m_subMode = subMode; }
    int GetSelectedChannel() const { return m_selected; }
    const std::vector<CBaseControl*>& GetViewList(int view) const { return m_viewLists[view]; }
    const SProcessor4x8PanelLook& GetLook() const { return m_look; }

    // The look's images, shared by its panels while one lives; null when
    // none is loaded under the number.
    const CImageResource* GetSharedImage(int resourceId) const { return m_images.Get(resourceId); }
    // Its size in pixels; 0 when none is loaded.
    int SharedImageWidth(int resourceId) const { return m_images.Width(resourceId); }
    int SharedImageHeight(int resourceId) const { return m_images.Height(resourceId); }
    // The set that the panels of a look share, one for each look.
    static CSharedImageSet& SharedImages(const SProcessor4x8PanelLook& look);

    // The controls, grouped as built; the strip groups are shared.
    struct SCrossPoint {
        CKnobControl* knob = nullptr;
        CTextControl* text = nullptr;
        CButtonControl* route = nullptr;
    };
    struct SControls {
        CButtonControl* identify = nullptr;
        CButtonControl* eqView = nullptr;
        CButtonControl* deqView = nullptr;
        CButtonControl* geqView = nullptr;
        CButtonControl* presetsView = nullptr;
        CButtonControl* systemView = nullptr;
        CButtonControl* monitorView = nullptr;
        CTextControl* routingModeText = nullptr;
        CTextControl* presetText = nullptr;
        CButtonControl* routing = nullptr;
        CButtonControl* limiters = nullptr;
        CButtonControl* routingWizard = nullptr;
        CLoadProgressControl* loadProgress = nullptr;
        CButtonControl* globalEq = nullptr;
        CButtonControl* firConfig = nullptr;

        std::array<SStrip, kMaxChannels> strips{};
        std::array<SCompressor, kMaxInputs> compressors{};
        // [input][output]
        std::array<std::array<SCrossPoint, kMaxOutputs>, kMaxInputs> matrix{};
        std::array<SLimiter, kMaxOutputs> limiters8{};

        std::array<SEqEditor, kMaxChannels> eq{};
        std::array<CImageControl*, kMaxOutputs> firIndicator{};

        CDEQControl* deqGraph = nullptr;
        std::array<SDeqBand, kDeqBands> deq{};

        CGEQControl* geqGraph = nullptr;
        CButtonControl* geqBypass = nullptr;
        CButtonControl* geqForceFlat = nullptr;
        std::array<CFaderControl*, kGeqBands> geqFaders{};
        std::array<CTextControl*, kGeqBands> geqTexts{};

        CImageControl* logo = nullptr;
        CTextControl* deviceName = nullptr;

        CButtonControl* upgradeFirmware = nullptr;
        CButtonControl* lock = nullptr;
        // By band field: 0 inputs A&B ... 5 outputs 7&8.
        std::array<CComboBoxControl*, kModeSelectors> modeSelectors{};

        CButtonControl* store = nullptr;
        CButtonControl* recall = nullptr;
        CButtonControl* deletePreset = nullptr;
        CButtonControl* rename = nullptr;
        CSelvaPresetControl* presetList = nullptr;
        CButtonControl* savePresetFile = nullptr;
        CButtonControl* openPresetFile = nullptr;
        CButtonControl* reset = nullptr;
        CButtonControl* openLibrary = nullptr;
        CButtonControl* saveLibrary = nullptr;
    };
    const SControls& Controls() const { return m_c; }

protected:
    CProcessor4x8Device* m_device;
    const SProcessor4x8PanelLook& m_look;
    CSharedImageSet& m_images;
    int m_selected = 0;
    int m_view = kStripView;
    int m_subMode = kRoutingSubMode;
    std::array<std::vector<CBaseControl*>, kViewCount> m_viewLists;
    CFontInfo m_font;
    SControls m_c;

private:
    // Construction, in the order the controls are built.
    void BuildGlobalControls();
    void BuildStrip(int channel);
    void BuildEqEditors();
    void BuildDeqEditor();
    void BuildGeqEditor();
    void BuildLogoAndName();
    void BuildSystemAndPresets();

    template <class T, class... Args>
    T* Make(uint32_t views, bool meter, Args&&... args);
    CParameterAddress Address(int channel, int object, int parameter, int band = 0, int sub = 0) const;
    CButtonControl* MakeTextButton(uint32_t views, int command, int band, const char* caption, int textSize,
                                   int width, int height, bool brandFace, uint32_t colour);

    // Access: true when the device restricts the bits.
    bool R(uint32_t bits);
    void ShowCommon(bool show);
    void ShowHeaderControls(bool show);
    void ShowFollowing(int view, bool show);
    // The DEQ and GEQ views' channel-select buttons and linked-name texts:
    // inputs only, and the selection always ends on an input.
    void ShowChannelSelection(bool show, uint32_t inputBit);

    int Inputs() const { return m_inputs; }
    int Outputs() const { return m_outputs; }
    int Channels() const { return m_inputs + m_outputs; }

    // Layout pieces.
    void LayoutHeader(const CRectangle& client, int W);
    SStripPanelHeader HeaderGroup() const;
    void LayoutStrips(int W, int H);
    void LayoutEq(int W, int H);
    void LayoutDeq(int W, int H);
    void LayoutGeq(int W, int H);
    void LayoutPresets(int H);
    void LayoutSystem();

    // Painting pieces.
    bool IsSelfPaintingRect(const CRectangle& clip);
    void PaintHeader(const CRectangle& clip);
    void PaintChannelButtonFrames(const CRectangle& clip);
    void PaintStrips(const CRectangle& clip, bool monitor);
    void PaintEq(const CRectangle& clip);
    void PaintDeq(const CRectangle& clip);
    void PaintGeq(const CRectangle& clip);
    void PaintPresets(const CRectangle& clip);
    void PaintSystem(const CRectangle& clip);
    void Text(const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
              uint32_t colour = 0xFFFFFFFF);
    // The shared paint steps' view of the panel's graphics and captions.
    SStripPaint Painter(const CRectangle& clip);
    // Strip edges of the painting and the right-click areas.
    int StripWidth(int W) const;
    int StripLeft(int channel, int w) const;
    // The picture sizes the shared layout steps fit controls to.
    SStripPanelMetrics LayoutMetrics() const;

    std::function<void(int, int, int)> m_channelMenu;
    CaptionLog* m_captionLog = nullptr;
    int m_inputs = 0;
    int m_outputs = 0;
};
