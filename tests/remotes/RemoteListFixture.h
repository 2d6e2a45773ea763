#pragma once
// The wall-panel lists on a panel over the test family: device 1 owns the
// lists' addresses; devices of the test family that offer targets and real
// Selva processors stand behind the entries.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>

#include "controls/MainView.h"
#include "core/codec/RemoteUser.h"
#include "devices/remotes/UserListSource.h"
#include "devices/selva/SelvaDevice.h"
#include "tests/controls/BoundControlTest.h"
#include "tests/support/HostWindowDriver.h"

// A device of the test family offering targets through the item-list slots.
class CTargetDevice : public CTestDevice
{
public:
    using CTestDevice::CTestDevice;

    std::string GetPresetItemText(int index) override
    {
        return GetName() + " - preset " + std::to_string(index);
    }
    void GetPresetItems(std::vector<CRemotePresetEntry>& items) override
    {
        for (int slot : presets)
            items.push_back({GetMac(), slot, GetId()});
    }
    std::string GetGainItemText(int32_t channel, int32_t, int32_t) override
    {
        return GetName() + " - gain " + std::to_string(channel);
    }
    std::string GetMuteItemText(int32_t channel, int32_t, int32_t) override
    {
        return GetName() + " - mute " + std::to_string(channel);
    }

    std::vector<int> presets;
};

// Its users and where their names and PINs go.
class CUserPanel : public CControlTestPanel, public CUserListSource
{
public:
    using CControlTestPanel::CControlTestPanel;

    int GetListUserCount() override { return static_cast<int>(users.size()); }
    const CRemoteUser* GetListUser(int row) override
    {
        return row >= 0 && static_cast<size_t>(row) < users.size() ? &users[static_cast<size_t>(row)] : nullptr;
    }
    int32_t GetUserNameParameter() override { return 54; }
    int32_t GetUserPinParameter() override { return 61; }

    std::vector<CRemoteUser> users;
};

inline CMacAddress Mac(uint8_t last)
{
    const uint8_t bytes[6] = {2, 0, 0, 0, 0, last};
    return CMacAddress(bytes);
}

inline CPointValue Centre(const CRectangle& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

constexpr uint32_t kWhite = 0xFFFFFFFFu;
const uint32_t kListBackground = Over(kPanelBackground, 0xB0000000u);
const uint32_t kSelectionFill = Over(kListBackground, 0xFF811B50u);
// UWM_INVALIDATE_PANEL_RECT, whose header clashes with the in-place edit's.
constexpr uint32_t kInvalidatePanelRect = 0x0400 + 14;
constexpr int kEditorId = 1067;

// The lists on a panel shown in a view, for the in-place edits.
class RemoteListTest : public ControlTest
{
protected:
    void SetUp() override
    {
        SetScreenDpi(96);
        Render(400, 300);
    }
    CParameterAddress Address(int32_t parameter, int32_t index = 0, int32_t sub = 0) const
    {
        return CParameterAddress(device.GetId(), -1, 0, parameter, index, sub);
    }
    std::vector<CParameterValue> Writes() const
    {
        std::vector<CParameterValue> values;
        for (const auto& call : device.setCalls)
            values.push_back(call.value);
        return values;
    }
    void Click(CPointValue at)
    {
        Mouse(MouseLeftDown, at);
        Mouse(MouseLeftUp, at);
    }
    bool PostedRepaint(const CRectangle& rect) const
    {
        for (const auto& m : probe.window.Posted())
            if (m.message == kInvalidatePanelRect && m.rect == rect)
                return true;
        return false;
    }
};

class RemoteEditTest : public RemoteListTest
{
protected:
    void SetUp() override
    {
        SetScreenDpi(96);
        view.SetPanel(&panel);
        ASSERT_TRUE(hostdriver::ShowWindow(host(), 400, 300));
        hostdriver::ProcessEvents(&host());
    }
    void TearDown() override { view.SetPanel(nullptr); }
    CHostWindow& host() { return view.GetWindow(); }
    std::vector<CParameterValue> Texts() const
    {
        std::vector<CParameterValue> texts;
        for (const CParameterValue& v : Writes())
            if (v.kind == ValueKind::Text)
                texts.push_back(v);
        return texts;
    }
    // The open edit box's own widget, for what the driver does not show.
    static QLineEdit* OpenBox()
    {
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }

    CMainView view;
};
