/*
 * Orders a device's outgoing messages: a queue rule clears the replaceable ones and adds its own,
 * then TakeNext moves the front message into the pending slot, where it stays until finished,
 * replaced or cleared.
 */
#include "core/system/SendQueue.h"

#include <algorithm>

void CSendQueue::RemoveReplaceable(const CMessage& message)
{
    std::erase_if(m_queue, [&](const std::unique_ptr<CMessage>& queued) {
        return !queued->IsKeepQueued() && queued->HasSameHeader(message);
    });
}

void CSendQueue::Append(std::unique_ptr<CMessage> message)
{
    if (message)
        m_queue.push_back(std::move(message));
}

void CSendQueue::InsertSecond(std::unique_ptr<CMessage> message)
{
    if (!message)
        return;
    if (m_queue.empty())
        m_queue.push_back(std::move(message));
    else
        m_queue.insert(m_queue.begin() + 1, std::move(message));
}

std::vector<const CMessage*> CSendQueue::GetMessages() const
{
    std::vector<const CMessage*> messages;
    messages.reserve(m_queue.size());
    for (const auto& message : m_queue)
        messages.push_back(message.get());
    return messages;
}

CMessage* CSendQueue::TakeNext()
{
    if (m_queue.empty())
        return nullptr;
    // This assignment deletes any message still pending, so earlier pointers to it end here; an
    // empty queue returned above without touching it.
    m_pending = std::move(m_queue.front());
    m_queue.pop_front();
    return m_pending.get();
}

void CSendQueue::Clear()
{
    m_queue.clear();
    m_pending.reset();
}
