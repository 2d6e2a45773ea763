/*
 * Forwards counting and opening to CLibUsbBridgeLink and exports the module's entry point.
 */
#include "platform/LibUsbBridgeBackend.h"

#include "platform/LibUsbBridgeLink.h"

CP213xStatus CLibUsbBridgeBackend::CountBridges(uint32_t& count)
{
    return CLibUsbBridgeLink::CountAttached(count);
}

CP213xStatus CLibUsbBridgeBackend::OpenBridge(uint32_t index, std::unique_ptr<CUsbBridgeLink>& link)
{
    return CLibUsbBridgeLink::OpenAttached(index, link);
}

// C linkage and default visibility keep the plain name findable at run time.
extern "C" __attribute__((visibility("default"))) CUsbBridgeBackend* QvLibUsbBridgeBackend()
{
    static CLibUsbBridgeBackend backend;
    return &backend;
}
