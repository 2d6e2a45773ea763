#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/CString.h"
#include "platform/HostWindowClient.h"
#include "platform/WindowTypes.h"

// A window that shows what its client paints and hands its input to that
// client: the host of a panel. It paints only on request (InvalidateRect), its
// client area starts at the client's origin, and scroll bars, when shown,
// sit beside the client area and make it smaller.
//
// Made, driven and destroyed on the user-interface thread; only PostMessage
// and SendMessage may be called from another thread.
class CHostWindow
{
public:
    explicit CHostWindow(CHostWindowClient* client = nullptr);
    CHostWindow(const CHostWindow&) = delete;
    CHostWindow& operator=(const CHostWindow&) = delete;
    // Nothing reaches the client any more, not even the loss of focus of an
    // in-place edit that is still open.
    ~CHostWindow();

    void SetClient(CHostWindowClient* client);
    CHostWindowClient* GetClient() const;

    // The whole window, scroll bars included.
    void SetWindowSize(int width, int height);
    void SetWindowPosition(int x, int y); // on the screen
    void Show();
    void Hide();
    bool IsVisible() const;
    // Above the program's other windows, and active.
    void BringToTop();

    // The title bar's text.
    void SetWindowTitle(const CString& title);
    CString GetWindowTitle() const;
    // The user cannot size the window below this; 0 x 0 lifts the limit.
    void SetMinimumWindowSize(int width, int height);
    // While set, the close box calls the handler instead of closing the
    // window; the handler may destroy the window object.
    void SetCloseHandler(std::function<void()> handler);

    int GetClientWidth() const;
    int GetClientHeight() const;
    CWindowRect GetClientRect() const; // (0, 0, width, height)

    // Marks a client rectangle for painting; UpdateNow paints what is marked
    // at once, without waiting for the event loop.
    void InvalidateRect(const CWindowRect& rect);
    void InvalidateAll();
    void UpdateNow();

    void SetFocus();
    bool HasFocus() const;

    // Whether an in-place edit box with this control id is open over the
    // window.
    bool HasEditBox(int controlId) const;
    // A key-down to that box, as if typed into it; false when there is none.
    bool SendKeyToEditBox(int controlId, int virtualKey);

    // Showing or hiding a bar changes the client size (the client hears of it
    // through OnSize before this returns). Setting the information neither
    // shows nor hides the bar.
    void ShowScrollBar(ScrollBarKind bar, bool show);
    bool IsScrollBarShown(ScrollBarKind bar) const;
    void SetScrollInfo(ScrollBarKind bar, const CScrollInfo& info);
    CScrollInfo GetScrollInfo(ScrollBarKind bar) const;

    // Asks for one MouseHover event, given when the mouse next rests over
    // the client area for the hover time.
    void RequestHoverReport(int hoverMilliseconds = 400);

    // Hands a message to the client at once and returns its answer. From
    // another thread it waits until the window's thread has handled it, so
    // that thread must never be waiting for the caller.
    intptr_t SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Queues a message for the client, after those already waiting; any
    // thread. A record that wParam or lParam points at belongs to the client
    // once this answers true, and stays the caller's on false. A message
    // still queued when the window goes is dropped unhandled.
    bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

    struct Impl;
    Impl& GetImpl() { return *m_impl; }
    const Impl& GetImpl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};
