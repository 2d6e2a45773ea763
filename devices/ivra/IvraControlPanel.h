#pragma once
// The drawn control panel of the touch wall panel: a shared strip over three
// views (panes, timed presets, settings). Each control writes a device-level
// parameter that CIvraDevice carries out; the device calls back through the
// hooks for the edits that work on this panel's list selections.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/codec/FontInfo.h"
#include "devices/ivra/IvraPanelHooks.h"
#include "devices/remotes/UserListSource.h"
#include "devices/remotes/WallPanelControlPanel.h"

class CButtonControl;
class CCheckBoxControl;
class CComboBoxControl;
class CDeviceGainListControl;
class CDeviceMuteListControl;
class CDevicePresetListControl;
class CImageControl;
class CIvraDevice;
class CIvraItemData;
class CIvraPageListControl;
class CIvraTimedPresetListControl;
class CScrollableListControl;
class CSharedImageSet;
class CSourceSelectListControl;
class CTextControl;
class CUserListControl;

class CIvraControlPanel : public CWallPanelControlPanel, public CIvraPanelHooks, public CUserListSource
{
public:
    enum EView : int { kPanesView = 75, kTimedPresetsView = 76, kSettingsView = 77 };
    // The pane editors by pane type - 1, then the views' own groups.
    enum EGroup : int {
        kNoGroup = -1,
        kPresetGroup = 0,
        kGainGroup = 1,
        kRoutingGroup = 2,
        kSourceGroup = 3,
        kIpGroup = 4,
        kPanesGroup = 5,
        kTimedGroup = 6,
        kSettingsGroup = 7,
    };
    static constexpr int kPaneTypes = 5;
    static constexpr int kGroupCount = 8;
    static constexpr int kContentWidth = 840;
    static constexpr int kContentHeight = 700;
    static constexpr int kIpButtons = 3;
    static constexpr int kDays = 7;
    // The "Copy Device" and "Paste Device" items of the right-click menu.
    static constexpr uint32_t kCopyItem = 35001;
    static constexpr uint32_t kPasteItem = 35002;

    CIvraControlPanel(CIvraDevice& device, CCore* core);
    ~CIvraControlPanel() override;

    void DrawBackground(const CRectangle& clip) override;
    void OnSize(const CRectangle& client) override;
    void OnMouseEvent(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                      int notches) override;
    std::string GetPanelName() override;
    // The refresh after a change of device state; ends by re-applying the view.
    void UpdateLockButton() override;

    // The hooks the device calls.
    int GetView() override { return m_view; }
    void SetView(int view) override;
    void Relayout() override;
    void RefillLists() override;
    void BeginPaneRename() override;
    std::optional<CRemotePresetEntry> GetSelectedAvailablePreset() override;
    std::optional<CRemoteItemEntry> GetSelectedAvailableItem() override;
    int GetSelectedChangedEntry() override;
    // The selected output and every state's sources that feed it.
    void RemoveSelectedOutput() override;
    // "State n" while the pane's record has room and fewer than four states.
    void AddState() override;

    void UpdatePanesView(bool show);
    void UpdateTimedPresetsView(bool show);
    void UpdateSettingsView(bool show);
    // The editors' lists from the selected pane or timed preset and every
    // device's targets.
    void RefillPresetLists();
    void RefillGainLists();
    void RefillMuteLists();
    void RefillSourceSelectLists();
    void RefillTimedPresetLists();

    // The user list's source.
    int GetListUserCount() override;
    const CRemoteUser* GetListUser(int row) override;
    int32_t GetUserNameParameter() override { return 54; }
    int32_t GetUserPinParameter() override { return 61; }

    // The visible pane editor, or kNoGroup.
    int GetVisiblePaneGroup() const;
    const std::vector<CBaseControl*>& GetGroup(int group) const { return m_groups[group]; }
    // 0 Panes, 1 Timed Presets, 2 Settings.
    const std::vector<CBaseControl*>& GetViewList(int index) const { return m_views[index]; }

