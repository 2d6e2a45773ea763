#include "controls/PresetNameEdit.h"

#include "core/codec/FontInfo.h"
#include "core/codec/TextHelpers.h"

CPresetNameEdit::CPresetNameEdit()
{
    // The list hears of the ending here; its panel has nothing to do with it.
    m_edit.SetSendsEndMessage(false);
    m_edit.SetEndHandler([this](bool commit) {
        if (commit && m_owner)
            m_owner->CommitRename(StringFromCString(m_edit.GetWindowText()));
    });
}

CPresetNameEdit::~CPresetNameEdit() = default;

bool CPresetNameEdit::CreateEditor(CHostWindow& parent, const CRectangle& rect, int controlId,
                                   CPresetRenameTarget* owner, const CFontInfo& font, const std::string& name)
{
    if (m_edit.IsOpen())
        return false;
    m_owner = owner;
    CInPlaceEditOptions options;
    options.rect = {rect.left, rect.top, rect.right, rect.bottom};
    options.controlId = controlId;
    options.fontFace = Utf8ToCString(font.GetFaceName());
    options.pointSize = font.GetSize();
    options.text = Utf8ToCString(name);
    return m_edit.Open(parent, options);
}
