#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/CString.h"
#include "platform/WindowTypes.h"

class CHostWindow;

// Sent to the host's client when an in-place edit ends: wParam 1 to commit
// the text, 0 to cancel; lParam 0.
constexpr uint32_t UWM_END_INPLACE_EDIT = 0x8841;

enum class EditAlignment { Left, Centre, Right };

struct CInPlaceEditOptions {
    CWindowRect rect;   // host client coordinates
    int controlId = 0;  // also the window's object name, so it can be found
    EditAlignment alignment = EditAlignment::Left;
    CString fontFace;   // a missing face falls back to the generic sans-serif
    float pointSize = 10.0f;
    CString text;       // shown all selected
    bool masked = false; // shows a mask character for each one typed
    int maxLength = 0;   // characters the box takes; 0: no limit of its own
};

// A one-line edit box over a spot of a host window, for typing a value or a
// name in place. Its window exists from Open until the editing ends: Enter
// and the loss of the keyboard focus commit, Escape cancels. An ending runs
// the end handler, then sends UWM_END_INPLACE_EDIT to the host's client
// (unless switched off), both while the text can still be read, then
// destroys the window and, when the box had the focus, gives it to the host.
// Each editing ends once; when the handler closes or reopens the box, no
// message follows. The object may be opened again, also from inside its own
// ending.
class CInPlaceEdit
{
public:
    CInPlaceEdit();
    CInPlaceEdit(const CInPlaceEdit&) = delete;
    CInPlaceEdit& operator=(const CInPlaceEdit&) = delete;
    // Closes an open box without ending it.
    ~CInPlaceEdit();

    // Creates the box over the host, fills it, selects all and gives it the
    // keyboard focus. False (and nothing done) while a box is open.
    bool Open(CHostWindow& host, const CInPlaceEditOptions& options);
    bool IsOpen() const;
    // Destroys the box without ending it: no handler, no message.
    void Close();

    // Readable while open and during the ending; empty otherwise.
    CString GetWindowText() const;
    void SetWindowText(const CString& text);
    int GetControlId() const;

    // Sees each typed character before the box takes it; false drops it.
    // Control keys, deletion and pasted text are not filtered.
    void SetCharFilter(std::function<bool(wchar_t)> filter);
    // Sees each key going down (virtual-key code, MK_SHIFT/MK_CONTROL)
    // before the box handles it; true ends the editing with commit. Tab does
    // nothing else in the box.
    void SetKeyFilter(std::function<bool(int virtualKey, unsigned keyFlags)> filter);
    // Called with commit (true) or cancel (false) when an editing ends.
    void SetEndHandler(std::function<void(bool commit)> handler);
    // Whether an ending also sends UWM_END_INPLACE_EDIT; on at first.
    void SetSendsEndMessage(bool send);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
