#pragma once
// The drawn control panel of a first-generation processor: every control of
// its six views built once from the group tables, the view switching and
// access rules, the channel selection and the right-click channel menu. The
// device reaches it only through CProcessor4x8PanelHooks.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/BaseControlPanel.h"
#include "core/codec/FontInfo.h"
#include "devices/kora/KoraPanelLook.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/shared/SharedImageSet.h"
#include "devices/shared/StripPanelControls.h"

class CButtonControl;
class CComboBoxControl;
class CDEQControl;
class CImageResource;
class CKnobControl;
class CKoraDevice;
class CKoraPresetControl;
class CTextControl;
struct SKoraPanelMetrics;
struct SStripPaint;

class CKoraControlPanel : public CBaseControlPanel, public CProcessor4x8PanelHooks
{
public:
    enum View : int {
        kStripView = 0,
        kEqView = 1,
        kDeqView = 2,
        kPresetsView = 3,
        kSystemView = 4,
        kMonitorView = 5,
    };
    static constexpr int kViewCount = 6;
    // The strip sub-modes are the commands that choose them.
    static constexpr int kRoutingSubMode = 8;
    static constexpr int kLimiterSubMode = 9;
    static constexpr int kMaxChannels = 12;
    static constexpr int kInputs = 4;
    static constexpr int kMaxOutputs = 8;
    static constexpr int kInputBands = 6;
    static constexpr int kOutputBands = 8;
    static constexpr int kDeqBands = 2;
    static constexpr int kPairLists = 6;
    static constexpr int kPresetRows = 30;
    // Loaded by the first panel, freed with the last.
    static const std::vector<int>& SharedImageIds();

    CKoraControlPanel(CKoraDevice* device, CCore* core);
    ~CKoraControlPanel() override;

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

    // CProcessor4x8PanelHooks
    void ApplySampleRate(uint32_t sampleRate) override { SetSampleRate(sampleRate); }
    bool IsOpen() const override { return IsShownInWindow(); }
    void InvalidateGraphs() override;
    void SetView(int view) override;
    int GetView() const override { return m_view; }
    int GetSelectedChannel() const override { return m_selected; }
    // A channel outside the model changes nothing.
    void SelectChannel(int channel) override;
    int GetSubMode() const override { return m_subMode; }
    void SetSubMode(int subMode) override { m_subMode = subMode; }
    void InvalidateEqGraphs() override;
    void BeginPresetRename() override;
    void SetShowGlobalEq(bool show) override;
    void Relayout() override;

    void ShowChannelStripControls(bool show);
    void ShowEqControls(bool show);
    void ShowDeqControls(bool show);
    void ShowPresetControls(bool show);
    void ShowSystemControls(bool show);
    void ShowMonitorControls(bool show);
    void BuildTabOrder(int view);
    void SetSampleRate(uint32_t rate);
    void InvalidateDeqGraph();
    void InvalidateCompressorGraphs();

    // Where a right click opens the channel menu; -1 outside every channel.
    int ChannelAtPoint(const CPointValue& point);
    // Called with (channel, x, y) for a right click on a channel.
    void SetChannelMenuHandler(std::function<void(int, int, int)> handler) { m_channelMenu = std::move(handler); }

    const std::vector<CBaseControl*>& GetViewList(int view) const { return m_viewLists[view]; }
    const CFontInfo& GetPanelFont() const { return m_font; }
    int Inputs() const { return m_inputs; }
    int Outputs() const { return m_outputs; }
    int Channels() const { return m_inputs + m_outputs; }

    // Null when none is loaded under the number.
    const CImageResource* GetSharedImage(int resourceId) const { return SharedImages().Get(resourceId); }
    static CSharedImageSet& SharedImages();

    struct SCrossPoint {
        CKnobControl* knob = nullptr;
        CTextControl* text = nullptr;
        CButtonControl* route = nullptr;
    };
    struct SControls {
        CButtonControl* identify = nullptr;
        // By view number; the strip view has none.
        std::array<CButtonControl*, kViewCount> views{};
        CTextControl* routingModeText = nullptr;
        CTextControl* presetText = nullptr;
        CButtonControl* routing = nullptr;
        CButtonControl* limiters = nullptr;
        CButtonControl* routingWizard = nullptr;
        CButtonControl* globalEq = nullptr;

        std::array<SStrip, kMaxChannels> strips{};
        std::array<SCompressor, kInputs> compressors{};
        // [input][output]
        std::array<std::array<SCrossPoint, kMaxOutputs>, kInputs> matrix{};
        std::array<SLimiter, kMaxOutputs> limiters8{};
        std::array<SEqEditor, kMaxChannels> eq{};

        CDEQControl* deqGraph = nullptr;
        // [0 inputs, 1 outputs][band]
        std::array<std::array<SDeqBand, kDeqBands>, 2> deq{};

