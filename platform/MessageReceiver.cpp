#include "platform/MessageReceiver.h"

#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include <QSocketNotifier>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

// Messages travel in a queue of our own under a plain mutex, and an eventfd
// only wakes the event loop: no object is handed from one thread to another
// through Qt, so every hand-over is one the thread checkers can see. The
// loop is woken once for all that is posted until it finds the queue empty:
// a device's frame posts its values and its tile's repaint back to back,
// and many devices' frames come close together. Coalesced posts arm a
// one-shot timerfd instead, so that the meter frames of a whole system
// within one frame time cost the loop a single wake.
struct CMessageReceiver::SImpl {
    struct SMessage {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
        std::shared_ptr<std::promise<intptr_t>> reply; // set for a send from another thread
    };

    Handler handler;
    std::function<void()> drained;
    std::thread::id owner = std::this_thread::get_id();
    int wakeFd = -1;
    int timerFd = -1;
    QSocketNotifier* notifier = nullptr;
    QSocketNotifier* timerNotifier = nullptr;

    std::mutex mutex; // over the queue, the flags and the two descriptors' state
    std::deque<SMessage> queue;
    bool open = false;
    bool wakePending = false; // written, not yet found empty
    bool timerArmed = false;  // armed, not yet found empty
    int handling = 0; // handlers running, nested ones included
    uint64_t wakeUps = 0; // on the owner's thread

    bool Queue(SMessage message, bool coalesced)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!open)
            return false;
        queue.push_back(std::move(message));
        // While a handler runs it may run an event loop of its own (a modal
        // box), which must be woken for what comes meanwhile.
        if (wakePending && handling == 0)
            return true;
        if (coalesced && timerFd >= 0) {
            if (!timerArmed) {
                itimerspec once{};
                once.it_value.tv_nsec = kCoalesceMilliseconds * 1000000L;
                timerArmed = timerfd_settime(timerFd, 0, &once, nullptr) == 0;
            }
            if (timerArmed)
                return true;
        }
        wakePending = true;
        const uint64_t one = 1;
        // The counter only overflows after 2^64 - 1 wakes without a read.
        [[maybe_unused]] const ssize_t written = write(wakeFd, &one, sizeof one);
        return true;
    }

    // On the owner's thread: one message at a time, so that one posted while
    // the handler runs keeps its place and the handler may post again.
    void Drain()
    {
        bool handled = false;
        for (;;) {
            SMessage next;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (queue.empty()) {
                    // Every wake written so far was for what has been handled.
                    uint64_t count = 0;
                    [[maybe_unused]] ssize_t read = ::read(wakeFd, &count, sizeof count);
                    wakePending = false;
                    if (timerArmed) {
                        // Disarmed before it is read, so that no expiry is
                        // left to keep the descriptor readable.
                        const itimerspec off{};
                        timerfd_settime(timerFd, 0, &off, nullptr);
                        read = ::read(timerFd, &count, sizeof count);
                        timerArmed = false;
                    }
                    break;
                }
                next = std::move(queue.front());
                queue.pop_front();
                ++handling;
            }
            if (!handled) {
                handled = true;
                ++wakeUps;
            }
            const intptr_t result = handler ? handler(next.message, next.wParam, next.lParam) : 0;
            {
                std::lock_guard<std::mutex> lock(mutex);
                --handling;
            }
            if (next.reply)
                next.reply->set_value(result);
        }
        if (handled && drained)
            drained();
    }
};

CMessageReceiver::CMessageReceiver(Handler handler, std::function<void()> drained) : m_impl(std::make_unique<SImpl>())
{
    m_impl->handler = std::move(handler);
    m_impl->drained = std::move(drained);
    m_impl->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_impl->wakeFd < 0)
        return; // posts are refused; sends on this thread still work
    m_impl->notifier = new QSocketNotifier(m_impl->wakeFd, QSocketNotifier::Read);
    QObject::connect(m_impl->notifier, &QSocketNotifier::activated, [impl = m_impl.get()] { impl->Drain(); });
    // Without the timer a coalesced post wakes the loop as any other does.
    m_impl->timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_impl->timerFd >= 0) {
        m_impl->timerNotifier = new QSocketNotifier(m_impl->timerFd, QSocketNotifier::Read);
        QObject::connect(m_impl->timerNotifier, &QSocketNotifier::activated,
                         [impl = m_impl.get()] { impl->Drain(); });
    }
    m_impl->open = true;
}

CMessageReceiver::~CMessageReceiver()
{
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->open = false;
        m_impl->queue.clear(); // a waiting sender is told by its broken promise
    }
    delete m_impl->notifier;
    delete m_impl->timerNotifier;
    if (m_impl->wakeFd >= 0)
        close(m_impl->wakeFd);
    if (m_impl->timerFd >= 0)
        close(m_impl->timerFd);
}

bool CMessageReceiver::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return m_impl->Queue({message, wParam, lParam, nullptr}, false);
}

bool CMessageReceiver::PostCoalesced(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return m_impl->Queue({message, wParam, lParam, nullptr}, true);
}

intptr_t CMessageReceiver::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (std::this_thread::get_id() == m_impl->owner)
        return m_impl->handler ? m_impl->handler(message, wParam, lParam) : 0;
    auto reply = std::make_shared<std::promise<intptr_t>>();
    std::future<intptr_t> result = reply->get_future();
    if (!m_impl->Queue({message, wParam, lParam, std::move(reply)}, false))
        return 0;
    try {
        return result.get();
    } catch (const std::future_error&) {
        return 0; // the receiver went away first
    }
}

uint64_t CMessageReceiver::GetWakeUps() const
{
    return m_impl->wakeUps;
}

std::vector<CMessageReceiver::SQueued> CMessageReceiver::TakeQueued()
{
    std::deque<SImpl::SMessage> queue;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        queue.swap(m_impl->queue);
    }
    std::vector<SQueued> taken;
    taken.reserve(queue.size());
    for (SImpl::SMessage& m : queue) {
        if (m.reply)
            m.reply->set_value(0);
        taken.push_back({m.message, m.wParam, m.lParam});
    }
    return taken;
}
