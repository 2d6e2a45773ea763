/*
 * Runs the typing box of a value from opening to close. CreateEditor fills the platform edit box
 * from the owning text control and resets the closing flags; the key filter then records in those
 * flags how the editing ends, and the character filter asks the owner's value kind what to let
 * through. The end handler reads the flags, hands the text to the owner and, after a Tab, moves
 * the panel's focus on. Committing can destroy this object, so the end handler touches no member
 * after that until it has checked.
 */
#include "controls/WinTextEdit.h"

#include <cmath>
#include <memory>
#include <string_view>

#include "controls/BaseControlPanel.h"
#include "controls/TextControl.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "platform/InputCodes.h"

namespace {

// What each kind lets through besides digits; a kind not listed takes
// everything.
struct SKindCharacters {
    int32_t kind;
    std::wstring_view others;
};
constexpr SKindCharacters kKindCharacters[] = {
    {ValueKind::Level, L".-dDbB"},
    {ValueKind::Frequency, L".kKhHzZ"},
    {ValueKind::Q, L".-"},
    {ValueKind::Enumeration, L""},
    {ValueKind::Delay, L".-mMsSuUfFtT"},
};

} // namespace

// The handlers capture this object's address, which stays valid because the class cannot be
// copied.
CWinTextEdit::CWinTextEdit()
{
    m_edit.SetSendsEndMessage(false);
    m_edit.SetCharFilter([this](wchar_t c) { return OnChar(c); });
    m_edit.SetKeyFilter([this](int key, unsigned flags) { return OnKeyDown(key, flags); });
    m_edit.SetEndHandler([this](bool commit) { OnKillFocus(commit); });
}

CWinTextEdit::~CWinTextEdit()
{
    *m_alive = false;
}

bool CWinTextEdit::CreateEditor(EditAlignment alignment, const CRectangle& rect, CHostWindow& parent, int controlId,
                                CTextControl* owner)
{
    // A second call while the box is open changes nothing, so the owner and flags of the running
    // editing survive.
    if (m_edit.IsOpen() || !owner)
        return false;
    m_owner = owner;
    m_commitOnClose = true;
    m_moveFocusOnClose = false;
    m_moveBack = false;
    CInPlaceEditOptions options;
    options.rect = {rect.left, rect.top, rect.right, rect.bottom};
    options.controlId = controlId;
    options.alignment = alignment;
    const CFontInfo& font = owner->GetFont();
    options.fontFace = Utf8ToCString(font.GetFaceName());
    // Whole points, as the box's font is built in tenths from them.
    options.pointSize = std::trunc(font.GetSize());
    options.text = Utf8ToCString(owner->FormatValue());
    return m_edit.Open(parent, options);
}

bool CWinTextEdit::AcceptsChar(int32_t kind, wchar_t character)
{
    // Backspace, Enter and Escape arrive as characters too and must pass for every kind, or a
    // numeric box could not be corrected or closed.
    if (character == 8 || character == 13 || character == 27)
        return true;
    for (const SKindCharacters& entry : kKindCharacters) {
        if (entry.kind == kind)
            return (character >= L'0' && character <= L'9') || entry.others.find(character) != std::wstring_view::npos;
    }
    return true;
}

void CWinTextEdit::PostRepaint(CBaseControlPanel* panel, const CRectangle& rect)
{
    // The record carries the address as a CControlPanelInterface pointer, which can differ from
    // the panel's own, so the receiver must cast back to that same type. Without a panel or core
    // nothing is posted.
    if (CCore* core = panel ? panel->GetCore() : nullptr)
        core->PostMainRecord(UWM_INVALIDATE_PANEL_RECT,
                             reinterpret_cast<uintptr_t>(static_cast<CControlPanelInterface*>(panel)),
                             std::make_unique<CRectangle>(rect));
}

// True ends the editing with its text; the box itself ends on Enter and
// Escape.
bool CWinTextEdit::OnKeyDown(int virtualKey, unsigned keyFlags)
{
    switch (virtualKey) {
    case VK_TAB:
        m_commitOnClose = true;
        m_moveFocusOnClose = true;
        m_moveBack = (keyFlags & MK_SHIFT) != 0;
        return true;
    case VK_RETURN:
        m_commitOnClose = true;
        m_moveFocusOnClose = false;
        return false;
    case VK_ESCAPE:
        m_commitOnClose = false;
        m_moveFocusOnClose = false;
        return false;
    default:
        return false;
    }
}

bool CWinTextEdit::OnChar(wchar_t character)
{
    return !m_owner || AcceptsChar(m_owner->GetValueKind(), character);
}

void CWinTextEdit::OnKillFocus(bool commit)
{
    // The owner and both flags are copied to locals first, because this object may be gone once
    // the text is committed.
    CTextControl* owner = m_owner;
    if (!owner)
        return;
    const bool moveFocus = m_moveFocusOnClose;
    const bool back = m_moveBack;
    if (commit && m_commitOnClose) {
        // A panel that rebuilds its controls on the change may delete this
        // box with its control.
        const std::shared_ptr<bool> alive = m_alive;
        owner->CommitText(StringFromCString(m_edit.GetWindowText()));
        // The local shared pointer keeps the flag readable after the destructor has set it to
        // false.
        if (!*alive)
            return;
    }
    if (!moveFocus)
        return;
    // The focus is asked for only after the commit, so the step starts from whichever control
    // holds it by then.
    CBaseControlPanel* panel = owner->GetOwner();
    CBaseControl* focused = panel ? panel->GetFocusedControl() : nullptr;
    if (!focused)
        return;
    CBaseControl* next = back ? panel->GetPrevTabControl(focused) : panel->GetNextTabControl(focused);
    if (!next)
        return;
    PostRepaint(panel, focused->GetBoundingRect());
    panel->SetFocusedControl(next);
    PostRepaint(panel, next->GetBoundingRect());
    // A text control opens its own box there, which keeps the focus.
    next->OnEnter();
}
