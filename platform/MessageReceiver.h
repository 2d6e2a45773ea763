#pragma once
// The user-interface side of application messages: a receiver that lives on
// the thread that creates it (the user-interface thread, which runs the Qt
// event loop) and hands every message to one handler there.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CMessageReceiver
{
public:
    using Handler = std::function<intptr_t(uint32_t message, uintptr_t wParam, intptr_t lParam)>;
    // How long a coalesced post may wait for the event loop: one frame time.
    static constexpr int kCoalesceMilliseconds = 16;

    // Create it on the user-interface thread, after the application object.
    // The drained handler, when given, runs there after each wake's messages
    // have all been handled.
    explicit CMessageReceiver(Handler handler, std::function<void()> drained = {});
    // Messages still queued are dropped unhandled; a sender waiting on
    // another thread gets 0.
    ~CMessageReceiver();
    CMessageReceiver(const CMessageReceiver&) = delete;
    CMessageReceiver& operator=(const CMessageReceiver&) = delete;

    // Any thread: queues the message for the event loop and returns at once;
    // the handler must not destroy the receiver. Messages posted before the
    // event loop has taken the ones ahead of them wake it only once.
    // False when it could not be queued.
    bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Any thread: queued in order with every other post, but the event loop
    // is woken for it only kCoalesceMilliseconds after the first such post
    // still waiting, unless an ordinary post or a send wakes it sooner.
    bool PostCoalesced(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // On the receiver's thread the handler runs at once; from another thread
    // the caller waits until the event loop has run it.
    intptr_t SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

    struct SQueued {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    // On the receiver's thread: every message still queued, in order, taken
    // out unhandled so that the owner can free their records; a sender
    // waiting on another thread gets 0.
    std::vector<SQueued> TakeQueued();

    // On the receiver's thread: how often the event loop was woken for
    // messages.
    uint64_t GetWakeUps() const;

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
};
