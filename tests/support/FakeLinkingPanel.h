#pragma once
#include <functional>

#include "core/system/LinkingPanelInterface.h"
#include "tests/support/FakeControlPanel.h"

// A linking manager that counts how often its lists were rebuilt and its
// additions asked for; the additions do what the test gives them, and the
// list selections are the test's.
class CFakeLinkingPanel : public CFakeControlPanel, public CLinkingPanelInterface
{
public:
    void RefreshLists() override { ++refreshes; }
    void AddDeviceToLink() override
    {
        ++deviceAdds;
        if (onAdd)
            onAdd();
    }
    void AddChannelToLink() override
    {
        ++channelAdds;
        if (onAdd)
            onAdd();
    }
    int GetSelectedLinkedDeviceRow() override { return linkedDeviceRow; }
    int GetSelectedLinkedChannelRow() override { return linkedChannelRow; }

    int refreshes = 0;
    int deviceAdds = 0;
    int channelAdds = 0;
    std::function<void()> onAdd;
    int linkedDeviceRow = -1;
    int linkedChannelRow = -1;
};
