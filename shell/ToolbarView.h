#pragma once
#include <array>
#include <memory>
#include <string>

#include "controls/BaseControlPanel.h"

class CButtonControl;
class CFamilyRegistry;
class CImageResource;

// The strip across the top of the main window: fifteen picture buttons on
// the core's own commands, whose enabled states and faces the core answers.
// The strip turns dark red while the global mute is on.
class CToolbarView : public CBaseControlPanel
{
public:
    // In creation order, which is the panel's control order.
    enum EButton {
        kOnline,
        kPreferences,
        kOpenFile,
        kSaveFile,
        kAddDevice,
        kDeleteDevice,
        kAddRack,
        kDeleteRack,
        kGlobalMute,
        kUndo,
        kRedo,
        kShowSystemMonitor,
        kShowLinkManager,
        kShowSnapshotManager,
        kShowRemoteFilePanel,
        kButtonCount
    };

    explicit CToolbarView(CCore* core);
    ~CToolbarView() override;

    void DrawBackground(const CRectangle& clip) override;
    void OnSize(const CRectangle& client) override;
    // Where no visible button lies.
    bool IsDragArea(const CPointValue& point) override;
    std::string GetPanelName() override { return "Toolbar View"; }

    // The preferences' show-global-mute setting, applied at once.
    void ShowGlobalMuteButton(bool show);
    CButtonControl& GetButton(EButton button) { return *m_buttons.at(button); }
    // Where the speaker picture beside the global mute button goes; empty
    // without the picture.
    CRectangle GetSpeakerRect() const;

private:
    std::array<CButtonControl*, kButtonCount> m_buttons{};
    std::array<std::unique_ptr<CImageResource>, 20> m_pictures;
    CImageResource* m_speaker = nullptr;
};

// Makes the core's toolbar this panel.
void RegisterToolbarView(CFamilyRegistry& registry);
