#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/codec/Rectangle.h"

class CCore;
class CDevice;
class CGraphics;
class CXPArchive;

// One rack of the system: a title bar over its devices' tiles. The core owns
// the devices; a rack only lists them in display order.
class CRack
{
public:
    explicit CRack(CCore* core) : m_core(core) {}

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    const std::vector<CDevice*>& GetDevices() const { return m_devices; }
    void AddDevice(CDevice* device) { m_devices.push_back(device); }
    // At that position, or appended past the end.
    void InsertDevice(std::size_t position, CDevice* device)
    {
        m_devices.insert(m_devices.begin() + static_cast<std::ptrdiff_t>(std::min(position, m_devices.size())), device);
    }
    // Removes the first occurrence; true when the device was in the rack.
    bool RemoveDevice(CDevice* device);

    bool IsCollapsed() const { return m_collapsed; }
    void SetCollapsed(bool collapsed) { m_collapsed = collapsed; }
    bool GetSecondFlag() const { return m_secondFlag; }
    void SetSecondFlag(bool flag) { m_secondFlag = flag; }

    // Version 1, the name record, the two flags, the device count and ids.
    // Read back, each id names the first of the core's devices with it; ids
    // that no device has are skipped. Another version reads nothing more.
    // True when written or read whole.
    bool Serialize(CXPArchive& ar);
    // The same, with the stored ids resolved by `find` instead of the core's
    // devices: a system file is read into devices that are not yet the core's.
    using DeviceLookup = std::function<CDevice*(int32_t id)>;
    bool Serialize(CXPArchive& ar, const DeviceLookup& find);

    // --- Drawing and hit tests ---------------------------------------------
    // The sidebar and the system monitor show a rack as a title bar over
    // its devices' tiles; callers walk several racks with one running
    // rectangle whose top each call advances. Bounds of hit tests are
    // inclusive. Pixel sizes are at 96 DPI, scaled.
    static constexpr int kTitleBarHeight = 20;

    // The rack's height: the title bar and, unless collapsed, the tiles as
    // their devices measure them. Without graphics, or into an empty
    // rectangle, it only measures.
    int Draw(CGraphics* graphics, const CRectangle& rect) const;
    void DrawTitleBar(CGraphics& graphics, const CRectangle& title) const;
    // The monitor's label under the rack's tiles.
    void DrawNameLabel(CGraphics& graphics, const CRectangle& label) const;
    // The device's tile, or empty when the rack does not show it; running
    // then stands past the rack, else at the tile's top.
    CRectangle GetDeviceRect(const CDevice* device, CRectangle& running) const;
    // Null for a collapsed rack, whose title bar running then passes.
    CDevice* DeviceAtPoint(int x, int y, CRectangle& running) const;
    // This rack when the point lies on the title bar of a rack at rect.
    const CRack* TitleBarHitTest(int x, int y, const CRectangle& rect) const;
    CRack* TitleBarHitTest(int x, int y, const CRectangle& rect)
    {
        return const_cast<CRack*>(std::as_const(*this).TitleBarHitTest(x, y, rect));
    }
    static CRectangle GetExpanderRect(const CRectangle& title);
    static CRectangle GetTitleTextRect(const CRectangle& title);

private:
    CCore* m_core;
    std::vector<CDevice*> m_devices;
    std::string m_name = "Rack";
    bool m_collapsed = false;
    bool m_secondFlag = false; // kept in the file; no behaviour
};
