#include "platform/MessageReceiver.h"

#include <mutex>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace {

const QEvent::Type kMessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class CMessageEvent : public QEvent
{
public:
    CMessageEvent(uint32_t message, uintptr_t wParam, intptr_t lParam)
        : QEvent(kMessageEventType), m_message(message), m_wParam(wParam), m_lParam(lParam)
    {
    }

    uint32_t m_message;
    uintptr_t m_wParam;
    intptr_t m_lParam;
};

class CReceiverObject : public QObject
{
public:
    explicit CReceiverObject(CMessageReceiver::Handler handler) : m_handler(std::move(handler)) {}

    bool event(QEvent* e) override
    {
        if (e->type() != kMessageEventType)
            return QObject::event(e);
        const auto* m = static_cast<CMessageEvent*>(e);
        Handle(m->m_message, m->m_wParam, m->m_lParam);
        return true;
    }

    intptr_t Handle(uint32_t message, uintptr_t wParam, intptr_t lParam)
    {
        return m_handler ? m_handler(message, wParam, lParam) : 0;
    }

private:
    CMessageReceiver::Handler m_handler;
};

} // namespace

struct CMessageReceiver::SImpl {
    // Held while posting, so the object never goes away under a poster.
    std::mutex mutex;
    CReceiverObject* object = nullptr;
};

CMessageReceiver::CMessageReceiver(Handler handler) : m_impl(std::make_unique<SImpl>())
{
    m_impl->object = new CReceiverObject(std::move(handler));
}

CMessageReceiver::~CMessageReceiver()
{
    CReceiverObject* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        object = m_impl->object;
        m_impl->object = nullptr;
    }
    delete object; // Qt drops the events still queued for it
}

bool CMessageReceiver::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (!m_impl->object)
        return false;
    QCoreApplication::postEvent(m_impl->object, new CMessageEvent(message, wParam, lParam));
    return true;
}

intptr_t CMessageReceiver::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CReceiverObject* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        object = m_impl->object;
    }
    if (!object)
        return 0;
    if (QThread::currentThread() == object->thread())
        return object->Handle(message, wParam, lParam);
    intptr_t result = 0;
    QMetaObject::invokeMethod(
        object, [object, message, wParam, lParam] { return object->Handle(message, wParam, lParam); },
        Qt::BlockingQueuedConnection, &result);
    return result;
}
