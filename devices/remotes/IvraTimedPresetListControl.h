#pragma once
#include "devices/remotes/RemoteModelListControl.h"

// The touch wall panel's timed presets, each with an enable box at the
// right end of its row: enabled rows white with the box filled, disabled
// ones grey with it empty.
class CIvraTimedPresetListControl : public CRemoteModelListControl
{
public:
    // The word is not read.
    CIvraTimedPresetListControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t unused,
                                int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~CIvraTimedPresetListControl() override;

    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    void DrawItem(CSurface& surface, CGraphics& graphics, int row) override;
    int GetItemCount() override;
    std::string GetItemText(int row) override;
    CRectangle GetItemRect(int row) override;

    CRectangle GetEnableBoxRect(int row);
    // The rename of the model's current timed preset.
    void BeginRename();
};
