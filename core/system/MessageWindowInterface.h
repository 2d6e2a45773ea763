#pragma once
#include <cstdint>

// A window that takes application messages: the main window, or a dialog
// that shows a device's progress.
class CMessageWindowInterface
{
public:
    virtual ~CMessageWindowInterface() = default;

    // Any thread; never waits for the handler. A heap record carried in
    // wParam or lParam belongs to the handler once this answers true, and
    // stays the caller's when it answers false (nothing was queued).
    virtual bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    // User-interface thread only: runs the handler now and answers its result.
    virtual intptr_t SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};
