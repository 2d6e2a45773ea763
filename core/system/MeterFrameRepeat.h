#pragma once
// Whether a device's meter frame only repeats the last one handed to the
// user interface: the same bytes, decoded for the same readers, with nothing
// since that could have changed the values the last one set. A device that
// streams steady readings then costs the user interface nothing per frame.
//
// Threads: Forget from any thread; IsRepeat and Note on the I/O thread under
// the device mutex.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

class CMeterFrameRepeat
{
public:
    // Longer frames are never held, so each compare stays short.
    static constexpr uint32_t kMaxHeldPayload = 1024;

    // The readers are the family's own key of who can see which readings:
    // the same bytes decode to other values for other readers.
    bool IsRepeat(const uint8_t* payload, uint32_t length, uint32_t readers) const
    {
        return m_held && m_heldGeneration == m_generation.load(std::memory_order_acquire) &&
               readers == m_readers && length == m_payload.size() &&
               (length == 0 || std::memcmp(payload, m_payload.data(), length) == 0);
    }

    // The frame was handed over whole: the next one is compared with it.
    void Note(const uint8_t* payload, uint32_t length, uint32_t readers)
    {
        if (length > kMaxHeldPayload || (length > 0 && !payload)) {
            m_held = false;
            return;
        }
        m_payload.assign(payload, payload + length);
        m_readers = readers;
        m_heldGeneration = m_generation.load(std::memory_order_acquire);
        m_held = true;
    }

    // The values the last frame set may have been changed since (a reply, a
    // hand-over, a command, a new connection): the next frame goes through.
    void Forget() { m_generation.fetch_add(1, std::memory_order_acq_rel); }

private:
    std::atomic<uint64_t> m_generation{0};
    // I/O thread, device mutex.
    bool m_held = false;
    uint64_t m_heldGeneration = 0;
    uint32_t m_readers = 0;
    std::vector<uint8_t> m_payload;
};
