#pragma once
#include <string>
#include <vector>

#include "controls/BaseControlPanel.h"
#include "core/system/SidebarInterface.h"
#include "platform/InPlaceEdit.h"

class CDevice;
class CFamilyRegistry;
class CRack;

// The left pane: the system's racks stacked from the top, each a title bar
// over its devices' tiles, all drawn by the racks and the devices. Here the
// user selects a device (what the delete commands act on), opens its
// control panel, collapses racks, renames them in place and drags devices
// up and down, also into the next expanded rack. It has no controls.
class CSidebarView : public CBaseControlPanel, public CSidebarInterface
{
public:
    // The rename box's control id.
    static constexpr int kRenameBoxId = 1067;

    explicit CSidebarView(CCore* core);
    ~CSidebarView() override;

    CRectangle RedrawRect(const CRectangle& rect, bool returnRect, bool drawBackground) override;
    void OnMouseEvent(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                      int notches) override;
    void EndInPlaceEdit(int commit) override;
    std::string GetPanelName() override { return "Sidebar View"; }
    std::string GetToolTip(int x, int y) override;
    // At least the client's height: the racks' title bars and expanded tiles.
    CSizeValue SetContentSize(const CSizeValue& requested) override;
    // A full repaint first rebuilds the surface when the racks grew or
    // shrank, so that the scroll range follows devices added or removed.
    void PrepareFullRedraw() override;

    // Clamped to the last device, and kept so; -1 without devices.
    int GetSelectedDeviceIndex() override;
    void SetSelectedDeviceIndex(int index) override { m_selectedIndex = index; }
    CRack* GetSelectedDeviceRack() override;
    // Not while a drag is in progress. The toolbar hears of it either way.
    void SelectDevice(CDevice* device);

    int GetContentHeight() const;
    // Empty when the rack is not the core's.
    CRectangle GetRackTitleRect(const CRack* rack) const;
    // The tile in the first rack that shows it; empty when none does.
    CRectangle GetDeviceRect(const CDevice* device) const;
    CRack* FindRackOfDevice(const CDevice* device) const;
    // 0 when the rack is not the core's.
    int GetRackIndex(const CRack* rack) const;
    CDevice* GetDraggedDevice() const { return m_dragged; }
    int GetRenameRackIndex() const { return m_renameRack; }
    bool IsRenaming() const { return m_renameBox.IsOpen(); }

private:
    struct SHit {
        CRack* titleRack = nullptr;
        CRectangle title;
        CDevice* device = nullptr;
    };
    // Content coordinates.
    SHit RackHitTest(const CPointValue& point) const;
    int ContentWidth() const { return m_contentSize.width; }
    CDevice* SelectedDevice();
    void OnTitleBarPress(CRack& rack, const CRectangle& title, const CPointValue& point);
    void DragStep(const CPointValue& point, std::vector<CRectangle>& rects);
    void BeginRackRename();

    int m_selectedIndex = 0;
    CDevice* m_dragged = nullptr;
    int m_renameRack = -1;
    CInPlaceEdit m_renameBox;
};

// Makes the core's sidebar this panel.
void RegisterSidebarView(CFamilyRegistry& registry);
