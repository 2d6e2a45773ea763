#pragma once
#include <array>
#include <string>

#include "controls/BaseControlPanel.h"

class CButtonControl;
class CFamilyRegistry;
class CSnapshotListControl;

// The right-pane panel of the system's snapshots: store, recall, delete and
// rename them, and store a global preset. Its buttons only send the core's
// snapshot commands, which ask their own questions.
class CSystemSnapshotPanel : public CBaseControlPanel
{
public:
    explicit CSystemSnapshotPanel(CCore* core);
    ~CSystemSnapshotPanel() override;

    void DrawBackground(const CRectangle& clip) override;
    void OnSize(const CRectangle& client) override;
    std::string GetPanelName() override { return "System Snapshot Panel"; }

    enum EButton { kStore, kDelete, kRecall, kStoreGlobalPreset, kButtonCount };
    CButtonControl& GetButton(EButton button) { return *m_buttons.at(button); }
    CSnapshotListControl& GetList() { return *m_list; }

private:
    std::array<CButtonControl*, kButtonCount> m_buttons{};
    CSnapshotListControl* m_list = nullptr;
};

// Makes the core's snapshot manager this panel.
void RegisterSystemSnapshotPanel(CFamilyRegistry& registry);
