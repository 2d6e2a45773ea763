#include "platform/LibUsbBridgeLink.h"

#include "platform/UsbBridgeCommands.h"

#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

// Written from the chip's published command set; what only a bridge on the
// desk can confirm:
// - the request codes and payloads of the control requests (SPI word 0x31,
//   chip select 0x25, SPI delay 0x33 with its delays most significant byte
//   first), sent to the device with value and index 0;
// - that the bulk pipes are the first bulk OUT and bulk IN endpoints of
//   interface 0 (they are looked up, not assumed);
// - that the chip releases chip select at the end of each transfer command by
//   itself: its commands carry no such flag, so the release-bus argument
//   changes nothing here (every caller passes 1);
// - that a read command answers exactly its length, possibly in several short
//   packets (the IN side is read until the count is in, the deadline passes or
//   a packet comes back empty); bytes of a read that timed out part-way may
//   still be waiting in the chip and would lead the next read;
// - the control request time-out (kControlTimeoutMs), our own choice.

namespace {

constexpr unsigned kControlTimeoutMs = 500;
constexpr int kBridgeInterface = 0;

using Clock = std::chrono::steady_clock;
using SessionPtr = std::shared_ptr<libusb_context>;

CP213xStatus FromLibUsb(int error)
{
    switch (error) {
    case LIBUSB_SUCCESS:
        return CP213X_SUCCESS;
    case LIBUSB_ERROR_TIMEOUT:
        return CP213X_TIMEOUT;
    case LIBUSB_ERROR_ACCESS:
        return CP213X_ACCESS_DENIED;
    case LIBUSB_ERROR_BUSY:
        return CP213X_DEVICE_BUSY;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND:
        return CP213X_DEVICE_NOT_FOUND;
    case LIBUSB_ERROR_INVALID_PARAM:
        return CP213X_INVALID_PARAMETER;
    case LIBUSB_ERROR_NO_MEM:
        return CP213X_SYSTEM_ERROR;
    default:
        return CP213X_USB_ERROR;
    }
}

// One libusb context for the program, made on first use; a failed start is
// tried again by the next call. Open links hold it too.
SessionPtr Session(CP213xStatus& status)
{
    static std::mutex lock;
    static SessionPtr session;
    std::lock_guard guard(lock);
    if (!session) {
        libusb_context* context = nullptr;
        const int result = libusb_init(&context);
        if (result != LIBUSB_SUCCESS) {
            status = FromLibUsb(result);
            return nullptr;
        }
        session.reset(context, libusb_exit);
    }
    status = CP213X_SUCCESS;
    return session;
}

struct SDeviceListFree {
    void operator()(libusb_device** list) const { libusb_free_device_list(list, 1); }
};
using DeviceList = std::unique_ptr<libusb_device*, SDeviceListFree>;

// The attached bridges, in the order libusb lists them; valid while list lives.
CP213xStatus ListBridges(libusb_context* context, DeviceList& list, std::vector<libusb_device*>& bridges)
{
    libusb_device** devices = nullptr;
    const ssize_t count = libusb_get_device_list(context, &devices);
    if (count < 0)
        return FromLibUsb(static_cast<int>(count));
    list.reset(devices);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(devices[i], &descriptor) != LIBUSB_SUCCESS)
            continue;
        if (descriptor.idVendor == kBridgeVendorId && descriptor.idProduct == kBridgeProductId)
            bridges.push_back(devices[i]);
    }
    return CP213X_SUCCESS;
}

struct SEndpoints {
    uint8_t out = 0;
    uint8_t in = 0;
    uint16_t inPacketSize = 0;
};

