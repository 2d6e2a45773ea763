#pragma once
// The linking and snapshot managers over a real core of the test family,
// with a fake main window that answers the questions and a view that hosts
// a panel for the rename boxes. 96 DPI unless a test sets another.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "controls/BaseControlPanel.h"
#include "controls/MainView.h"
#include "core/codec/DpiScale.h"
#include "core/system/Core.h"
#include "platform/InputCodes.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TestDevice.h"

inline void PrintTo(const CRectangle& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

class ManagerPanelTest : public GuiTest
{
protected:
    ManagerPanelTest();
    ~ManagerPanelTest() override;

    // Model 201 is of the Kora family, 301 of the Selva family, 401 a wall
    // panel; each device has 4 inputs and 8 outputs.
    CTestDevice& AddDevice(int32_t modelCode, const std::string& name);
    // A core command as its control would write it.
    void Command(int32_t code, int32_t index = 0, int32_t value = 1);
    void Mouse(CBaseControlPanel& panel, int code, CPointValue point);
    void Click(CBaseControlPanel& panel, CPointValue point)
    {
        Mouse(panel, MouseLeftDown, point);
        Mouse(panel, MouseLeftUp, point);
    }
    static CPointValue Centre(const CRectangle& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    static bool IsEnabled(int32_t code, int32_t index = 0)
    {
        return CCore::IsParameterEnabled(CParameterAddress(-2, 0, 0, code, index, 0));
    }
    // How many pixels of the area differ from the row's colour at column x,
    // which for a bare vertical gradient is none.
    static int InkAgainstRow(const CSurface& surface, const CRectangle& area, int x);
    // The brightest red channel in the area.
    static int Brightest(const CSurface& surface, const CRectangle& area);

    std::string dataFolder;
    CFamilyRegistry registry;
    std::unique_ptr<CCore> core;
    CFakeMainWindow window;
    CMainView view; // goes before the core and its panels
    std::vector<CRectangle> rects;
};
