/*
 * Implements the bridge calls on top of a backend that counts and opens devices. Opening puts a
 * link into the registry under a new handle; the set and transfer calls find it by that handle and
 * run on it through WithLink, and closing takes it out. The registry's lock covers only the table
 * and is never held while a handle's own lock is taken, so a slow transfer on one bridge does not
 * hold up look-ups for another.
 */
#include "platform/UsbBridge.h"

#include "platform/ExecutablePath.h"
#include "platform/LibUsbBridgeBackend.h"
#include "platform/ProgramModules.h"
#include "platform/UsbBridgeBackend.h"
#include "platform/UsbBridgeLink.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

// An open handle. Its lock serialises the calls on it, so that two threads
// never interleave the chip's commands; closing takes it too, and so waits
// for a transfer in progress before the link is released.
struct SOpenBridge {
    std::mutex lock;
    std::unique_ptr<CUsbBridgeLink> link; // null once closed
};

struct SBridgeRegistry {
    std::mutex lock;
    std::map<CP213xHandle, std::shared_ptr<SOpenBridge>> open;
    CP213xHandle lastHandle = 0;
};

SBridgeRegistry& Registry()
{
    static SBridgeRegistry registry;
    return registry;
}

// Where libusb cannot be had, as if the USB stack failed: no bridge is
// found and nothing opens.
class CNoLibUsbBackend final : public CUsbBridgeBackend
{
public:
    CP213xStatus CountBridges(uint32_t&) override { return CP213X_USB_ERROR; }
    CP213xStatus OpenBridge(uint32_t, std::unique_ptr<CUsbBridgeLink>&) override { return CP213X_USB_ERROR; }
};

CUsbBridgeBackend& LibUsbBackend()
{
    static std::once_flag loaded;
    static CUsbBridgeBackend* libusb = nullptr;
    // Runs once for all threads, so a module that could not be loaded is not looked for again
    // while the program runs.
    std::call_once(loaded, [] {
        // Why is not told: without the module no bridge is found, as when
        // libusb cannot start.
        std::string error;
        const auto backend = reinterpret_cast<LibUsbBridgeBackendFunction>(platform::OpenProgramModule(
            platform::UsbBridgeModulePaths(platform::GetExecutableFolder()), kLibUsbBridgeBackendName,
            "the USB bridge module", error));
        libusb = backend ? backend() : nullptr;
    });
    static CNoLibUsbBackend none;
    return libusb ? *libusb : none;
}

// A caller's own backend is used without loading the libusb module.
CUsbBridgeBackend& BackendOrLibUsb(CUsbBridgeBackend* backend)
{
    return backend ? *backend : LibUsbBackend();
}

// Returns a share of the bridge, not a reference, so that it outlives its removal from the map by
// a Close on another thread.
std::shared_ptr<SOpenBridge> FindOpen(CP213xHandle handle)
{
    SBridgeRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    const auto it = registry.open.find(handle);
    return it == registry.open.end() ? nullptr : it->second;
}

// Backends may throw (allocation, a test double); no exception leaves a call.
template <typename Body>
CP213xStatus Guarded(Body&& body)
{
    try {
        return body();
    } catch (...) {
        return CP213X_SYSTEM_ERROR;
    }
}

// Runs body on the link of an open handle, holding that handle's lock.
template <typename Body>
CP213xStatus WithLink(CP213xHandle handle, Body&& body)
{
    return Guarded([&]() -> CP213xStatus {
        // Declared before the guard, so that the bridge and its mutex still exist when the guard
        // unlocks, even if Close has dropped the registry's share.
        const std::shared_ptr<SOpenBridge> bridge = FindOpen(handle);
        if (!bridge)
            return CP213X_INVALID_HANDLE;
        std::lock_guard guard(bridge->lock);
        // Close may have emptied the link between the look-up and the lock; the call then answers
        // as for a handle that was never opened.
        if (!bridge->link)
            return CP213X_INVALID_HANDLE;
        return body(*bridge->link);
    });
}

bool IsChannel(uint8_t channel)
{
    return channel < kBridgeChannelCount;
}

} // namespace

std::vector<std::string> platform::UsbBridgeModulePaths(const std::string& executableFolder)
{
    return ProgramModulePaths(executableFolder, QV_USB_BRIDGE_MODULE_FROM_BINDIR, QV_USB_BRIDGE_MODULE_BUILD_PATH);
}

CP213xStatus CP213x_GetNumDevices(uint32_t* numDevices, CUsbBridgeBackend* backend)
{
    if (!numDevices)
        return CP213X_INVALID_PARAMETER;
    *numDevices = 0;
    // The caller's number is already 0 and is written again only on success, so a backend that
    // fails or throws leaves 0.
    return Guarded([&] {
        uint32_t count = 0;
        const CP213xStatus status = BackendOrLibUsb(backend).CountBridges(count);
        if (status == CP213X_SUCCESS)
            *numDevices = count;
        return status;
    });
}

