/*
 * Runs one I/O context on one thread until Stop; the work guard is made before the thread starts,
 * so run() does not return at once for want of work.
 */
#include "core/transport/IoThread.h"

#include "core/system/ThreadChecks.h"

CIoThread::CIoThread()
    : m_guard(boost::asio::make_work_guard(m_context)), m_thread([this] { MarkIoThread(); m_context.run(); })
{
}

CIoThread::~CIoThread()
{
    Stop();
    if (m_thread.joinable())
        m_thread.detach(); // only when destroyed on the I/O thread itself
}

bool CIoThread::IsCurrentThread() const
{
    return boost::this_thread::get_id() == m_thread.get_id();
}

void CIoThread::Stop()
{
    m_guard.reset();
    m_context.stop();
    if (m_thread.joinable() && !IsCurrentThread())
        m_thread.join();
}
