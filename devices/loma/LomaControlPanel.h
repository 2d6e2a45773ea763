#pragma once
// The drawn control panel of a Loma processor: every control of its mixer,
// EQ and dynamic EQ views built once, the view switching, the layout and the
// painting between the controls. The device reaches it only through
// CLomaPanelHooks.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/BaseControlPanel.h"
#include "core/codec/FontInfo.h"
#include "devices/loma/LomaPanelHooks.h"
#include "devices/loma/LomaPresetListHooks.h"
#include "devices/shared/SharedImageSet.h"
#include "devices/shared/StripPanelControls.h"

class CButtonControl;
class CDEQControl;
class CImageResource;
class CKnobControl;
class CLomaDevice;
class CLomaPresetControl;
class CTextControl;

class CLomaControlPanel : public CBaseControlPanel, public CLomaPanelHooks, public CLomaPresetListHooks
{
public:
    enum View : int { kMixerView = 0, kEqView = 1, kDeqView = 2 };
    static constexpr int kViewCount = 3;
    static constexpr int kMaxInputs = 4;
    static constexpr int kMaxOutputs = 4;
    static constexpr int kMaxChannels = 8;
    static constexpr int kInputBands = 6;
    static constexpr int kOutputBands = 8;
    static constexpr int kDeqBands = 2;

    CLomaControlPanel(CLomaDevice* device, CCore* core);
    ~CLomaControlPanel() override;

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

    // CLomaPanelHooks
    int GetView() const override { return m_view; }
    void SetView(int view) override;
    int GetSelectedChannel() const override { return m_selected; }
    void SelectChannel(int channel) override;
    void Add48dBTypes(int output) override;
    void ShowDeqButton(bool shown) override;
    void Relayout() override;
    void InvalidateGraphs() override;

    void ShowMixerControls(bool show);
    void ShowEqControls(bool show);
    void ShowDeqControls(bool show);
    void BuildTabOrder(int view);
    void InvalidateEqGraphs();
    void InvalidateCompressorGraphs();

    // The name slot whose channel menu a right click opens; -1 for none.
    int ChannelSlotAtPoint(const CPointValue& point);
    // Called with (slot, x, y) for a right click on a channel; until the
    // device's channel menu is given, nothing opens.
    void SetChannelMenuHandler(std::function<void(int, int, int)> handler) { m_channelMenu = std::move(handler); }
    void BeginPresetRename() override;

    // Every caption the painting draws, with its box; for tests.
    using CaptionLog = std::vector<std::pair<CRectangle, std::string>>;
    void SetCaptionLog(CaptionLog* log) { m_captionLog = log; }

    const std::vector<CBaseControl*>& GetViewList(int view) const { return m_viewLists[view]; }
    const CImageResource* GetSharedImage(int resourceId) const { return m_images.Get(resourceId); }
    int SharedImageWidth(int resourceId) const { return m_images.Width(resourceId); }
    int SharedImageHeight(int resourceId) const { return m_images.Height(resourceId); }
    // The pictures every Loma panel shares while one lives.
    static CSharedImageSet& SharedImages();

    struct SCrossPoint {
        CKnobControl* knob = nullptr;
        CTextControl* text = nullptr;
    };
    struct SControls {
        CButtonControl* identify = nullptr;
        CButtonControl* linking = nullptr;
        CButtonControl* mixerView = nullptr;
        CButtonControl* eqView = nullptr;
        CButtonControl* deqView = nullptr;
        CTextControl* presetName = nullptr;

        std::array<SStrip, kMaxChannels> strips{};
        std::array<SCompressor, kMaxInputs> compressors{};
        // By output number.
        std::array<SLimiter, kMaxOutputs> limiters{};
        // [input][output]
        std::array<std::array<SCrossPoint, kMaxOutputs>, kMaxInputs> matrix{};

        std::array<SEqEditor, kMaxChannels> eq{};
        CDEQControl* deqGraph = nullptr;
        // [0 the inputs' set, 1 the outputs'][band]
        std::array<std::array<SDeqBand, kDeqBands>, 2> deq{};

        CImageControl* logo = nullptr;
        CTextControl* deviceName = nullptr;

        CButtonControl* upgradeFirmware = nullptr;
        CButtonControl* store = nullptr;
        CButtonControl* recall = nullptr;
        CButtonControl* deletePreset = nullptr;
        CButtonControl* rename = nullptr;
        CLomaPresetControl* presetList = nullptr;
        CButtonControl* savePresetFile = nullptr;
        CButtonControl* openPresetFile = nullptr;
        CButtonControl* openLibrary = nullptr;
        CButtonControl* saveLibrary = nullptr;
    };
    const SControls& Controls() const { return m_c; }

private:
    // Construction, in the order the controls are built (LomaPanelEq.cpp for
    // the EQ and DEQ views).
    void BuildHeader();
    void BuildStrip(int channel);
    void BuildEqSections();
    void BuildDeqSection();
    void BuildLogoAndName();
    void BuildPresetsAndFiles();

    template <class T, class... Args>
    T* Make(uint32_t views, bool meter, Args&&... args);
    CParameterAddress Address(int channel, int object, int parameter, int index = 0, int sub = 0) const;
    CButtonControl* MakeTextButton(uint32_t views, int object, int command, int index, int sub, const char* caption,
                                   int textSize, int width, int height);
    // The DEQ graph and both band sets on the channel.
    void RetargetDeq(int channel);
    void ShowHeader(bool show);
    bool IsAt48k() const;

    int Inputs() const { return m_inputs; }
    int Outputs() const { return m_outputs; }
    int Channels() const { return m_inputs + m_outputs; }
    // The strip pitch, signed, and 0 for a panel narrower than its margins.
    int StripPitch(int W) const;

    // Layout pieces (LomaPanelLayout.cpp).
    void LayoutHeader(const CRectangle& client, int W, int P);
    void LayoutStrips(int H, int P);
    void LayoutEq(int W, int H);
    void LayoutDeq(int W, int H);
    void LayoutRightArea(int W, int H, int P);

    // Painting pieces (LomaPanelPaint.cpp).
    bool IsSelfPaintingRect(const CRectangle& clip);
    void PaintHeader(const CRectangle& clip);
    void PaintMixer(const CRectangle& clip, int W, int H);
    void PaintEq(const CRectangle& clip, int H);
    void PaintDeq(const CRectangle& clip, int H);
    void Text(const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
              uint32_t colour = 0xFFFFFFFF);
    uint32_t NewestFirmwareVersion() const;

    CLomaDevice* m_device;
    CSharedImageSet& m_images;
    int m_selected = 0;
    int m_view = kMixerView;
    std::array<std::vector<CBaseControl*>, kViewCount> m_viewLists;
    CFontInfo m_font;
    SControls m_c;
    std::function<void(int, int, int)> m_channelMenu;
    CaptionLog* m_captionLog = nullptr;
    int m_inputs = 0;
    int m_outputs = 0;
};

template <class T, class... Args>
T* CLomaControlPanel::Make(uint32_t views, bool meter, Args&&... args)
{
    T* control = AddControl<T>(kAllList | (meter ? kMeterList : 0u), std::forward<Args>(args)...);
    for (int v = 0; v < kViewCount; ++v)
        if (views & (1u << v))
            m_viewLists[v].push_back(control);
    return control;
}
