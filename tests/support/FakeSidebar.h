#pragma once
#include "core/system/SidebarInterface.h"
#include "tests/support/FakeControlPanel.h"

// A sidebar whose selected rack a test sets; the selected index is kept as
// the core leaves it, unclamped, so a test sees what the core wrote.
class CFakeSidebar : public CFakeControlPanel, public CSidebarInterface
{
public:
    CRack* GetSelectedDeviceRack() override { return selectedRack; }
    int GetSelectedDeviceIndex() override { return selectedIndex; }
    void SetSelectedDeviceIndex(int index) override { selectedIndex = index; }

    CRack* selectedRack = nullptr;
    int selectedIndex = 0;
};
