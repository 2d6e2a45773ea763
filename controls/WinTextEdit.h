#pragma once
#include <cstdint>
#include <memory>

#include "core/codec/Rectangle.h"
#include "platform/InPlaceEdit.h"

class CBaseControlPanel;
class CHostWindow;
class CTextControl;

// The box a value is typed into, over its text control. It lets through the
// characters its value's kind can use (pasted text is not filtered), and
// ends on Enter or the loss of the focus, which commit the text, on Escape,
// which cancels, and on Tab, which commits and opens the box of the next
// control of the panel's tab order (the previous with Shift). Its window
// exists only while the user types.
class CWinTextEdit
{
public:
    CWinTextEdit();
    CWinTextEdit(const CWinTextEdit&) = delete;
    CWinTextEdit& operator=(const CWinTextEdit&) = delete;
    virtual ~CWinTextEdit();

    // Opens the box at a client rectangle of the window, filled with the
    // owner's text all selected and in its font, and gives it the focus.
    // False while open.
    virtual bool CreateEditor(EditAlignment alignment, const CRectangle& rect, CHostWindow& parent, int controlId,
                              CTextControl* owner);
    bool HasWindow() const { return m_edit.IsOpen(); }

    // Whether a typed character may go into a box for a value of the kind.
    static bool AcceptsChar(int32_t kind, wchar_t character);
    // Posts a rectangle of the panel to the main window for repainting, as
    // code off the panel's event path must.
    static void PostRepaint(CBaseControlPanel* panel, const CRectangle& rect);

private:
    bool OnKeyDown(int virtualKey, unsigned keyFlags);
    bool OnChar(wchar_t character);
    void OnKillFocus(bool commit);

    CTextControl* m_owner = nullptr;
    // Both are set by the keys that end an editing and start afresh with
    // each one, so that an Escape or a Tab is never carried into the next.
    bool m_commitOnClose = true;
    bool m_moveFocusOnClose = false;
    bool m_moveBack = false; // Shift was held with the Tab
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    CInPlaceEdit m_edit;
};
