#include "core/system/SystemFileReader.h"

#include <unordered_map>

#include <boost/format.hpp>

#include "core/codec/XPArchive.h"
#include "core/system/ExceptionLog.h"
#include "core/system/FamilyRegistry.h"
#include "core/system/SystemImage.h"
#include "core/system/SystemModel.h"

CSystemFileReader::EResult CSystemFileReader::Read(CXPArchive& ar, SSystemImage& image, uint32_t& version) const
{
    // Everything is read into the image, which the caller takes only whole:
    // no record need keep what it reads over.
    struct SDiscardedReads {
        CXPArchive& ar;
        bool before;
        ~SDiscardedReads() { ar.SetFailedReadsDiscarded(before); }
    } discarded{ar, ar.FailedReadsDiscarded()};
    ar.SetFailedReadsDiscarded(true);
    try {
        if (!ar.ReadInt(version))
            return EResult::Damaged;
        if (version > SSystemImage::kFileVersion)
            return EResult::TooNew;
        if (!image.properties.Serialize(ar))
            return EResult::Damaged;

        uint32_t count = 0;
        if (!ar.ReadInt(count) || count > SSystemImage::kMaxDevices)
            return EResult::Damaged;
        // The racks name their devices by id: found here without a walk.
        std::unordered_map<int32_t, CDevice*> byId;
        byId.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            SDeviceIdentity identity;
            if (!ar.ReadInt(identity.modelCode) || !ar.ReadInt(identity.deviceId))
                return EResult::Damaged;
            // Numbered and named as the factory would, but in the file's own
            // system: the current one is not touched until the end.
            if (identity.deviceId == 0)
                identity.deviceId = image.properties.TakeNextId();
            // Every change finds its device by the id: the core's own id, or
            // one already taken, would send this device's changes elsewhere.
            if (identity.deviceId == kCoreDeviceId || byId.count(identity.deviceId) != 0)
                return EResult::Damaged;
            identity.name = (boost::format("Device %d") % (image.devices.size() + 1)).str();
            identity.forLoading = true;
            std::unique_ptr<CDevice> device = m_registry.CreateDevice(m_owner, identity);
            if (!device)
                return EResult::Damaged;
            bool whole = false;
            {
                CDevice::CScopedLock lock(*device);
                whole = device->Serialize(ar);
            }
            // A device built as one model must not claim to be another.
            if (!whole || device->GetModelCode() != identity.modelCode)
                return EResult::Damaged;
            byId.emplace(identity.deviceId, device.get());
            image.devices.push_back(std::move(device));
        }

        // Each count is only as good as the records after it: a damaged one
        // ends at the first record the stream cannot hold.
        if (version >= SSystemImage::kLinkGroupsSince) {
            if (!ar.ReadInt(count))
                return EResult::Damaged;
            for (uint32_t i = 0; i < count; ++i) {
                auto group = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
                if (!group->Serialize(ar))
                    return EResult::Damaged;
                // A member that is no device of the file would pass changes
                // on to the core's commands or to nothing; the linking
                // manager never makes one, nor a repeat.
                group->KeepDistinctMembersOf([&byId](int32_t id) { return byId.count(id) != 0; });
                image.linkGroups.push_back(std::move(group));
            }
        }
        if (version >= SSystemImage::kRacksSince) {
            if (!ar.ReadInt(count))
                return EResult::Damaged;
            const CRack::DeviceLookup find = [&byId](int32_t id) {
                const auto it = byId.find(id);
                return it == byId.end() ? nullptr : it->second;
            };
            for (uint32_t i = 0; i < count; ++i) {
                auto rack = std::make_unique<CRack>(&m_owner);
                if (!rack->Serialize(ar, find))
                    return EResult::Damaged;
                image.racks.push_back(std::move(rack));
            }
        }
        // Files before racks, and an empty rack list, keep every device in
        // the first rack the system always has.
        if (image.racks.empty()) {
            auto rack = std::make_unique<CRack>(&m_owner);
            rack->SetName(CSystemModel::kFirstRackName);
            for (const auto& device : image.devices)
                rack->AddDevice(device.get());
            image.racks.push_back(std::move(rack));
        }
        if (version >= SSystemImage::kSnapshotsSince) {
            if (!ar.ReadInt(count))
                return EResult::Damaged;
            for (uint32_t i = 0; i < count; ++i) {
                auto snapshot = std::make_unique<CSnapshot>();
                if (!snapshot->Serialize(ar))
                    return EResult::Damaged;
                image.snapshots.push_back(std::move(snapshot));
            }
        }
        return ar.IsGood() ? EResult::Read : EResult::Damaged;
    } catch (...) {
        LogCaughtException("CSystemFileReader::Read");
        return EResult::Damaged;
    }
}