    struct SIpButton {
        CTextControl* command = nullptr;
        CCheckBoxControl* enabled = nullptr;
        CComboBoxControl* format = nullptr;
        CComboBoxControl* protocol = nullptr;
        CTextControl* address = nullptr;
        CTextControl* port = nullptr;
        CTextControl* label = nullptr;
    };
    // The controls, for the device's commands and for tests.
    struct SControls {
        CButtonControl* identify = nullptr;
        CImageControl* logo = nullptr;
        CTextControl* name = nullptr;
        CButtonControl* upgrade = nullptr;
        CButtonControl* setTime = nullptr;
        CButtonControl* displayData = nullptr;
        CButtonControl* rtcCalibration = nullptr;
        CTextControl* rtcFrequency = nullptr;
        CButtonControl* lock = nullptr;
        CButtonControl* screensaverPicture = nullptr;
        CButtonControl* logoPicture = nullptr;
        CButtonControl* addUser = nullptr;
        CButtonControl* deleteUser = nullptr;
        CButtonControl* addPane = nullptr;
        CButtonControl* deletePane = nullptr;
        CButtonControl* panesTab = nullptr;
        CButtonControl* timedTab = nullptr;
        CButtonControl* settingsTab = nullptr;
        CIvraPageListControl* panes = nullptr;
        CUserListControl* users = nullptr;
        // Orientation 1, 0 and 2, in that order.
        std::array<CButtonControl*, 3> orientation{};
        CTextControl* screensaverTimeout = nullptr;
        CTextControl* displayOffTimeout = nullptr;
        CTextControl* bezelOffTimeout = nullptr;
        CCheckBoxControl* bezelFollows = nullptr;
        CButtonControl* bezelColour = nullptr;
        CCheckBoxControl* daylightSaving = nullptr;
        CComboBoxControl* region = nullptr;
        // By pane type - 1.
        std::array<CButtonControl*, kPaneTypes> paneColour{};
        CDevicePresetListControl* panePresets = nullptr;
        CDevicePresetListControl* availablePresets = nullptr;
        CButtonControl* addPreset = nullptr;
        CButtonControl* removePreset = nullptr;
        CDeviceGainListControl* paneGains = nullptr;
        CDeviceGainListControl* availableGains = nullptr;
        CButtonControl* addGain = nullptr;
        CButtonControl* removeGain = nullptr;
        CTextControl* minimumGain = nullptr;
        CTextControl* maximumGain = nullptr;
        CComboBoxControl* increment = nullptr;
        CTextControl* displayOffset = nullptr;
        CCheckBoxControl* percentage = nullptr;
        CCheckBoxControl* minimumMutes = nullptr;
        CDeviceMuteListControl* paneMutes = nullptr;
        CDeviceMuteListControl* availableMutes = nullptr;
        CButtonControl* addMute = nullptr;
        CButtonControl* removeMute = nullptr;
        CDeviceGainListControl* outputs = nullptr;
        CDeviceGainListControl* availableOutputs = nullptr;
        CButtonControl* addOutput = nullptr;
        CButtonControl* removeOutput = nullptr;
        CSourceSelectListControl* states = nullptr;
        CButtonControl* addState = nullptr;
        CButtonControl* deleteState = nullptr;
        CDeviceGainListControl* stateSources = nullptr;
        CDeviceGainListControl* availableSources = nullptr;
        CButtonControl* addSource = nullptr;
        CButtonControl* removeSource = nullptr;
        std::array<SIpButton, kIpButtons> ip{};
        CIvraTimedPresetListControl* timedPresets = nullptr;
        CDevicePresetListControl* timedEntries = nullptr;
        CDevicePresetListControl* timedAvailable = nullptr;
        CButtonControl* addTimed = nullptr;
        CButtonControl* removeTimed = nullptr;
        CTextControl* hour = nullptr;
        CTextControl* minute = nullptr;
        std::array<CCheckBoxControl*, kDays> days{};
    };
    const SControls& Controls() const { return m_c; }

    // The class's pictures, loaded while a panel lives.
    static CSharedImageSet& SharedImages();
    // The logo's height at its width of 100 for a picture of that size; 0
    // for a picture that did not load.
    static int LogoHeight(int imageWidth, int imageHeight);

private:
    void BuildControls();
    void BuildPaneEditors();
    void BuildTimedPresets();
    template <class T, class... Args>
    T* Make(unsigned views, int group, Args&&... args);
    CButtonControl* MakeButton(unsigned views, int group, int parameter, const char* caption, int textSize,
                               int width, int height, int index = 0);
    CButtonControl* MakePictureButton(unsigned views, int group, int parameter, int off, int on);
    CParameterAddress Address(int parameter, int index = 0) const;
    void ShowGroup(int group, bool show);
    // The pane at the selected position when its slot is valid, or null.
    CIvraItemData* SelectedPane() const;
    // The selected timed preset when it is enabled and within 0-9.
    bool IsSelectedTimedPresetEnabled() const;

    void LayOutStrip(int right);
    void LayOutLeftColumn(int bottom);
    void LayOutPaneEditors(int left, int right, int bottom);
    void LayOutTimedPresets(int left, int right, int bottom);
    void PaintStrip(const CRectangle& clip);
    void PaintLeftColumn(const CRectangle& clip);
    void PaintPaneCaptions(const CRectangle& clip);
    void PaintTimedPresetCaptions(const CRectangle& clip);
    void PaintUpright(int centreX, int bottom, const std::string& text, const CRectangle& clip);

    CIvraDevice& m_device;
    int m_view = kPanesView;
    // Whether the add button last pressed on a source-select pane was the
    // sources' (else the outputs').
    bool m_addingSource = false;
    // The upright titles' font: 8 pt, set again before each.
    CFontInfo m_captionFont;
    std::vector<CBaseControl*> m_views[3];
    SControls m_c;
    std::vector<CBaseControl*> m_groups[kGroupCount];
};
