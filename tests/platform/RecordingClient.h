/*
 * Stands in for a host window's client in tests by storing what it is told instead of acting on
 * it. Arguments go into one vector per kind of call, while a shared log of short strings keeps the
 * order across several kinds. A test drives a window, then reads the vectors for what arrived and
 * the log for what came first. Calls that need an answer are passed on to a hook the test may set,
 * with a neutral answer when it is empty. The small value types have equality and stream output so
 * that gtest can compare whole vectors and print them readably.
 */
#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Graphics.h"
#include "platform/HostWindowClient.h"

// A host window's client that writes down everything it is told, and paints
// from a surface of its own.
struct MouseCall {
    int code = 0;
    CWindowPoint point;
    unsigned flags = 0;
    int notches = 0;
    bool operator==(const MouseCall&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const MouseCall& c)
{
    return os << "{code " << c.code << " at " << c.point.x << "," << c.point.y << " flags " << c.flags << " notches "
              << c.notches << "}";
}

struct KeyCall {
    int virtualKey = 0;
    unsigned flags = 0;
    bool operator==(const KeyCall&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const KeyCall& c)
{
    // std::hex stays in force on a stream, so std::dec has to follow before the flags: key 32 with
    // flags 10 prints as {key 0x20 flags 10}, not flags a.
    return os << "{key 0x" << std::hex << c.virtualKey << std::dec << " flags " << c.flags << "}";
}

struct ScrollCall {
    ScrollBarKind bar = ScrollBarKind::Vertical;
    int code = 0;
    int thumb = 0;
    bool operator==(const ScrollCall&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const ScrollCall& c)
{
    return os << "{" << (c.bar == ScrollBarKind::Horizontal ? "horizontal" : "vertical") << " code " << c.code
              << " thumb " << c.thumb << "}";
}

struct MessageCall {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    bool operator==(const MessageCall&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const MessageCall& c)
{
    return os << "{message 0x" << std::hex << c.message << std::dec << " w " << c.wParam << " l " << c.lParam << "}";
}

inline std::ostream& operator<<(std::ostream& os, const CWindowRect& r)
{
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
inline std::ostream& operator<<(std::ostream& os, const CWindowPoint& p)
{
    return os << "(" << p.x << "," << p.y << ")";
}

class RecordingClient : public CHostWindowClient
{
public:
    void OnPaint(CPaintTarget& target, const CWindowRect& clip) override
    {
        // Recorded before the surface is looked at, so a client without one still counts its
        // paints. With a surface, the clip's corner is moved by the origin: clip.left 8 and
        // originX 100 pass 108.
        paints.push_back(clip);
        if (surface)
            target.CopyFromSurface(*surface, clip.left + originX, clip.top + originY, clip);
    }
    void OnSize(int width, int height) override
    {
        sizes.push_back({width, height});
        log.push_back("size");
    }
    void OnMouseEvent(int code, CWindowPoint point, unsigned flags, int notches) override
    {
        mouse.push_back({code, point, flags, notches});
        log.push_back("mouse " + std::to_string(code));
    }
    void OnMouseLeave() override { log.push_back("leave"); }
    void OnKeyDown(int virtualKey, unsigned flags) override { keys.push_back({virtualKey, flags}); }
    void OnSetFocus() override { log.push_back("set focus"); }
    void OnKillFocus() override { log.push_back("kill focus"); }
    void OnScroll(ScrollBarKind bar, int code, int thumb) override
    {
        // Stored before the hook runs, so a hook that looks at scrolls finds its own call as the
        // last entry.
        scrolls.push_back({bar, code, thumb});
        if (onScroll)
            onScroll(bar, code, thumb);
    }
    CString GetToolTipText(CWindowPoint point) override
    {
        toolTipAsks.push_back(point);
        return toolTip ? toolTip(point) : CString();
    }
    intptr_t OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        messages.push_back({message, wParam, lParam});
        // Pushed together with messages, so the same index in both vectors tells which thread a
        // message was delivered on.
        messageThreads.push_back(std::this_thread::get_id());
        log.push_back("message " + std::to_string(message));
        return onMessage ? onMessage(message, wParam, lParam) : 0;
    }

    // Drops what was recorded but keeps the surface, the origin and the hooks, so a test can
    // discard the calls of its set-up and go on with the same client.
    void Clear()
    {
        paints.clear();
        sizes.clear();
        mouse.clear();
        keys.clear();
        scrolls.clear();
        toolTipAsks.clear();
        messages.clear();
        messageThreads.clear();
        log.clear();
    }

    // Not owned: the test keeps it alive for as long as paints may come.
    CSurface* surface = nullptr;
    int originX = 0;
    int originY = 0;
    std::function<CString(CWindowPoint)> toolTip;
    std::function<void(ScrollBarKind, int, int)> onScroll;
    std::function<intptr_t(uint32_t, uintptr_t, intptr_t)> onMessage;

    std::vector<CWindowRect> paints;
    std::vector<CWindowPoint> sizes; // width, height
    std::vector<MouseCall> mouse;
    std::vector<KeyCall> keys;
    std::vector<ScrollCall> scrolls;
    std::vector<CWindowPoint> toolTipAsks;
    std::vector<MessageCall> messages;
    std::vector<std::thread::id> messageThreads;
    // Paints, keys, scrolls and tool tip questions leave no entry here, so their order against the
    // other calls can't be read from it.
    std::vector<std::string> log;
};
