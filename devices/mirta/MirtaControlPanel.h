#pragma once
// The drawn control panel of a matrix device: every control of its eleven
// views built once, the view switching and access rules, the channel menu,
// its caption and its colours. The device reaches it only through
// CMirtaPanelHooks.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/BaseControlPanel.h"
#include "core/codec/FontInfo.h"
#include "devices/mirta/MirtaPanelHooks.h"
#include "devices/mirta/MirtaPanelLook.h"
#include "devices/shared/SharedImageSet.h"
#include "devices/shared/StripPanelControls.h"
#include "devices/shared/StripPanelLayout.h"
#include "devices/shared/StripPanelPaint.h"

class CButtonControl;
class CCheckBoxControl;
class CComboBoxControl;
class CDEQControl;
class CImageControl;
class CImageResource;
class CKnobControl;
class CMirtaDevice;
class CSelvaPresetControl;
class CTextControl;

class CMirtaControlPanel : public CBaseControlPanel, public CMirtaPanelHooks
{
public:
    // The view numbers, which are also the tabs' device-level commands.
    enum View : int {
        kInputsView = 0,
        kOutputsView = 1,
        kEqView = 2,
        kDeqView = 3,
        kMatrixView = 4,
        kNetworkInView = 5,
        kPresetsView = 6,
        kSystemView = 7,
        kMonitorView = 8,
        kMixerView = 37,
        kNetworkOutView = 39,
    };
    // The view lists, in their order.
    enum ViewList : int { kIn, kOut, kMix, kEq, kDeq, kMtx, kNin, kNout, kPre, kSys, kMon, kViewCount };
    static constexpr int kChannels = 16;
    static constexpr int kInputs = 8;
    static constexpr int kOutputs = 8;
    static constexpr int kInputBands = 8;
    static constexpr int kOutputBands = 16;
    static constexpr int kDeqBands = 2;
    static constexpr int kNetworkChannels = 8;
    static constexpr int kGpios = 4;
    static constexpr int kPresetSlots = 100;

    CMirtaControlPanel(CMirtaDevice* device, CCore* core);
    ~CMirtaControlPanel() override;

    // CBaseControlPanel
    void OnSize(const CRectangle& client) override;
    void DrawBackground(const CRectangle& clip) override;
    void OnMouseEvent(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                      int notches) override;
    void PrepareFullRedraw() override;
    int32_t GetPrimaryColour() override;
    int32_t GetSecondaryColour() override;
    int32_t GetAccentColour() override;
    std::string GetPanelName() override;

    // CMirtaPanelHooks
    int GetView() const override { return m_view; }
    void SetView(int view) override;
    int GetSelectedChannel() const override { return m_selected; }
    void SelectChannel(int channel) override;
    bool IsOpen() const override { return IsShownInWindow(); }
    void InvalidateStrips() override;
    void InvalidateCompressorGraphs() override;
    void ApplySampleRate(uint32_t sampleRate) override;
    void Relayout() override;
    void SetShowGlobalEq(bool show) override;
    void BeginPresetRename() override;

    void ShowInputControls(bool show);
    void ShowOutputControls(bool show);
    void ShowMixerControls(bool show);
    void ShowEqControls(bool show);
    void ShowDeqControls(bool show);
    void ShowMatrixControls(bool show);
    void ShowNetworkInControls(bool show);
    void ShowNetworkOutControls(bool show);
    void ShowPresetControls(bool show);
    void ShowSystemControls(bool show);
    void ShowMonitorControls(bool show);
    void BuildTabOrder(int view);
    void InvalidateEqGraphs();
    void InvalidateDeqGraph();

    // The channel whose column holds the point in the current view; -1
    // outside every column and in the views without a channel menu.
    int ChannelAtPoint(const CPointValue& point);
    // Called with (channel, x, y) for a right click on a channel.
    void SetChannelMenuHandler(std::function<void(int, int, int)> handler) { m_channelMenu = std::move(handler); }

    // The list of a view number; -1 for a number that is no view.
    static int ListOfView(int view);
    const std::vector<CBaseControl*>& GetViewList(int list) const { return m_viewLists[list]; }
    static const SMirtaPanelLook& Look();

    // The class's pictures, loaded while one of its panels lives; null or
    // size 0 when none is loaded under the number.
    const CImageResource* GetSharedImage(int resourceId) const { return m_images.Get(resourceId); }
    int SharedImageWidth(int resourceId) const { return m_images.Width(resourceId); }
    int SharedImageHeight(int resourceId) const { return m_images.Height(resourceId); }
    static CSharedImageSet& SharedImages();

    struct SCrossPoint {
        CKnobControl* knob = nullptr;
        CTextControl* text = nullptr;
    };
    struct SNetworkOutput {
        // Source codes 1, 2 and 4.
        std::array<CCheckBoxControl*, 3> sources{};
        CComboBoxControl* channel = nullptr;
    };
    struct SGpio {
        CComboBoxControl* function = nullptr;
        CComboBoxControl* preset = nullptr;
    };
    struct SControls {
        CButtonControl* identify = nullptr;
        // By view list.
        std::array<CButtonControl*, kViewCount> tabs{};
        CTextControl* statusText = nullptr;
        CTextControl* presetText = nullptr;
        CButtonControl* routingWizard = nullptr;
        CButtonControl* globalEq = nullptr;
        CImageControl* logo = nullptr;
        CTextControl* deviceName = nullptr;

