/*
 * Keeps one bridge's state for the host side and the device side: attached and open flags, channel
 * settings, a byte queue of replies and a transfer log, all under one mutex. OpenBridge hands out
 * a link whose calls come back to the private methods here. Write passes the host's bytes to the
 * device handler, whose QueueReply calls fill the queue that Read drains.
 */
#include "tests/peer/SimulatedBridge.h"

#include "tests/peer/SimulatedBridgeLink.h"

#include <algorithm>
#include <utility>

CP213xStatus CSimulatedBridge::CountBridges(uint32_t& count)
{
    std::lock_guard guard(m_lock);
    count = m_attached ? 1 : 0;
    return CP213X_SUCCESS;
}

CP213xStatus CSimulatedBridge::OpenBridge(uint32_t index, std::unique_ptr<CUsbBridgeLink>& link)
{
    // The link takes this shared ownership, so the bridge outlives its opener's own pointer. It
    // throws std::bad_weak_ptr when no shared_ptr owns the bridge.
    std::shared_ptr<CSimulatedBridge> self = shared_from_this();
    std::lock_guard guard(m_lock);
    if (!m_attached || index != 0)
        return CP213X_DEVICE_NOT_FOUND;
    // Like the real one, the bridge is held by one opener at a time.
    if (m_open)
        return CP213X_DEVICE_BUSY;
    // Made before m_open is set: if the allocation throws, the bridge is not left marked as held.
    link = std::make_unique<CSimulatedBridgeLink>(std::move(self));
    m_open = true;
    ++m_openCount;
    return CP213X_SUCCESS;
}

void CSimulatedBridge::SetAttached(bool attached)
{
    std::lock_guard guard(m_lock);
    m_attached = attached;
}

void CSimulatedBridge::SetDeviceHandler(FrameHandler handler)
{
    std::lock_guard guard(m_lock);
    m_handler = std::move(handler);
}

bool CSimulatedBridge::QueueReply(const std::vector<uint8_t>& frame)
{
    // Rounds up to whole chunks: 20 bytes take 256, 256 stay 256, 257 take 512, and an empty frame
    // takes none.
    const size_t padded = (frame.size() + kChunkSize - 1) / kChunkSize * kChunkSize;
    std::lock_guard guard(m_lock);
    // The subtraction cannot wrap, because the queue grows only below and stays within
    // kQueueLimit.
    if (padded > kQueueLimit - m_replies.size())
        return false;
    m_replies.insert(m_replies.end(), frame.begin(), frame.end());
    m_replies.insert(m_replies.end(), padded - frame.size(), 0);
    return true;
}

size_t CSimulatedBridge::QueuedBytes() const
{
    std::lock_guard guard(m_lock);
    return m_replies.size();
}

bool CSimulatedBridge::IsOpen() const
{
    std::lock_guard guard(m_lock);
    return m_open;
}

unsigned CSimulatedBridge::OpenCount() const
{
    std::lock_guard guard(m_lock);
    return m_openCount;
}

CSimulatedBridge::SChannel CSimulatedBridge::Channel(uint8_t channel) const
{
    std::lock_guard guard(m_lock);
    return channel < m_channels.size() ? m_channels[channel] : SChannel{};
}

std::vector<CSimulatedBridge::STransfer> CSimulatedBridge::Transfers() const
{
    std::lock_guard guard(m_lock);
    return {m_transfers.begin(), m_transfers.end()};
}

void CSimulatedBridge::ClearTransfers()
{
    std::lock_guard guard(m_lock);
    m_transfers.clear();
}

// Frees the bridge for the next opener; queued replies and channel settings stay as they were.
void CSimulatedBridge::LinkClosed()
{
    std::lock_guard guard(m_lock);
    m_open = false;
}

// The bridge calls have checked channel and mode already.
CP213xStatus CSimulatedBridge::SetSpiControlByte(uint8_t channel, uint8_t controlByte)
{
    std::lock_guard guard(m_lock);
    // at() throws std::out_of_range should an unchecked channel get this far.
    m_channels.at(channel).controlByte = controlByte;
    return CP213X_SUCCESS;
}

CP213xStatus CSimulatedBridge::SetChipSelect(uint8_t channel, uint8_t mode)
{
    std::lock_guard guard(m_lock);
    m_channels.at(channel).chipSelect = mode;
    return CP213X_SUCCESS;
}

CP213xStatus CSimulatedBridge::SetSpiDelay(uint8_t channel, const SSpiDelay& delay)
{
    std::lock_guard guard(m_lock);
    m_channels.at(channel).delay = delay;
    return CP213X_SUCCESS;
}

CP213xStatus CSimulatedBridge::Write(const uint8_t* data, uint32_t length, bool releaseBus,
                                     uint32_t timeoutMs, uint32_t& bytesWritten)
{
    // Copied out under the lock and called after it: the handler's QueueReply locks the same mutex
    // and would deadlock otherwise.
    FrameHandler handler;
    {
        std::lock_guard guard(m_lock);
        // Logged before the attached check, so transfers that fail on an unplugged bridge show up
        // too.
        LogTransfer({true, length, releaseBus, timeoutMs, std::chrono::steady_clock::now()});
        if (!m_attached)
            return CP213X_USB_ERROR;
        handler = m_handler;
    }
    bytesWritten = length;
    if (handler)
        handler(std::vector<uint8_t>(data, data + length));
    return CP213X_SUCCESS;
}

CP213xStatus CSimulatedBridge::Read(uint8_t* buffer, uint32_t length, bool releaseBus,
                                    uint32_t timeoutMs, uint32_t& bytesRead)
{
    std::lock_guard guard(m_lock);
    LogTransfer({false, length, releaseBus, timeoutMs, std::chrono::steady_clock::now()});
    if (!m_attached)
        return CP213X_USB_ERROR;
    // A short read splits a chunk: 100 bytes read from 256 queued leave 156 for the next read.
    const size_t queued = std::min<size_t>(length, m_replies.size());
    std::copy_n(m_replies.begin(), queued, buffer);
    m_replies.erase(m_replies.begin(), m_replies.begin() + static_cast<std::ptrdiff_t>(queued));
    std::fill(buffer + queued, buffer + length, uint8_t{0});
    bytesRead = length;
    return CP213X_SUCCESS;
}

void CSimulatedBridge::LogTransfer(const STransfer& transfer)
{
    if (m_transfers.size() == kTransferLogLimit)
        m_transfers.pop_front();
    m_transfers.push_back(transfer);
}
