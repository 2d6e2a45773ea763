#include "platform/MessageReceiver.h"

#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include <QSocketNotifier>
#include <sys/eventfd.h>
#include <unistd.h>

// Messages travel in a queue of our own under a plain mutex, and an eventfd
// only wakes the event loop: no object is handed from one thread to another
// through Qt, so every hand-over is one the thread checkers can see. The
// loop is woken once for all that is posted until it finds the queue empty:
// a device's frame posts its values and its tile's repaint back to back,
// and many devices' frames come close together.
struct CMessageReceiver::SImpl {
    struct SMessage {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
        std::shared_ptr<std::promise<intptr_t>> reply; // set for a send from another thread
    };

    Handler handler;
    std::thread::id owner = std::this_thread::get_id();
    int wakeFd = -1;
    QSocketNotifier* notifier = nullptr;

    std::mutex mutex; // over the queue, the flags and writes to wakeFd
    std::deque<SMessage> queue;
    bool open = false;
    bool wakePending = false; // written, not yet found empty
    int handling = 0; // handlers running, nested ones included
    uint64_t wakeUps = 0; // on the owner's thread

    bool Queue(SMessage message)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!open)
            return false;
        queue.push_back(std::move(message));
        // While a handler runs it may run an event loop of its own (a modal
        // box), which must be woken for what comes meanwhile.
        if (wakePending && handling == 0)
            return true;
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
        ++wakeUps;
        for (;;) {
            SMessage next;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (queue.empty()) {
                    // Every wake written so far was for what has been handled.
                    uint64_t count = 0;
                    [[maybe_unused]] const ssize_t read = ::read(wakeFd, &count, sizeof count);
                    wakePending = false;
                    return;
                }
                next = std::move(queue.front());
                queue.pop_front();
                ++handling;
            }
            const intptr_t result = handler ? handler(next.message, next.wParam, next.lParam) : 0;
            {
                std::lock_guard<std::mutex> lock(mutex);
                --handling;
            }
            if (next.reply)
                next.reply->set_value(result);
        }
    }
};

CMessageReceiver::CMessageReceiver(Handler handler) : m_impl(std::make_unique<SImpl>())
{
    m_impl->handler = std::move(handler);
    m_impl->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_impl->wakeFd < 0)
        return; // posts are refused; sends on this thread still work
    m_impl->notifier = new QSocketNotifier(m_impl->wakeFd, QSocketNotifier::Read);
    QObject::connect(m_impl->notifier, &QSocketNotifier::activated, [impl = m_impl.get()] { impl->Drain(); });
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
    if (m_impl->wakeFd >= 0)
        close(m_impl->wakeFd);
}

bool CMessageReceiver::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return m_impl->Queue({message, wParam, lParam, nullptr});
}

intptr_t CMessageReceiver::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (std::this_thread::get_id() == m_impl->owner)
        return m_impl->handler ? m_impl->handler(message, wParam, lParam) : 0;
    auto reply = std::make_shared<std::promise<intptr_t>>();
    std::future<intptr_t> result = reply->get_future();
    if (!m_impl->Queue({message, wParam, lParam, std::move(reply)}))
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
