#pragma once
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "controls/BaseControlPanel.h"
#include "platform/BitmapHandle.h"
#include "shell/SystemMonitorInterface.h"

class CDevice;
class CFamilyRegistry;
class CRack;

// The right-pane panel shown first: a dark backdrop with a faint picture
// and, rack after rack, the devices' meter tiles in rows that wrap at the
// panel's width, each rack's part of a row labelled with its name. The
// devices draw their tiles; the monitor lays them out, repaints one tile or
// its meters when the main window says so, and opens a device's control
// panel on a double click. It never scrolls.
class CSysMonPanel : public CBaseControlPanel, public CSystemMonitorInterface
{
public:
    // Px at 96 DPI.
    static constexpr int kRowHeight = 160;
    static constexpr int kTileHeight = 140;

    explicit CSysMonPanel(CCore* core);
    ~CSysMonPanel() override;

    bool Paint(CPaintTarget& target, const CRectangle& clip) override;
    void DrawBackground(const CRectangle& clip) override;
    void OnMouseEvent(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                      int notches) override;
    std::string GetPanelName() override { return "System Monitor"; }

    // Of the core's device at that index; empty when no rack holds it or
    // its tile has no width.
    CRectangle GetTileRect(int deviceIndex);
    void UpdateDeviceTile(CDevice* device, bool full) override;

    // Where the background picture goes, by the panel's size; empty without
    // the picture.
    CRectangle GetPictureRect() const;

    // The next build does not wait for the picture's decode and leaves it
    // out; it is drawn in by a later full build or before the surface is
    // first painted. A window still being made is built again at the size it
    // is shown at, by which time the decode beside the start has ended.
    void LeaveOutPictureFromNextBuild() { m_leavePictureOut = true; }

private:
    // Each tile of the layout in order, and each label, by the rack it
    // belongs to.
    struct SLayoutVisitor {
        std::function<bool(CDevice& device, const CRectangle& tile)> tile; // false stops the walk
        std::function<void(const CRack& rack, const CRectangle& label)> label;
    };
    // A walk that reaches the end records the layout it walked.
    void WalkLayout(const SLayoutVisitor& visitor);
    CRectangle FindTile(const CDevice* device);
    // The tile as last laid out, while the panel's width and scale, the racks
    // and their devices, and the device's own width are still those it was
    // laid out with; else laid out again. A meter update must not measure
    // every device ahead of its own.
    CRectangle FindLaidOutTile(CDevice* device);
    bool IsLayoutCurrent() const;

    struct SLaidOutTile {
        const CRack* rack = nullptr;
        const CDevice* device = nullptr;
        CRectangle tile;
    };
    std::vector<SLaidOutTile> m_layout;
    int m_layoutWidth = -1;
    int m_layoutRowHeight = -1;

    // The backdrop picture: decoded into the picture cache off the
    // user-interface thread from the panel's making on, while the rest of
    // the program starts, and drawn from a copy scaled once to the size it
    // is drawn at.
    const CBitmapHandle& Picture() const;
    std::future<void> m_decoding;
    mutable CBitmapHandle m_picture;
    CBitmapHandle m_drawnPicture;
    bool m_leavePictureOut = false;
    bool m_pictureLeftOut = false;
};

// Decodes the monitor's backdrop into the program's picture cache; the
// program's start runs it beside the rest of the start, so that the first
// paint finds the pixels there.
void DecodeSystemMonitorPicture();

// An empty panel the core keeps and never shows.
class CLayoutPanel : public CBaseControlPanel
{
public:
    explicit CLayoutPanel(CCore* core) : CBaseControlPanel(core) {}
    std::string GetPanelName() override { return "Layout"; }
    void OnMouseEvent(int, const CPointValue&, unsigned, std::vector<CRectangle>&, int) override {}
};

// Makes the core's system monitor and layout panel these.
void RegisterSystemMonitor(CFamilyRegistry& registry);
