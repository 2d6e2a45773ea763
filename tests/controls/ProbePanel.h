#pragma once
// A panel of plain controls for the panel and view tests: each control fills
// its rectangle in one colour (or in the colour its bound value holds) and
// writes down what the panel told it.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "controls/BaseControl.h"
#include "controls/BaseControlPanel.h"
#include "controls/MainView.h"
#include "core/system/Core.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/TestDevice.h"
#include "platform/Graphics.h"
#include "platform/InPlaceEdit.h"

struct SMouse {
    int code = 0;
    CPointValue point;
    unsigned flags = 0;
    int notches = 0;
    bool operator==(const SMouse&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const SMouse& m)
{
    return os << "{code " << m.code << " at " << m.point.x << "," << m.point.y << " flags " << m.flags << " notches "
              << m.notches << "}";
}
inline std::ostream& operator<<(std::ostream& os, const CRectangle& r)
{
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

inline CRectF Area(const CRectangle& r)
{
    return {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.Width()),
            static_cast<float>(r.Height())};
}

class CProbeControl : public CBaseControl
{
public:
    CProbeControl(CBaseControlPanel* owner, const CRectangle& rect, const CParameterAddress& address,
                  uint32_t argb)
        : CBaseControl(owner, rect.left, rect.top, rect.right, rect.bottom, &address, 0), colour(argb)
    {
    }

    // Opaque, with the value of the bound address as red, green and blue.
    uint32_t ValueColour() const
    {
        const CParameterValue v = GetRouter()->GetParameterValue(GetAddress());
        return 0xFF000000u | (static_cast<uint32_t>(v.value) & 0xFFFFFFu);
    }

    void Draw(CSurface&, CGraphics& graphics, const CRectangle& clip) override
    {
        draws.push_back(clip);
        const SmoothingMode mode = graphics.GetSmoothingMode();
        graphics.SetSmoothingMode(SmoothingMode::None); // every pixel of the rectangle, none beyond
        graphics.FillRectangle(CBrush(colourFromValue ? ValueColour() : colour), Area(m_rect));
        graphics.SetSmoothingMode(mode);
    }
    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override
    {
        mouse.push_back({code, point, keyFlags, notches});
        if (captures && code == 1)
            GetOwner()->SetCapturedControl(this);
        if (captures && code == 2)
            GetOwner()->SetCapturedControl(nullptr);
        if (code == 1 || code == 2)
            rects.push_back(m_rect);
        if (onMouse)
            onMouse(code, rects);
    }
    CRectangle OnKey(int virtualKey, unsigned keyFlags) override
    {
        keys.push_back(virtualKey);
        (void)keyFlags;
        return keyRect;
    }
    CRectangle OnParameterChanged(const CParameterValue& value) override
    {
        changes.push_back(value);
        return GetRect();
    }
    CRectangle GetRect() override
    {
        CRectangle r = m_rect;
        r.right += repaintGrowth;
        r.bottom += repaintGrowth;
        return r;
    }
    CRectangle OnFocusLost() override
    {
        ++focusLost;
        return CBaseControl::OnFocusLost();
    }
    void OnEnter() override
    {
        ++enters;
        if (onEnter)
            onEnter();
    }

    uint32_t colour;
    bool colourFromValue = false;
    bool captures = false;
    int repaintGrowth = 0; // GetRect reaches this much further right and down
    CRectangle keyRect;
    std::function<void(int, std::vector<CRectangle>&)> onMouse;
    std::function<void()> onEnter;

    std::vector<SMouse> mouse;
    std::vector<CRectangle> draws;
    std::vector<CParameterValue> changes;
    std::vector<int> keys;
    int focusLost = 0;
    int enters = 0;
};

class CProbePanel : public CBaseControlPanel
{
public:
    struct SEnd {
        int commit;
        CString text;
        bool operator==(const SEnd&) const = default;
    };

    explicit CProbePanel(CCore* core) : CBaseControlPanel(core) {}

    CProbeControl& Add(const CRectangle& rect, const CParameterAddress& address = {}, bool tab = false,
                       bool meter = false, uint32_t argb = 0xFF00C000u)
    {
        const uint32_t lists = kAllList | (tab ? kTabList : 0u) | (meter ? kMeterList : 0u);
        owned.push_back(AddControl<CProbeControl>(lists, rect, address, argb));
        return *owned.back();
    }
    void ShowOnly(std::vector<CBaseControl*>* drawn) { m_drawn = drawn; }

    std::string GetPanelName() override { return "Probe"; }
    CSizeValue SetContentSize(const CSizeValue& requested) override
    {
        return CBaseControlPanel::SetContentSize(CSizeValue(fixedContent.width ? fixedContent.width : requested.width,
                                                            fixedContent.height ? fixedContent.height
                                                                                : requested.height));
    }
    // Lays out after the base, whose scroll bars may resize the host.
    void OnSize(const CRectangle& client) override
    {
        CBaseControlPanel::OnSize(client);
        sizes.push_back(client);
        if (onSize)
            onSize(client);
    }
    void EndInPlaceEdit(int commit) override { ends.push_back({commit, edit.GetWindowText()}); }

    CSizeValue fixedContent; // a zero side follows the client area
    std::function<void(const CRectangle&)> onSize;
    CInPlaceEdit edit;
    std::vector<CRectangle> sizes;
    std::vector<SEnd> ends;
    std::vector<CProbeControl*> owned; // in creation order
};

// The main window as far as the panels go: the right pane is a view, so
// what the core redraws there reaches it.
class CViewMainWindow : public CFakeMainWindow
{
public:
    void RedrawRects(const std::vector<CRectangle>& rects) override
    {
        CFakeMainWindow::RedrawRects(rects);
        if (view)
            view->RedrawRects(rects);
    }
    CMainView* view = nullptr;
};

// A core without system panels and with devices of the test family, ids 1,
// 2, 3 ...
class CProbeCore
{
public:
    CProbeCore() : core(std::make_unique<CCore>(registry)) { core->SetMainWindow(&window); }
    ~CProbeCore() { core->SetMainWindow(nullptr); }

    template <class Device = CTestDevice>
    Device& AddDevice()
    {
        const auto id = static_cast<int32_t>(core->GetDevices().size()) + 1;
        auto device = std::make_unique<Device>(core.get(), 301, id);
        Device& ref = *device;
        core->AppendDevice(std::move(device));
        return ref;
    }
    // Stores the value as the device's own, without the core.
    void Store(const CParameterValue& value)
    {
        static_cast<CTestDevice*>(core->FindDeviceById(value.address.deviceId))->Store(value);
    }

    CFamilyRegistry registry;
    CViewMainWindow window;
    std::unique_ptr<CCore> core;
};
