#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/BaseControlPanel.h"
#include "core/system/LinkingPanelInterface.h"

class CButtonControl;
class CChannelListControl;
class CCheckBoxControl;
class CDevice;
class CDeviceListControl;
class CFamilyRegistry;
class CLinkGroup;
class CLinkListControl;

// The right-pane panel in which the user builds the link groups: the list
// of groups, the kinds of processing a group passes on, and the members of
// the current group beside what may still join it. Its controls send the
// core's link commands; the panel fills the member lists and makes the
// additions, copying the first member's settings into a newcomer once the
// user agreed.
class CLinkingPanel : public CBaseControlPanel, public CLinkingPanelInterface
{
public:
    explicit CLinkingPanel(CCore* core);
    ~CLinkingPanel() override;

    void DrawBackground(const CRectangle& clip) override;
    void OnSize(const CRectangle& client) override;
    std::string GetPanelName() override { return "Linking Panel"; }

    void RefreshLists() override;
    void AddDeviceToLink() override;
    void AddChannelToLink() override;
    int GetSelectedLinkedDeviceRow() override;
    int GetSelectedLinkedChannelRow() override;

    // After the user agreed: the copy from the first member, then the member.
    void CopyDeviceIntoLink(CDevice* device, CLinkGroup& group);
    void CopyChannelIntoLink(CDevice* device, int32_t channel, CLinkGroup& group);

    // In any device link group.
    bool IsDeviceLinked(const CDevice* device) const;
    // That channel of the device in any channel link group.
    bool IsChannelLinked(const CDevice* device, int32_t channel) const;
    // Whether the channel may join the group: anything joins an absent or
    // empty group; otherwise the same device type as the first member's
    // device (never a wall panel) and the same side, input or output.
    bool IsChannelCompatible(CDevice* device, int32_t channel, const CLinkGroup* group) const;

    CLinkListControl& GetLinkList() { return *m_linkList; }
    CDeviceListControl& GetLinkedDevices() { return *m_linkedDevices; }
    CDeviceListControl& GetAvailableDevices() { return *m_availableDevices; }
    CChannelListControl& GetLinkedChannels() { return *m_linkedChannels; }
    CChannelListControl& GetAvailableChannels() { return *m_availableChannels; }

    // The kind boxes, by flag bit 0 to 13 ("Link All" first).
    static constexpr int kKindBoxes = 14;
    CCheckBoxControl& GetKindBox(int bit) { return *m_kindBoxes.at(static_cast<size_t>(bit)); }
    enum EButton { kAddDeviceLink, kAddChannelLink, kDeleteLink, kAddDevice, kRemoveDevice, kAddChannel,
                   kRemoveChannel, kButtonCount };
    CButtonControl& GetButton(EButton button) { return *m_buttons.at(button); }

private:
    CLinkGroup* CurrentGroup() const;
    void ShowDevicePair(bool show);
    void ShowChannelPair(bool show);
    // The first member's device, null when it is missing.
    CDevice* FirstMemberDevice(const CLinkGroup& group) const;

    std::array<CButtonControl*, kButtonCount> m_buttons{};
    std::array<CCheckBoxControl*, kKindBoxes> m_kindBoxes{};
    CLinkListControl* m_linkList = nullptr;
    CDeviceListControl* m_linkedDevices = nullptr;
    CDeviceListControl* m_availableDevices = nullptr;
    CChannelListControl* m_linkedChannels = nullptr;
    CChannelListControl* m_availableChannels = nullptr;
    // The member position behind each row of the two in-link lists.
    std::vector<int> m_linkedPositions;
};

// Makes the core's linking manager this panel.
void RegisterLinkingPanel(CFamilyRegistry& registry);
