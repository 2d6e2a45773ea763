#pragma once
#include <string>

#include "controls/BaseControlPanel.h"
#include "core/codec/FontInfo.h"
#include "core/system/RemoteFileConfigPanelInterface.h"
#include "devices/remotes/UserListSource.h"

class CButtonControl;
class CComboBoxControl;
class CDevicePresetListControl;
class CFamilyRegistry;
class CRemoteBasicPageListControl;
class CRemotePageListControl;
class CUserListControl;

// The right-pane panel of the core's remote control file: its users and
// PINs, its pages and who sees them, the buttons of the current page, the
// presets of a preset-recall button, and the store into a matrix or
// 16-output processor. Every control writes the core's remote-file
// commands; the core refreshes the panel after them.
class CRemoteFileConfigPanel : public CBaseControlPanel,
                               public CRemoteFileConfigPanelInterface,
                               public CUserListSource
{
public:
    explicit CRemoteFileConfigPanel(CCore* core);
    ~CRemoteFileConfigPanel() override;

    void DrawBackground(const CRectangle& clip) override;
    void OnSize(const CRectangle& client) override;
    std::string GetPanelName() override { return "Remote File Config Panel"; }

    void Refresh() override;
    void RefreshPresetRecallLists() override;
    int GetSelectedItemRow() override;
    int GetItemPresetCount() override;
    int GetItemPresetRow() override;
    int GetAvailablePresetCount() override;
    CRemotePresetEntry GetSelectedAvailablePreset() override;

    int GetListUserCount() override;
    const CRemoteUser* GetListUser(int row) override;
    int32_t GetUserNameParameter() override { return 42; }
    int32_t GetUserPinParameter() override { return 43; }

    enum EButton { kStore, kAddUser, kDeleteUser, kAddPage, kDeletePage, kAddItem, kDeleteItem, kAddPreset,
                   kRemovePreset, kButtonCount };
    CButtonControl& GetButton(EButton button) { return *m_buttons[button]; }
    CComboBoxControl& GetTargetCombo() { return *m_targets; }
    CUserListControl& GetUserList() { return *m_users; }
    CRemotePageListControl& GetPageList() { return *m_pages; }
    CRemoteBasicPageListControl& GetButtonList() { return *m_items; }
    CDevicePresetListControl& GetRecalledList() { return *m_recalled; }
    CDevicePresetListControl& GetAvailableList() { return *m_available; }

private:
    void ShowButtonControls(bool show);
    void ShowPresetControls(bool show);

    CFontInfo m_font;
    CButtonControl* m_buttons[kButtonCount] = {};
    CComboBoxControl* m_targets = nullptr;
    CUserListControl* m_users = nullptr;
    CRemotePageListControl* m_pages = nullptr;
    CRemoteBasicPageListControl* m_items = nullptr;
    CDevicePresetListControl* m_recalled = nullptr;
    CDevicePresetListControl* m_available = nullptr;
};

// Makes the core's remote file configuration panel this panel.
void RegisterRemoteFilePanel(CFamilyRegistry& registry);