CP213xStatus FindBulkEndpoints(libusb_device* device, SEndpoints& endpoints)
{
    libusb_config_descriptor* config = nullptr;
    const int result = libusb_get_active_config_descriptor(device, &config);
    if (result != LIBUSB_SUCCESS)
        return FromLibUsb(result);
    bool haveOut = false;
    bool haveIn = false;
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface& interface = config->interface[i];
        if (interface.num_altsetting < 1)
            continue;
        const libusb_interface_descriptor& setting = interface.altsetting[0];
        if (setting.bInterfaceNumber != kBridgeInterface)
            continue;
        for (int e = 0; e < setting.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
            if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK)
                continue;
            const bool in = (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN;
            if (in && !haveIn && (endpoint.wMaxPacketSize & 0x7FF) > 0) {
                endpoints.in = endpoint.bEndpointAddress;
                endpoints.inPacketSize = static_cast<uint16_t>(endpoint.wMaxPacketSize & 0x7FF);
                haveIn = true;
            } else if (!in && !haveOut) {
                endpoints.out = endpoint.bEndpointAddress;
                haveOut = true;
            }
        }
    }
    libusb_free_config_descriptor(config);
    return haveOut && haveIn ? CP213X_SUCCESS : CP213X_USB_ERROR;
}

// Milliseconds left before deadline for libusb, which reads 0 as "no limit":
// 0 stays 0 for a call without a time-out, else at least 1.
bool TimeLeft(uint32_t timeoutMs, Clock::time_point deadline, unsigned& left)
{
    if (timeoutMs == 0) {
        left = 0;
        return true;
    }
    const auto now = Clock::now();
    if (now >= deadline)
        return false;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    left = static_cast<unsigned>(std::max<long long>(1, ms));
    return true;
}

} // namespace

struct CLibUsbBridgeLink::SDevice {
    SessionPtr session;
    libusb_device_handle* handle = nullptr;
    SEndpoints endpoints;
    bool claimed = false;

    ~SDevice()
    {
        if (claimed)
            libusb_release_interface(handle, kBridgeInterface);
        if (handle)
            libusb_close(handle);
    }

    CP213xStatus Send(const SVendorRequest& request)
    {
        std::vector<uint8_t> data = request.data;
        const int result = libusb_control_transfer(handle, request.requestType, request.request,
                                                   request.value, request.index, data.data(),
                                                   static_cast<uint16_t>(data.size()), kControlTimeoutMs);
        if (result < 0)
            return FromLibUsb(result);
        return static_cast<size_t>(result) == data.size() ? CP213X_SUCCESS : CP213X_USB_ERROR;
    }
};

CP213xStatus CLibUsbBridgeLink::CountAttached(uint32_t& count)
{
    CP213xStatus status = CP213X_SUCCESS;
    const SessionPtr session = Session(status);
    if (!session)
        return status;
    DeviceList list;
    std::vector<libusb_device*> bridges;
    status = ListBridges(session.get(), list, bridges);
    if (status == CP213X_SUCCESS)
        count = static_cast<uint32_t>(bridges.size());
    return status;
}

CP213xStatus CLibUsbBridgeLink::OpenAttached(uint32_t index, std::unique_ptr<CUsbBridgeLink>& link)
{
    CP213xStatus status = CP213X_SUCCESS;
    auto device = std::make_unique<SDevice>();
    device->session = Session(status);
    if (!device->session)
        return status;
    DeviceList list;
    std::vector<libusb_device*> bridges;
    status = ListBridges(device->session.get(), list, bridges);
    if (status != CP213X_SUCCESS)
        return status;
    if (index >= bridges.size())
        return CP213X_DEVICE_NOT_FOUND;
    libusb_device* bridge = bridges[index];

    status = FindBulkEndpoints(bridge, device->endpoints);
    if (status != CP213X_SUCCESS)
        return status;
    int result = libusb_open(bridge, &device->handle);
    if (result != LIBUSB_SUCCESS) {
        device->handle = nullptr;
        return FromLibUsb(result);
    }
    // No kernel driver is expected on the bridge; where one is bound it is
    // set aside while we hold the interface and given back after.
    libusb_set_auto_detach_kernel_driver(device->handle, 1);
    result = libusb_claim_interface(device->handle, kBridgeInterface);
    if (result != LIBUSB_SUCCESS)
        return FromLibUsb(result);
    device->claimed = true;

    link.reset(new CLibUsbBridgeLink(std::move(device)));
    return CP213X_SUCCESS;
}

CLibUsbBridgeLink::CLibUsbBridgeLink(std::unique_ptr<SDevice> device) : m_device(std::move(device)) {}

