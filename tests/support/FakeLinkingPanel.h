#pragma once
#include "core/LinkingPanelInterface.h"
#include "tests/support/FakeControlPanel.h"

// A linking manager that counts how often its lists were rebuilt.
class CFakeLinkingPanel : public CFakeControlPanel, public CLinkingPanelInterface
{
public:
    void RefreshLists() override { ++refreshes; }

    int refreshes = 0;
};
