#pragma once
// What the core asks of the world outside the process, handed to it when it
// is made, so that a test points each at a fake of its own instead of
// changing a setting for the whole process.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "core/codec/LocalClock.h"
#include "core/system/TransportTimings.h"
#include "platform/CString.h"
#include "platform/NetworkInterfaces.h"

class CCore;
class CCoreNetworkInterface;
class CUsbBridgeBackend;

struct CCoreEnvironment {
    // Where "Quorvale" is made; empty: $XDG_DATA_HOME, else ~/.local/share.
    CString dataFolderBase;
    // Empty: "Firmware" beside the executable.
    CString firmwareFolder;
    // The adapters going online may bind to; null: the machine's.
    std::function<std::vector<CNetworkInterface>()> interfaceReader;
    // Null: the real bridge over libusb.
    std::shared_ptr<CUsbBridgeBackend> usbBridge;
    // Stamps the log and the wrong-PIN table.
    LocalClock clock = LocalNow;
    // The log and the window placement go to disk on a thread of their own,
    // so that the user-interface thread never waits for one; false: each is
    // on disk before the call that writes it returns.
    bool writesAside = false;
    CTransportTimings timings;
    // The largest system file written or opened. The reader holds a file in
    // memory whole, and a hostile one must not cost more; the writer refuses
    // a larger system, so whatever is saved opens again.
    std::size_t systemFileLimit = 512u * 1024u * 1024u;
    // Makes the core's network (core/transport's AddTransport sets it); null:
    // a core without one, whose going online connects nothing.
    std::function<std::unique_ptr<CCoreNetworkInterface>(CCore&)> createNetwork;
};
