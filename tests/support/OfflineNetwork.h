#pragma once
// Keeps going online away from every network while it lives: no interface to
// bind a broadcast socket to and no USB bridge attached. Tests and benches
// that run in the machine's own network namespace hold one, so that going
// online there opens no socket and broadcasts nothing.
#include <memory>

#include "core/transport/LocalAdapters.h"

class CUsbBridgeBackend;

class COfflineNetwork
{
public:
    COfflineNetwork();
    ~COfflineNetwork();
    COfflineNetwork(const COfflineNetwork&) = delete;
    COfflineNetwork& operator=(const COfflineNetwork&) = delete;

private:
    NetworkInterfaceReader m_previousReader;
    std::shared_ptr<CUsbBridgeBackend> m_previousBackend;
};
