#pragma once
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/thread/thread.hpp>

// The network's I/O context and the one thread that runs it. A work guard
// keeps the context running while nothing is queued. Stopped and joined on
// destruction at the latest, so a core whose construction fails part-way
// leaves no thread behind.
class CIoThread
{
public:
    // Throws the thread library's resource error when no thread can be made.
    CIoThread();
    ~CIoThread();
    CIoThread(const CIoThread&) = delete;
    CIoThread& operator=(const CIoThread&) = delete;

    boost::asio::io_context& GetContext() { return m_context; }
    // True on the I/O thread itself.
    bool IsCurrentThread() const;
    // Releases the guard, stops the context and joins; from the I/O thread
    // itself it only stops (a thread cannot join itself). Idempotent.
    void Stop();

private:
    boost::asio::io_context m_context;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_guard;
    boost::thread m_thread;
};
