#pragma once
#include <cstdint>

#include "platform/CString.h"
#include "platform/PaintTarget.h"
#include "platform/WindowTypes.h"

// What a host window asks of the object it shows and tells it about. Every
// call comes on the user-interface thread; each default does nothing.
class CHostWindowClient
{
public:
    virtual ~CHostWindowClient() = default;

    // Paint the clip rectangle of the client area (its bounding box; the
    // target is clipped to the exact area).
    virtual void OnPaint(CPaintTarget& target, const CWindowRect& clip);
    // The client area has a new size; also when a scroll bar appears or goes.
    virtual void OnSize(int width, int height);
    // A mouse event (MouseEventCode) at a client point with the key-state word
    // (MK_ bits); notches is the wheel movement for MouseWheel, positive away
    // from the user, else 0.
    virtual void OnMouseEvent(int code, CWindowPoint point, unsigned keyFlags, int notches);
    virtual void OnMouseLeave();
    // A key went down (or repeats): its virtual-key code and the key state
    // (MK_SHIFT, MK_CONTROL).
    virtual void OnKeyDown(int virtualKey, unsigned keyFlags);
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    // The user scrolled a bar: an SB_ code and, for SB_THUMBTRACK and
    // SB_THUMBPOSITION, where the thumb is. The bar itself stays where it was
    // until the client sets a new position.
    virtual void OnScroll(ScrollBarKind bar, int code, int thumbPosition);
    // The tooltip text for the point where the mouse rests; empty shows none.
    virtual CString GetToolTipText(CWindowPoint point);
    // A message sent or posted to the window, or sent by one of its child
    // windows.
    virtual intptr_t OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
};
