#pragma once
#include <memory>
#include <string>

#include "controls/PresetNameEdit.h"
#include "core/codec/ParameterAddress.h"
#include "core/codec/Rectangle.h"

class CCore;
class CDevice;
class CMacAddress;
class CScrollableListControl;

// The device a wall-panel entry names: by MAC while it has one, else (or
// when no device has that MAC) by the device id it was made with.
CDevice* FindEntryDevice(const CCore* core, const CMacAddress& mac, int32_t deviceId);

// A row rectangle a pixel larger on every side, where an edit opens.
CRectangle GrownByPixel(const CRectangle& r);

// The in-place rename of a row of a wall-panel list. The text goes to the
// commit address (the edited row in its index), then the list and whatever
// the write asks for are posted for repainting, as the edit ends outside any
// panel event. Each opening ends on its own terms.
class CRemoteListRename : public CPresetRenameTarget
{
public:
    explicit CRemoteListRename(std::unique_ptr<CPresetNameEdit> editor);
    ~CRemoteListRename();

    // Opens over the rectangle (content coordinates) on
    // the list panel's host window, in the list's font; false while open or without a window.
    bool Begin(CScrollableListControl& list, const CFontInfo& font, const CRectangle& rect,
               const CParameterAddress& commit, const std::string& text, const SNameEditMode& mode = {});
    bool IsOpen() const { return m_editor->IsOpen(); }
    CPresetNameEdit& GetEditor() { return *m_editor; }
    int GetEditedRow() const { return m_commit.index; }

    void CommitRename(const std::string& text) override;

private:
    std::unique_ptr<CPresetNameEdit> m_editor;
    CScrollableListControl* m_list = nullptr;
    CParameterAddress m_commit;
};
