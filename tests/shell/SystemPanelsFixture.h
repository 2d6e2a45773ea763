#pragma once
// The sidebar, the system monitor and the toolbar over a real core of the
// test family (plain tiles), with a fake main window. 96 DPI unless a test
// sets another.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "controls/MainView.h"
#include "core/codec/DpiScale.h"
#include "core/system/Core.h"
#include "core/system/Rack.h"
#include "platform/InputCodes.h"
#include "platform/Surface.h"
#include "shell/SidebarView.h"
#include "shell/SysMonPanel.h"
#include "shell/ToolbarView.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TestDevice.h"

inline void PrintTo(const CRectangle& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

class SystemPanelsTest : public GuiTest
{
protected:
    SystemPanelsTest();
    ~SystemPanelsTest() override;

    // A Selva-type device of the test family, moved into that rack.
    CTestDevice& AddDevice(const std::string& name, size_t rack = 0);
    // Appended after the racks there are.
    CRack& AddRack(const std::string& name);
    CRack& Rack(size_t index) { return *core->GetRacks().at(index); }
    void Command(int32_t code, int32_t value = 1);

    CSidebarView& Sidebar() { return *dynamic_cast<CSidebarView*>(core->GetSystemPanel(ESystemPanel::Sidebar)); }
    CSysMonPanel& Monitor() { return *dynamic_cast<CSysMonPanel*>(core->GetSystemPanel(ESystemPanel::SystemMonitor)); }
    CToolbarView& Toolbar() { return *dynamic_cast<CToolbarView*>(core->GetSystemPanel(ESystemPanel::Toolbar)); }
    std::vector<uint32_t> Posted() const { return window.PostedNumbers(); }

    static CPointValue Centre(const CRectangle& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    std::string dataFolder;
    CFamilyRegistry registry;
    std::unique_ptr<CCore> core;
    CFakeMainWindow window;
    CMainView view; // goes before the core and its panels
    std::vector<CRectangle> rects;
};

// Channels of packed ARGB pixels, within a tolerance.
bool NearColour(uint32_t a, uint32_t b, int tolerance = 3);
// How many pixels of the area are within the tolerance of the colour.
int CountNear(const CSurface& surface, const CRectangle& area, uint32_t colour, int tolerance = 3);
