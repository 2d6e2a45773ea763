#pragma once
#include "platform/UsbBridgeBackend.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// A USB-to-SPI bridge in memory with one device behind it, a backend in place
// of libusb (a core's environment, or the bridge calls' own). Every frame the host writes goes to the
// device side's handler; the host reads what the device side queued, and
// zeros once that is used up, which the transport takes for an all-zero
// header: nothing to say. Make it with std::make_shared (open links share
// it). Every member may be called from any thread; the handler runs on the
// writing thread without the bridge's lock, so it may queue replies.
class CSimulatedBridge final : public CUsbBridgeBackend,
                               public std::enable_shared_from_this<CSimulatedBridge>
{
public:
    using FrameHandler = std::function<void(const std::vector<uint8_t>& frame)>;

    // A queued reply is padded with zeros to whole chunks of this size, as the
    // transport reads them, so each reply starts a chunk.
    static constexpr size_t kChunkSize = 256;
    // The most the device side may have queued at once.
    static constexpr size_t kQueueLimit = 256 * 1024;
    // The transfer log keeps the latest this many.
    static constexpr size_t kTransferLogLimit = 1024;

    // The settings the host gave one channel; empty where it gave none.
    struct SChannel {
        std::optional<uint8_t> controlByte;
        std::optional<uint8_t> chipSelect;
        std::optional<SSpiDelay> delay;
    };

    // One write or read, with the arguments the host passed and when it
    // began (not compared).
    struct STransfer {
        bool write = false;
        uint32_t length = 0;
        bool releaseBus = false;
        uint32_t timeoutMs = 0;
        std::chrono::steady_clock::time_point at{};
        bool operator==(const STransfer& other) const
        {
            return write == other.write && length == other.length && releaseBus == other.releaseBus &&
                   timeoutMs == other.timeoutMs;
        }
    };

    CP213xStatus CountBridges(uint32_t& count) override;
    CP213xStatus OpenBridge(uint32_t index, std::unique_ptr<CUsbBridgeLink>& link) override;

    // Unplugged: counted 0 and not opened; the transfers of a link opened
    // before fail. Attached is the start.
    void SetAttached(bool attached);
    void SetDeviceHandler(FrameHandler handler);
    // Queues one reply for the host to read; false, and nothing queued, when
    // it would take the queue beyond kQueueLimit.
    bool QueueReply(const std::vector<uint8_t>& frame);
    size_t QueuedBytes() const;

    bool IsOpen() const;
    unsigned OpenCount() const;
    SChannel Channel(uint8_t channel) const;
    std::vector<STransfer> Transfers() const;
    void ClearTransfers();

private:
    friend class CSimulatedBridgeLink;

    void LinkClosed();
    CP213xStatus SetSpiControlByte(uint8_t channel, uint8_t controlByte);
    CP213xStatus SetChipSelect(uint8_t channel, uint8_t mode);
    CP213xStatus SetSpiDelay(uint8_t channel, const SSpiDelay& delay);
    CP213xStatus Write(const uint8_t* data, uint32_t length, bool releaseBus, uint32_t timeoutMs,
                       uint32_t& bytesWritten);
    CP213xStatus Read(uint8_t* buffer, uint32_t length, bool releaseBus, uint32_t timeoutMs,
                      uint32_t& bytesRead);
    void LogTransfer(const STransfer& transfer); // lock held

    mutable std::mutex m_lock;
    bool m_attached = true;
    bool m_open = false;
    unsigned m_openCount = 0;
    FrameHandler m_handler;
    std::deque<uint8_t> m_replies;
    std::array<SChannel, kBridgeChannelCount> m_channels;
    std::deque<STransfer> m_transfers;
};
