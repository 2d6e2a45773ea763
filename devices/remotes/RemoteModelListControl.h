#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/ScrollableListControl.h"
#include "core/codec/ParameterValue.h"
#include "devices/remotes/RemoteListRename.h"

// The base of the lists of model objects (pages, panes, users, timed
// presets): they hold no rows of their own. Count, texts, states and the
// current row are read through the panel's router at every paint, and a
// press writes the row back; a current row the model refuses shows again at
// the next paint. Reads and writes use the list's device, channel and
// object.
class CRemoteModelListControl : public CScrollableListControl
{
public:
    CRemoteModelListControl(CBaseControlPanel* owner, const CParameterAddress* address,
                            std::unique_ptr<CPresetNameEdit> editor, int32_t left, int32_t top, int32_t right,
                            int32_t bottom);
    ~CRemoteModelListControl() override;

    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    void DrawItem(CSurface& surface, CGraphics& graphics, int row) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;

    // The model's current row, -1 when it names none of the rows.
    int GetModelSelection();
    CPresetNameEdit& GetNameEditor() { return m_rename.GetEditor(); }
    bool IsRenaming() const { return m_rename.IsOpen(); }

protected:
    CParameterValue Read(int32_t parameter, int32_t index = 0, int32_t sub = 0);
    void Write(const CParameterValue& value, std::vector<CRectangle>& rects);
    CParameterAddress At(int32_t parameter, int32_t index = 0, int32_t sub = 0) const;
    // A count read from the model, held to 0 .. limit.
    int ReadCount(int32_t parameter, int limit);
    // The base's press handling; on a press on a row, that row is written as
    // the current one and answered, else -1.
    int HandlePress(int code, const CPointValue& point, std::vector<CRectangle>& rects);
    // Fills the row when it is the model's current one and writes the text
    // into the text rectangle in the colour.
    void DrawRow(CGraphics& graphics, int row, const CColour& colour);
    // Writes the opposite of the on/off value at the address.
    void Toggle(const CParameterAddress& address, std::vector<CRectangle>& rects);
    // Draws a 14-px box outlined, filled inset by 2 px when set.
    void DrawBox(CGraphics& graphics, const CRectangle& box, const CColour& colour, bool filled);

    bool m_pressed = false;
    int m_current = -1; // the model's, as read at the last paint
    CRemoteListRename m_rename;
};