CP213xStatus CP213x_OpenByIndex(uint32_t index, CP213xHandle* handle, CUsbBridgeBackend* backend)
{
    if (!handle)
        return CP213X_INVALID_PARAMETER;
    *handle = 0;
    return Guarded([&] {
        auto bridge = std::make_shared<SOpenBridge>();
        // The device is opened before the registry's lock is taken, so a slow open does not hold
        // up calls on other handles.
        const CP213xStatus status = BackendOrLibUsb(backend).OpenBridge(index, bridge->link);
        if (status != CP213X_SUCCESS)
            return status;
        if (!bridge->link)
            return CP213X_SYSTEM_ERROR;
        SBridgeRegistry& registry = Registry();
        std::lock_guard guard(registry.lock);
        // Handles count up and skip 0 and any still open, so a closed handle
        // is never mistaken for a later bridge.
        CP213xHandle next = registry.lastHandle;
        // After 1, 2 and 3 the next handle is 4, even if 2 was closed. When the count comes round
        // to 0, that is passed over and 1 is tried, then 2 if 1 is still open.
        do {
            ++next;
        } while (next == 0 || registry.open.contains(next));
        registry.open.emplace(next, std::move(bridge));
        registry.lastHandle = next;
        *handle = next;
        return CP213X_SUCCESS;
    });
}

CP213xStatus CP213x_Close(CP213xHandle handle)
{
    return Guarded([&] {
        // The bridge leaves the map first, so new calls and a second Close get an invalid handle
        // at once. Only then is the handle's own lock awaited, with the registry free for others.
        std::shared_ptr<SOpenBridge> bridge;
        {
            SBridgeRegistry& registry = Registry();
            std::lock_guard guard(registry.lock);
            const auto it = registry.open.find(handle);
            if (it == registry.open.end())
                return CP213X_INVALID_HANDLE;
            bridge = std::move(it->second);
            registry.open.erase(it);
        }
        std::unique_ptr<CUsbBridgeLink> link;
        {
            std::lock_guard guard(bridge->lock);
            link = std::move(bridge->link);
        }
        // The link is released with no lock held, so calls still waiting on this handle fail at
        // once and need not sit through it.
        link.reset();
        return CP213X_SUCCESS;
    });
}

CP213xStatus CP213x_SetSpiControlByte(CP213xHandle handle, uint8_t channel, uint8_t controlByte)
{
    return WithLink(handle, [&](CUsbBridgeLink& link) {
        return IsChannel(channel) ? link.SetSpiControlByte(channel, controlByte)
                                  : CP213X_INVALID_PARAMETER;
    });
}

CP213xStatus CP213x_SetChipSelect(CP213xHandle handle, uint8_t channel, uint8_t mode)
{
    return WithLink(handle, [&](CUsbBridgeLink& link) {
        return IsChannel(channel) && mode <= kBridgeChipSelectModeLimit
                   ? link.SetChipSelect(channel, mode)
                   : CP213X_INVALID_PARAMETER;
    });
}

CP213xStatus CP213x_SetSpiDelay(CP213xHandle handle, uint8_t channel, uint8_t delayMode,
                                uint16_t interByteDelay, uint16_t postAssertDelay,
                                uint16_t preDeassertDelay)
{
    return WithLink(handle, [&](CUsbBridgeLink& link) {
        // A bit outside the mask refuses the whole call rather than being dropped, and no delay is
        // then passed on.
        if (!IsChannel(channel) || (delayMode & ~kBridgeDelayModeMask) != 0)
            return CP213X_INVALID_PARAMETER;
        return link.SetSpiDelay(channel, {delayMode, interByteDelay, postAssertDelay, preDeassertDelay});
    });
}

CP213xStatus CP213x_TransferWrite(CP213xHandle handle, const uint8_t* data, uint32_t length,
                                  bool releaseBusAfterTransfer, uint32_t timeoutMs,
                                  uint32_t* bytesWritten)
{
    if (!bytesWritten)
        return CP213X_INVALID_PARAMETER;
    *bytesWritten = 0;
    return WithLink(handle, [&](CUsbBridgeLink& link) {
        // Zero bytes succeed on an open handle without reaching the link, and data may then be
        // null.
        if (length == 0)
            return CP213X_SUCCESS;
        if (!data)
            return CP213X_INVALID_PARAMETER;
        uint32_t written = 0;
        // The count goes out whatever the status: a write of 64 bytes whose link reports 40 and an
        // error gives the caller both. A count above length is cut to length, and an exception
        // leaves 0.
        const CP213xStatus status = link.Write(data, length, releaseBusAfterTransfer, timeoutMs, written);
        *bytesWritten = std::min(written, length);
        return status;
    });
}

CP213xStatus CP213x_TransferReadSync(CP213xHandle handle, uint8_t* buffer, uint32_t length,
                                     bool releaseBusAfterTransfer, uint32_t timeoutMs,
                                     uint32_t* bytesRead)
{
    if (!bytesRead)
        return CP213X_INVALID_PARAMETER;
    *bytesRead = 0;
    return WithLink(handle, [&](CUsbBridgeLink& link) {
        if (length == 0)
            return CP213X_SUCCESS;
        if (!buffer)
            return CP213X_INVALID_PARAMETER;
        uint32_t read = 0;
        // As in writing, the count is kept beside an error, so a caller can tell how much of the
        // buffer was reported as filled; 10 bytes asked and 12 reported give 10.
        const CP213xStatus status = link.Read(buffer, length, releaseBusAfterTransfer, timeoutMs, read);
        *bytesRead = std::min(read, length);
        return status;
    });
}
