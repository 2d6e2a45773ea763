#pragma once
// The drawn control panel of the 16-output networked processor: every
// control of its eight views built once, the view switching and access
// rules, the layout and the painting between the controls. The device
// reaches it only through CQuentaPanelHooks.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/BaseControlPanel.h"
#include "core/codec/FontInfo.h"
#include "devices/quenta/QuentaPanelHooks.h"
#include "devices/shared/SharedImageSet.h"
#include "devices/shared/StripPanelControls.h"

class CButtonControl;
class CComboBoxControl;
class CImageControl;
class CImageResource;
class CKnobControl;
class CMeterControl;
class CQuentaDevice;
class CSelvaPresetControl;
class CTextControl;
struct SStripPaint;

class CQuentaControlPanel : public CBaseControlPanel, public CQuentaPanelHooks
{
public:
    enum View : int {
        kOutputs1To8View = 0,
        kOutputs9To16View = 1,
        kEqView = 2,
        kMatrixView = 3,
        kPresetsView = 4,
        kSystemView = 5,
        kAllOutputsView = 6,
        kReducedView = 35,
    };
    // The lists in the order views 0-6 and 35 have them.
    static constexpr int kViewLists = 8;
    static constexpr int kOutputs = 16;
    static constexpr int kBands = 16;
    static constexpr int kGpios = 4;
    static constexpr int kReducedPresets = 6;

    CQuentaControlPanel(CQuentaDevice* device, CCore* core);
    ~CQuentaControlPanel() override;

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
    // View 6 is as wide as its sixteen columns; the host scrolls across it.
    CSizeValue SetContentSize(const CSizeValue& requested) override;

    // CQuentaPanelHooks
    int GetView() const override { return m_view; }
    int GetSelectedOutput() const override { return m_selected; }
    void SetView(int view) override;
    void InvalidateEqGraphs() override;
    void SelectOutput(int output) override;
    void BeginPresetRename() override;
    void SetShowGlobalEq(bool shown) override;
    void Relayout() override;

    void ShowOutputs1To8Controls(bool show);
    void ShowOutputs9To16Controls(bool show);
    void ShowEqControls(bool show);
    void ShowMatrixControls(bool show);
    void ShowPresetControls(bool show);
    void ShowSystemControls(bool show);
    void ShowAllOutputsControls(bool show);
    void ShowReducedViewControls(bool show);
    void BuildTabOrder(int view);

    // Where a right click opens the channel menu; -1 outside every output.
    int OutputAtPoint(const CPointValue& point);
    // Called with (output, x, y) for a right click on an output.
    void SetChannelMenuHandler(std::function<void(int, int, int)> handler) { m_channelMenu = std::move(handler); }

    // Every caption the painting draws, with its box; for tests.
    using CaptionLog = std::vector<std::pair<CRectangle, std::string>>;
    void SetCaptionLog(CaptionLog* log) { m_captionLog = log; }

    // The list of view 0-6 or 35; empty for any other.
    const std::vector<CBaseControl*>& GetViewList(int view) const;
    // The width view 6 lays its sixteen columns over, for a client width.
    int AllOutputsWidth(int clientWidth) const;

    // The class's pictures, loaded while one of its panels lives.
    static CSharedImageSet& SharedImages();
    const CImageResource* GetSharedImage(int resourceId) const { return SharedImages().Get(resourceId); }
    int SharedImageWidth(int resourceId) const { return SharedImages().Width(resourceId); }
    int SharedImageHeight(int resourceId) const { return SharedImages().Height(resourceId); }

    // The controls, grouped as built.
    struct SCrossPoint {
        CKnobControl* knob = nullptr;
        CTextControl* text = nullptr;
    };
    struct SGpio {
        CComboBoxControl* function = nullptr;
        CComboBoxControl* preset = nullptr;
    };
    struct SControls {
        CButtonControl* identify = nullptr;
        CButtonControl* eqTab = nullptr;
        CButtonControl* matrixTab = nullptr;
        CButtonControl* presetsTab = nullptr;
        CButtonControl* systemTab = nullptr;
        CTextControl* statusText = nullptr;
        CTextControl* presetText = nullptr;
        CButtonControl* outputs1To8Tab = nullptr;
        CButtonControl* outputs9To16Tab = nullptr;
        CButtonControl* linking = nullptr;
        CButtonControl* globalEq = nullptr;

