#pragma once
#include <string>

#include "core/codec/Message.h"
#include "platform/UsbBridgeTypes.h"

// A device's information reply as discovery received it on the I/O thread,
// posted to the main window (UWM_DISCOVERY_REPLY) so that the user-interface
// thread binds it to the system (CCore::BindDiscoveryReply).
struct CDiscoveryReply {
    CMessage reply;
    std::string ipText;         // the sender's dotted address; empty from the bridge
    CP213xHandle usbHandle = 0; // the bridge it came over; 0 from the network
};
