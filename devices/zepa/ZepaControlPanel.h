#pragma once
// The drawn control panel of the first wall panel: its identity, settings and
// pages on the left, the editor of the current page on the right. Each control
// writes a device-level parameter that CZepaDevice carries out.
#include <cstdint>
#include <string>
#include <vector>

#include "devices/remotes/WallPanelControlPanel.h"

class CButtonControl;
class CCheckBoxControl;
class CComboBoxControl;
class CDeviceGainListControl;
class CDeviceMuteListControl;
class CDevicePresetListControl;
class CImageControl;
class CScrollableListControl;
class CSharedImageSet;
class CSourceSelectListControl;
class CTextControl;
class CZepaDevice;
class CZepaPageListControl;

class CZepaControlPanel : public CWallPanelControlPanel
{
public:
    enum EGroup : int { kNoGroup = -1, kPresetGroup = 0, kGainGroup = 1, kRoutingGroup = 2, kSourceGroup = 3 };
    static constexpr int kGroupCount = 4;
    static constexpr int kContentWidth = 840;
    static constexpr int kContentHeight = 700;
    // The "Copy Device" and "Paste Device" items of the right-click menu.
    static constexpr uint32_t kCopyItem = 35001;
    static constexpr uint32_t kPasteItem = 35002;

    CZepaControlPanel(CZepaDevice& device, CCore* core);
    ~CZepaControlPanel() override;

    void DrawBackground(const CRectangle& clip) override;
    void OnSize(const CRectangle& client) override;
    void OnMouseEvent(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                      int notches) override;
    std::string GetPanelName() override;
    void UpdateView() override;

    // The page editors' lists from the current page and every device's
    // targets; a page of another type leaves only the available list filled.
    void RefillPresetLists();
    void RefillGainLists();
    void RefillMuteLists();
    void RefillSourceSelectLists();
    // The selected output and every state's sources that feed it.
    void RemoveOutput();
    // "State n" while the page has room and fewer than four states.
    void AddState();
    void BeginPageRename();
    // The layout again over the panel's own size.
    void Relayout();

    // The visible editor group, or kNoGroup.
    int GetVisibleGroup() const;
    const std::vector<CBaseControl*>& GetGroup(int group) const { return m_groups[group]; }

    // The controls, for the device's commands and for tests.
    struct SControls {
        CImageControl* logo = nullptr;
        CButtonControl* identify = nullptr;
        CTextControl* name = nullptr;
        CButtonControl* upgrade = nullptr;
        CButtonControl* picture = nullptr;
        CButtonControl* lock = nullptr;
        CButtonControl* addPage = nullptr;
        CButtonControl* deletePage = nullptr;
        CZepaPageListControl* pages = nullptr;
        CDevicePresetListControl* pagePresets = nullptr;
        CDevicePresetListControl* availablePresets = nullptr;
        CButtonControl* addPreset = nullptr;
        CButtonControl* removePreset = nullptr;
        CDeviceGainListControl* pageGains = nullptr;
        CDeviceGainListControl* availableGains = nullptr;
        CButtonControl* addGain = nullptr;
        CButtonControl* removeGain = nullptr;
        CDeviceMuteListControl* pageMutes = nullptr;
        CDeviceMuteListControl* availableMutes = nullptr;
        CButtonControl* addMute = nullptr;
        CButtonControl* removeMute = nullptr;
        CTextControl* minimumGain = nullptr;
        CTextControl* maximumGain = nullptr;
        CTextControl* displayOffset = nullptr;
        CDeviceGainListControl* outputs = nullptr;
        CDeviceGainListControl* availableOutputs = nullptr;
        CButtonControl* addOutput = nullptr;
        CButtonControl* removeOutput = nullptr;
        CDeviceGainListControl* stateSources = nullptr;
        CDeviceGainListControl* availableSources = nullptr;
        CButtonControl* addSource = nullptr;
        CButtonControl* removeSource = nullptr;
        CSourceSelectListControl* states = nullptr;
        CButtonControl* addState = nullptr;
        CButtonControl* removeState = nullptr;
        CCheckBoxControl* percentage = nullptr;
        CCheckBoxControl* minimumMutes = nullptr;
        CComboBoxControl* increment = nullptr;
        CTextControl* screensaver = nullptr;
        CTextControl* displayOff = nullptr;
    };
    const SControls& Controls() const { return m_c; }

    // The class's pictures, loaded while a panel lives.
    static CSharedImageSet& SharedImages();

private:
    void BuildControls();
    CButtonControl* MakeButton(int group, int parameter, const char* caption, int textSize, int width,
                               int height);
    CButtonControl* MakePictureButton(int group, int parameter, int picture);
    template <class T, class... Args>
    T* Make(int group, Args&&... args);
    CParameterAddress Address(int parameter) const;
    void ShowGroup(int group);
    void LayOutGroups(int right, int bottom);
    void PaintCaptions(const CRectangle& clip);

    CZepaDevice& m_device;
    SControls m_c;
    std::vector<CBaseControl*> m_groups[kGroupCount];
};
