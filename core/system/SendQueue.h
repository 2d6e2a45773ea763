#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "core/codec/Message.h"

// A device's outgoing messages: the queue its family's rule fills and the one
// message the transport has sent and not yet finished. Guarded by the device
// mutex; every call is made with it held.
class CSendQueue
{
public:
    // Deletes every queued message with that header whose keepQueued flag is
    // clear: the first step of every queue rule.
    void RemoveReplaceable(const CMessage& message);
    void Append(std::unique_ptr<CMessage> message);
    // Behind the first queued message, or first into an empty queue.
    void InsertSecond(std::unique_ptr<CMessage> message);
    // In sending order; the pending message is not among them.
    std::vector<const CMessage*> GetMessages() const;
    bool IsEmpty() const { return m_queue.empty(); }
    // Nothing queued and nothing pending.
    bool IsIdle() const { return m_queue.empty() && !m_pending; }

    // Null when nothing is pending.
    CMessage* GetPending() const { return m_pending.get(); }
    // The first queued message becomes the pending one; null when none waits.
    CMessage* TakeNext();
    void FinishPending() { m_pending.reset(); }
    void ClearQueued() { m_queue.clear(); }
    // The queue and the pending message.
    void Clear();

private:
    std::deque<std::unique_ptr<CMessage>> m_queue;
    std::unique_ptr<CMessage> m_pending;
};
