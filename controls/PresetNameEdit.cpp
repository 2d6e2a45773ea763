/*
 * Joins one in-place edit box to the preset list that opens it. The constructor installs the
 * handlers once; CreateEditor stores the owner and mode they read, so each opening runs the same
 * handlers under its own rules. A commit hands the text to the owner.
 */
#include "controls/PresetNameEdit.h"

#include "core/codec/FontInfo.h"
#include "core/codec/TextHelpers.h"

CPresetNameEdit::CPresetNameEdit()
{
    // The list hears of the ending here; its panel has nothing to do with it.
    m_edit.SetSendsEndMessage(false);
    m_edit.SetEndHandler([this](bool commit) {
        if (commit && m_owner) {
            std::string text = StringFromCString(m_edit.GetWindowText());
            m_owner->CommitRename(text);
            // The local copy is zeroed too, but only after CommitRename has returned, because the
            // owner receives it by reference.
            if (m_mode.masked) {
                text.assign(text.size(), '\0');
                m_edit.SetWindowText(CString());
            }
        }
    });
    m_edit.SetCharFilter([this](wchar_t c) { return !m_mode.digitsOnly || (c >= L'0' && c <= L'9'); });
}

CPresetNameEdit::~CPresetNameEdit() = default;

bool CPresetNameEdit::CreateEditor(CHostWindow& parent, const CRectangle& rect, int controlId,
                                   CPresetRenameTarget* owner, const CFontInfo& font, const std::string& name,
                                   const SNameEditMode& mode)
{
    // Returning before the fields are set keeps the owner and mode of the edit still in progress.
    if (m_edit.IsOpen())
        return false;
    m_owner = owner;
    m_mode = mode;
    CInPlaceEditOptions options;
    options.rect = {rect.left, rect.top, rect.right, rect.bottom};
    options.controlId = controlId;
    options.fontFace = Utf8ToCString(font.GetFaceName());
    options.pointSize = font.GetSize();
    options.text = Utf8ToCString(name);
    options.masked = mode.masked;
    options.maxLength = mode.maxLength;
    return m_edit.Open(parent, options);
}