        std::array<SStrip, kChannels> strips{};
        std::array<SCompressor, kInputs> compressors{};
        // By output, 0-7.
        std::array<SLimiter, kOutputs> limiters{};

        std::array<SEqEditor, kChannels> eq{};
        std::array<CTextControl*, kOutputs> offsetGain{};
        CDEQControl* deqGraph = nullptr;
        std::array<SDeqBand, kDeqBands> deq{};

        // [input][output]
        std::array<std::array<SCrossPoint, kOutputs>, kInputs> matrix{};
        std::array<std::array<SCrossPoint, kOutputs>, kNetworkChannels> network{};
        std::array<SNetworkOutput, kNetworkChannels> networkOutputs{};

        SStripPanelSystem system;
        std::array<SGpio, kGpios> gpio{};
        CCheckBoxControl* failover = nullptr;

        SStripPanelPresets presets;
        CSelvaPresetControl* presetList = nullptr;
    };
    const SControls& Controls() const { return m_c; }
    const CFontInfo& GetCaptionFont() const { return m_font; }
    // Every caption the painting draws, with its box; for tests.
    using CaptionLog = std::vector<std::pair<CRectangle, std::string>>;
    void SetCaptionLog(CaptionLog* log) { m_captionLog = log; }

private:
    // Construction, in the order the controls are built.
    void BuildHeader();
    void BuildStrip(int channel);
    void BuildEqEditors();
    void BuildDeqEditor();
    void BuildMatrices();
    void BuildNetworkOutputs();
    void BuildLogoAndName();
    void BuildSystem();
    void BuildPresets();

    template <class T, class... Args>
    T* Make(uint32_t lists, bool meter, Args&&... args);
    CParameterAddress Address(int channel, int object, int parameter, int index = 0, int sub = 0) const;
    CButtonControl* MakeTextButton(uint32_t lists, const CParameterAddress& address, const char* caption,
                                   int width, int height, bool tabFace, uint32_t colour, int textSize = 8);
    int SelectorFlagsIndex() const;

    // The layout (MirtaControlPanelLayout.cpp).
    SStripPanelMetrics LayoutMetrics() const;
    // The tabs the model and access place, in order.
    std::vector<CButtonControl*> PlacedTabs();
    // The model's inputs, then its outputs.
    std::vector<SStrip> ModelStrips() const;
    void LayoutHeader(const CRectangle& client, int W);
    void LayoutStrips(int W, int H);
    // A strip's own controls from the bottom up, under above; the EQ
    // thumbnail 20 below it in every view, or 27 below it in the strip view.
    void LayoutStripStack(int channel, int x0, int w, int H, bool stripView, const CBaseControl* above,
                          bool thumbEveryView, const SStripPanelMetrics& metrics);
    void LayoutEq(int W, int H);
    void LayoutDeq(int W, int H);
    void LayoutMatrices(int W);
    void LayoutNetworkOutputs();
    void LayoutSystem();

    // The painting (MirtaControlPanelPaint.cpp).
    void Text(const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
              uint32_t colour = 0xFFFFFFFF);
    SStripPaint Painter(const CRectangle& clip);
    // A redraw of exactly one self-painting control's rectangle.
    bool IsSelfPaintingRect(const CRectangle& clip);
    void PaintHeader(const CRectangle& clip);
    void PaintChannelButtonFrames(const CRectangle& clip);
    void PaintStrips(const CRectangle& clip);
    void PaintEq(const CRectangle& clip);
    void PaintDeq(const CRectangle& clip);
    void PaintMatrix(const CRectangle& clip, bool network);
    void PaintNetworkOutputs();
    void PaintSystem(const CRectangle& clip);
    // Turned up, 11 pt, from the point.
    void PaintRotatedTitle(const char* title, int x, int y);
    // The network picture at a quarter size, centred on mid.
    void PaintNetworkPicture(int mid);

    // Bit n set in the access word under restricted access.
    bool R(uint32_t bits);
    bool IsAmplifier() const;
    void ApplyTabRule();
    void ShowHeaderItems();
    void ShowStripItems(bool show, bool inputs, bool outputs, bool compressorGraph);
    void ShowPage(int list, bool show);

    int Inputs() const { return m_inputs; }
    int Outputs() const { return m_outputs; }

    CMirtaDevice* m_device;
    CSharedImageSet& m_images;
    int m_selected = 0;
    int m_view = kInputsView;
    std::array<std::vector<CBaseControl*>, kViewCount> m_viewLists;
    CFontInfo m_font;
    SControls m_c;
    std::function<void(int, int, int)> m_channelMenu;
    int m_inputs = 0;
    int m_outputs = 0;
    CaptionLog* m_captionLog = nullptr;
};
