#pragma once
#include "devices/remotes/ZepaPageListControl.h"

// The touch wall panel's panes: the page list with one visibility box per
// user at the right end of every row; a press in a box switches whether
// that user sees the pane.
class CIvraPageListControl : public CZepaPageListControl
{
public:
    // The word is not read.
    CIvraPageListControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t unused, int32_t left,
                         int32_t top, int32_t right, int32_t bottom);
    ~CIvraPageListControl() override;

    void DrawItem(CSurface& surface, CGraphics& graphics, int row) override;
    // Narrowed on the right by 1 px and a box's width per user.
    CRectangle GetItemRect(int row) override;

    virtual int GetUserCount();
    // User 0 leftmost.
    CRectangle GetUserColumnRect(int row, int user);

protected:
    using CZepaPageListControl::CZepaPageListControl;
    void OnRowPressed(int row, const CPointValue& point, std::vector<CRectangle>& rects) override;
};