        CImageControl* logo = nullptr;
        CTextControl* deviceName = nullptr;
        CButtonControl* upgradeFirmware = nullptr;
        CButtonControl* switchSampleRate = nullptr;
        CButtonControl* lock = nullptr;
        CButtonControl* store = nullptr;
        CButtonControl* recall = nullptr;
        CButtonControl* deletePreset = nullptr;
        CButtonControl* rename = nullptr;
        CKoraPresetControl* presetList = nullptr;
        CButtonControl* savePresetFile = nullptr;
        CButtonControl* openPresetFile = nullptr;
        CButtonControl* reset = nullptr;
        CButtonControl* openLibrary = nullptr;
        CButtonControl* saveLibrary = nullptr;
        // By pair bit: 0 inputs A&B ... 5 outputs 7&8.
        std::array<CComboBoxControl*, kPairLists> pairLists{};
    };
    const SControls& Controls() const { return m_c; }

    // Tests read the captions a paint pass drew, with their boxes.
    using CaptionLog = std::vector<std::pair<CRectangle, std::string>>;
    void SetCaptionLog(CaptionLog* log) { m_captionLog = log; }

protected:
    CKoraDevice* m_device;
    const SKoraPanelLook& m_look;
    int m_selected = 0;
    int m_view = kStripView;
    int m_subMode = kRoutingSubMode;
    std::array<std::vector<CBaseControl*>, kViewCount> m_viewLists;
    CFontInfo m_font;
    SControls m_c;

private:
    // Construction, in the order the controls are built.
    void BuildHeader();
    void BuildStrip(int channel);
    void BuildEqEditor(int channel);
    void LinkEqGraphs(int first, int last);
    void BuildDeqSet(int set);
    void BuildDeviceWide();

    template <class T, class... Args>
    T* Make(uint32_t views, bool meter, Args&&... args);
    CParameterAddress Address(int channel, int object, int parameter, int index = 0, int sub = 0) const;
    CTextControl* MakeText(uint32_t views, const CParameterAddress& address, int32_t lo, int32_t hi,
                           uint32_t format, int width, int height);
    CButtonControl* MakeCommandButton(uint32_t views, int channel, int command, int index, const char* caption,
                                      int textSize, int width, int height, bool brandFace, uint32_t colour);
    CButtonControl* MakeImageButton(uint32_t views, const CParameterAddress& address, int off, int on,
                                    uint32_t colour, uint32_t flags, int width, int height);
    // 0 for the short filter list, 1 for the full one.
    int FilterListIndex() const;

    // The layout's steps, in the order they run.
    void LayoutHeader(const CRectangle& client, const SKoraPanelMetrics& metrics);
    void LayoutStrips(const CRectangle& client, const SKoraPanelMetrics& metrics);
    void LayoutEq(const CRectangle& client, const SKoraPanelMetrics& metrics);
    void LayoutDeq(const CRectangle& client, const SKoraPanelMetrics& metrics);
    void LayoutPresetsAndSystem(const CRectangle& client, const SKoraPanelMetrics& metrics);

    // The paint pass's steps.
    bool IsSelfPaintingRect(const CRectangle& clip) const;
    void Text(const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
              uint32_t colour = 0xFFFFFFFF);
    // Only where the box meets the redraw.
    void Caption(const CRectangle& clip, const CRectangle& box, unsigned size, const std::string& text,
                 unsigned alignment, uint32_t colour = 0xFFFFFFFF);
    SStripPaint Painter(const CRectangle& clip);
    void PaintHeader(const CRectangle& clip);
    void PaintChannelButtons(const CRectangle& clip);
    void PaintStrips(const CRectangle& clip, const SKoraPanelMetrics& metrics, bool monitor);
    void PaintEq(const CRectangle& clip, const SKoraPanelMetrics& metrics);
    void PaintDeq(const CRectangle& clip, const SKoraPanelMetrics& metrics);
    void PaintSystem(const CRectangle& clip);

    // Access: true when the locked device restricts the bit.
    bool R(uint32_t bit);
    // The dynamic EQ runs at 48 kHz only.
    bool IsDeqViewOffered();
    void ShowTabButtons(bool show);
    void ShowHeaderControls(bool show, bool globalEq);
    void ShowFollowing(int view, bool show);
    // The EQ and DEQ views' channel select buttons and link-names texts; the
    // current channel leaves a restricted side.
    void ShowChannelSelection(bool show, uint32_t inputBit, uint32_t outputBit);
    // The strip and Monitor views' per-channel rules.
    void ShowStripRules(bool show, bool monitor);

    std::function<void(int, int, int)> m_channelMenu;
    CaptionLog* m_captionLog = nullptr;
    int m_inputs = 0;
    int m_outputs = 0;
};
