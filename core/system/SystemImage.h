#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/codec/FileProperties.h"
#include "core/system/Device.h"
#include "core/system/LinkGroup.h"
#include "core/system/Rack.h"
#include "core/system/Snapshot.h"

// A system as a file holds it: read whole into one of these before anything
// replaces the system the user has.
struct SSystemImage {
    static constexpr uint32_t kFileVersion = 4;
    // The first file versions that hold link groups, racks and snapshots.
    static constexpr uint32_t kLinkGroupsSince = 2;
    static constexpr uint32_t kRacksSince = 3;
    static constexpr uint32_t kSnapshotsSince = 4;
    // Far beyond any installation: a damaged count must not build devices by
    // the million. The writer keeps to it as well.
    static constexpr uint32_t kMaxDevices = 10000;

    CFileProperties properties;
    std::vector<std::unique_ptr<CDevice>> devices;
    std::vector<std::unique_ptr<CLinkGroup>> linkGroups;
    std::vector<std::unique_ptr<CRack>> racks;
    std::vector<std::unique_ptr<CSnapshot>> snapshots;

    CDevice* FindDevice(int32_t id) const
    {
        for (const auto& device : devices)
            if (device->GetId() == id)
                return device.get();
        return nullptr;
    }
};
