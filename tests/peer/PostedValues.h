#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/system/MessageWindowInterface.h"

// A progress window's side: keeps the wParam of every post of one message,
// which arrives on the I/O thread.
class CPostedValues : public CMessageWindowInterface
{
public:
    explicit CPostedValues(uint32_t message) : m_message(message) {}

    bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t) override
    {
        std::lock_guard guard(m_lock);
        if (message == m_message)
            m_values.push_back(static_cast<uint32_t>(wParam));
        return true;
    }
    intptr_t SendMessage(uint32_t, uintptr_t, intptr_t) override { return 0; }
    std::vector<uint32_t> Values() const
    {
        std::lock_guard guard(m_lock);
        return m_values;
    }

private:
    const uint32_t m_message;
    mutable std::mutex m_lock;
    std::vector<uint32_t> m_values;
};
