#pragma once
#include "core/SidebarInterface.h"
#include "tests/support/FakeControlPanel.h"

// A sidebar whose selected rack a test sets.
class CFakeSidebar : public CFakeControlPanel, public CSidebarInterface
{
public:
    CRack* GetSelectedDeviceRack() override { return selectedRack; }

    CRack* selectedRack = nullptr;
};
