#pragma once
#include <string>

#include "core/codec/Rectangle.h"
#include "platform/InPlaceEdit.h"

class CFontInfo;
class CHostWindow;

// What a preset list gives the name editor it opened.
class CPresetRenameTarget
{
public:
    // The name as typed, UTF-8, when the editing ends with commit.
    virtual void CommitRename(const std::string& text) = 0;

protected:
    ~CPresetRenameTarget() = default;
};

// How a name editor takes its text: a PIN takes digits only, a few, and
// shows none of them.
struct SNameEditMode {
    bool digitsOnly = false;
    int maxLength = 0; // 0: no limit
    bool masked = false;
};

// The in-place editor of a preset slot's name, owned by its list: Enter and
// the loss of focus give the slot the typed name, Escape leaves it. Names
// pass as typed; the families cut them to their fields. Each opening ends
// on its own terms, so an Escape does not hold back a later rename.
class CPresetNameEdit
{
public:
    CPresetNameEdit();
    CPresetNameEdit(const CPresetNameEdit&) = delete;
    CPresetNameEdit& operator=(const CPresetNameEdit&) = delete;
    virtual ~CPresetNameEdit();

    // Opens over a rectangle of the host's client area in the owner's font,
    // filled with the name, all selected and focused. False while open. A
    // masked box is emptied once its text is handed over.
    bool CreateEditor(CHostWindow& parent, const CRectangle& rect, int controlId, CPresetRenameTarget* owner,
                      const CFontInfo& font, const std::string& name, const SNameEditMode& mode = {});
    bool IsOpen() const { return m_edit.IsOpen(); }
    CInPlaceEdit& GetEdit() { return m_edit; }

private:
    CPresetRenameTarget* m_owner = nullptr;
    SNameEditMode m_mode;
    CInPlaceEdit m_edit;
};
