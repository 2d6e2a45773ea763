#include "tests/support/OfflineNetwork.h"

#include "platform/UsbBridge.h"
#include "platform/UsbBridgeBackend.h"

namespace {

class CNoBridges final : public CUsbBridgeBackend
{
public:
    CP213xStatus CountBridges(uint32_t& count) override
    {
        count = 0;
        return CP213X_SUCCESS;
    }
    CP213xStatus OpenBridge(uint32_t, std::unique_ptr<CUsbBridgeLink>&) override { return CP213X_DEVICE_NOT_FOUND; }
};

} // namespace

COfflineNetwork::COfflineNetwork()
    : m_previousReader(SetNetworkInterfaceReader([] { return std::vector<CNetworkInterface>(); })),
      m_previousBackend(SetUsbBridgeBackend(std::make_shared<CNoBridges>()))
{
}

COfflineNetwork::~COfflineNetwork()
{
    SetUsbBridgeBackend(m_previousBackend);
    SetNetworkInterfaceReader(m_previousReader);
}
