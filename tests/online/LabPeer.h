#pragma once
// A simulated device started inside a peer of the lab, on the peer's
// address.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "tests/netns/NetnsLab.h"
#include "tests/peer/SimulatedDevice.h"

// Throws with the reason when it cannot start.
template <class T, class... Args>
std::unique_ptr<T> StartSimulatedInPeer(CNetnsLab& lab, int peer, SSimulatedDeviceConfig config, Args&&... args)
{
    config.address = lab.PeerAddress(peer);
    std::unique_ptr<T> device;
    lab.RunInPeer(peer, [&] {
        device = std::make_unique<T>(config, std::forward<Args>(args)...);
        std::string error;
        if (!device->Start(&error))
            throw std::runtime_error(error);
    });
    return device;
}