CLibUsbBridgeLink::~CLibUsbBridgeLink() = default;

CP213xStatus CLibUsbBridgeLink::SetSpiControlByte(uint8_t channel, uint8_t controlByte)
{
    return m_device->Send(BuildSpiWordRequest(channel, controlByte));
}

CP213xStatus CLibUsbBridgeLink::SetChipSelect(uint8_t channel, uint8_t mode)
{
    return m_device->Send(BuildChipSelectRequest(channel, mode));
}

CP213xStatus CLibUsbBridgeLink::SetSpiDelay(uint8_t channel, const SSpiDelay& delay)
{
    return m_device->Send(BuildSpiDelayRequest(channel, delay));
}

CP213xStatus CLibUsbBridgeLink::Write(const uint8_t* data, uint32_t length, bool /*releaseBus*/,
                                      uint32_t timeoutMs, uint32_t& bytesWritten)
{
    if (length > static_cast<uint32_t>(INT_MAX) - kBulkHeaderSize)
        return CP213X_INVALID_PARAMETER;
    // Header and data go as one transfer: the chip takes the data that
    // follows the header in the first packet and in the packets after it.
    std::vector<uint8_t> transfer(kBulkHeaderSize + length);
    const auto header = BuildBulkHeader(EBulkCommand::Write, length);
    std::copy(header.begin(), header.end(), transfer.begin());
    std::memcpy(transfer.data() + kBulkHeaderSize, data, length);

    int sent = 0;
    const int result = libusb_bulk_transfer(m_device->handle, m_device->endpoints.out, transfer.data(),
                                            static_cast<int>(transfer.size()), &sent, timeoutMs);
    if (sent > static_cast<int>(kBulkHeaderSize))
        bytesWritten = static_cast<uint32_t>(sent) - static_cast<uint32_t>(kBulkHeaderSize);
    if (result != LIBUSB_SUCCESS)
        return FromLibUsb(result);
    return static_cast<size_t>(sent) == transfer.size() ? CP213X_SUCCESS : CP213X_USB_ERROR;
}

CP213xStatus CLibUsbBridgeLink::Read(uint8_t* buffer, uint32_t length, bool /*releaseBus*/,
                                     uint32_t timeoutMs, uint32_t& bytesRead)
{
    const uint32_t packet = m_device->endpoints.inPacketSize;
    if (length > static_cast<uint32_t>(INT_MAX) - 2 * packet)
        return CP213X_INVALID_PARAMETER;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);

    auto header = BuildBulkHeader(EBulkCommand::Read, length);
    int sent = 0;
    int result = libusb_bulk_transfer(m_device->handle, m_device->endpoints.out, header.data(),
                                      static_cast<int>(header.size()), &sent, timeoutMs);
    if (result != LIBUSB_SUCCESS)
        return FromLibUsb(result);
    if (sent != static_cast<int>(header.size()))
        return CP213X_USB_ERROR;

    // IN transfers are asked in whole packets, so a device that sends more
    // than it was asked for fills this scratch space and never the caller's
    // buffer; a packet is spare room for a short packet mid-way.
    std::vector<uint8_t> scratch((length + packet - 1) / packet * packet + packet);
    uint32_t got = 0;
    unsigned left = 0;
    CP213xStatus status = CP213X_SUCCESS;
    while (got < length) {
        if (!TimeLeft(timeoutMs, deadline, left)) {
            status = CP213X_TIMEOUT;
            break;
        }
        const uint32_t want = (length - got + packet - 1) / packet * packet;
        int received = 0;
        result = libusb_bulk_transfer(m_device->handle, m_device->endpoints.in, scratch.data() + got,
                                      static_cast<int>(want), &received, left);
        if (received > 0)
            got += static_cast<uint32_t>(received);
        if (result != LIBUSB_SUCCESS) {
            status = FromLibUsb(result);
            break;
        }
        if (received == 0) {
            status = CP213X_USB_ERROR;
            break;
        }
    }
    bytesRead = std::min(got, length);
    std::memcpy(buffer, scratch.data(), bytesRead);
    return status;
}
