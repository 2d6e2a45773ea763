/*
 * Hashes the seed and process id into a starting point, tries one 127.a.b.c address per attempt
 * and returns the first device that starts. After the last attempt the caller gets null and the
 * latest failure's reason.
 */
#include "tests/peer/LoopbackDevice.h"

#include <unistd.h>

#include <functional>

namespace {

constexpr unsigned kAttempts = 32;

// 127.a.b.c with a from 1: 127.0.0.x stays for everything else.
std::string LoopbackAddress(std::size_t hash)
{
    // Gives a 1 to 254, b 0 to 255 and c 2 to 253. A hash of 0x10203 (66051) makes 127.12.2.3.
    const unsigned a = 1 + static_cast<unsigned>(hash % 254);
    const unsigned b = static_cast<unsigned>((hash >> 8) % 256);
    const unsigned c = 2 + static_cast<unsigned>((hash >> 16) % 252);
    return "127." + std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c);
}

} // namespace

std::unique_ptr<CSimulatedDevice> StartLoopbackDevice(SSimulatedDeviceConfig config, const std::string& seed,
                                                      unsigned slot, std::string* error)
{
    std::string reason;
    const std::size_t base = std::hash<std::string>{}(seed + "/" + std::to_string(getpid()));
    for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
        // Slots of one seed stay apart; another attempt moves far away.
        const std::size_t hash = base + slot * 0x10000u + attempt * 0x9E3779B9u;
        config.address = LoopbackAddress(hash);
        config.devicePort = 7077;
        config.discoveryPort = 0;
        // A fresh device for each attempt, since the address goes in through the constructor.
        auto device = std::make_unique<CSimulatedDevice>(config);
        if (device->Start(&reason))
            return device;
    }
    if (error)
        *error = "no free loopback address at port 7077: " + reason;
    return nullptr;
}