        std::array<SStrip, kOutputs> strips{};
        std::array<SLimiter, kOutputs> limiters{};
        std::array<SEqEditor, kOutputs> eq{};
        // The per-output gain the EQ view shows (object 13).
        std::array<CTextControl*, kOutputs> eqGain{};
        // [network input][output]
        std::array<std::array<SCrossPoint, kOutputs>, kOutputs> matrix{};
        std::array<SCrossPoint, kOutputs> inputGains{};

        CKnobControl* volumeKnob = nullptr;
        CTextControl* volumeText = nullptr;
        std::array<CButtonControl*, kReducedPresets> reducedPresets{};
        std::array<CMeterControl*, kOutputs> reducedMeters{};
        CButtonControl* unlock = nullptr;

        CImageControl* logo = nullptr;
        CTextControl* deviceName = nullptr;

        CButtonControl* upgradeFirmware = nullptr;
        CButtonControl* lock = nullptr;
        std::array<SGpio, kGpios> gpios{};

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
    CQuentaDevice* GetDevice() const { return m_device; }

private:
    // Construction, in the order the controls are built.
    void BuildHeader();
    void BuildStrip(int output);
    void BuildEqEditor(int output);
    void BuildMatrix();
    void BuildReducedView();
    void BuildLogoAndName();
    void BuildSystemAndPresets();

    template <class T, class... Args>
    T* Make(uint32_t views, bool meter, Args&&... args);
    CParameterAddress Address(int channel, int object, int parameter, int index = 0, int sub = 0) const;
    CButtonControl* MakeTextButton(uint32_t views, int command, const char* caption, int textSize, int width,
                                   int height, bool tabFace, uint32_t colour, int object = 0, int index = 0);
    int Outputs() const { return m_outputs; }
    int Channels() const { return m_channels; }
    // Access-hidden: the device restricts the bit.
    bool R(uint32_t bit);
    void ShowGroup(int view, bool show);
    void ShowStripHalf(int view, bool show);
    void ShowTabs(bool show);

    // Layout pieces.
    int ColumnWidth(int W) const;
    void LayoutHeader(int W);
    void LayoutStrips(int W, int H);
    void LayoutEq(const CRectangle& client, int W, int H);
    void LayoutMatrix(int W);
    void LayoutSystem();
    void LayoutPresets(int H);
    void LayoutReducedView(int W, int H);

    // Painting pieces (QuentaPanelPaint.cpp).
    bool IsSelfPaintingRect(const CRectangle& clip);
    void PaintHeader(const CRectangle& clip);
    void PaintStrips(const CRectangle& clip);
    // The EQ and delay captions of an output's strip.
    void PaintStripCaptions(const CRectangle& clip, int output);
    void PaintAllOutputs(const CRectangle& clip);
    void PaintEq(const CRectangle& clip);
    void PaintMatrix(const CRectangle& clip);
    void PaintPresets(const CRectangle& clip);
    void PaintSystem(const CRectangle& clip);
    void PaintReducedView(const CRectangle& clip);
    void Text(const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
              uint32_t colour = 0xFFFFFFFF);
    // White text turned to read from bottom to top, in the strip of that
    // length and width over the point; aligned to its lower or upper end.
    void TurnedText(int left, int bottom, int length, int width, const std::string& text, bool fromLowerEnd,
                    unsigned size);
    // The shared paint steps' view of the panel's graphics and captions.
    SStripPaint Painter(const CRectangle& clip);

    CQuentaDevice* m_device;
    int m_selected = 0;
    int m_view = kOutputs1To8View;
    std::array<std::vector<CBaseControl*>, kViewLists> m_viewLists;
    CFontInfo m_font;
    SControls m_c;
    int m_outputs = 0;
    int m_channels = 0;
    std::function<void(int, int, int)> m_channelMenu;
    CaptionLog* m_captionLog = nullptr;
};
