// The system file: written as version 4, read in versions 0 to 4. A file is
// read whole into a system of its own, and only one read without fault takes
// the place of the current system; saving goes through a temporary file, so
// neither a bad file nor a failed save costs the user what they had.
#include "core/system/Core.h"
#include "core/system/ExceptionLog.h"

#include <filesystem>
#include <system_error>

#include <boost/format.hpp>

#include "core/system/MainWindowMessages.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/WholeFile.h"
#include "core/codec/XPArchive.h"

namespace {

constexpr uint32_t kFileVersion = 4;
// The first file versions that hold link groups, racks and snapshots.
constexpr uint32_t kLinkGroupsSince = 2;
constexpr uint32_t kRacksSince = 3;
constexpr uint32_t kSnapshotsSince = 4;
// Far beyond any installation: a larger count is damage, refused before a
// damaged count builds devices by the million.
constexpr uint32_t kMaxDevices = 10000;
// The file is read into memory whole before any of it is trusted.
constexpr std::size_t kMaxFileSize = 512u * 1024u * 1024u;

const char* const kDamagedMessage = "Error opening file, aborting";

std::string SaveFailureText(const CString& path, int error)
{
    const std::string reason =
        error != 0 ? std::generic_category().message(error) : std::string("the system could not be written");
    return (boost::format("Error saving file %s - %s") % StringFromCString(path) % reason).str();
}

} // namespace

struct CCore::SSystemImage {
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

bool CCore::Serialize(CXPArchive& ar)
{
    if (ar.IsStoring()) {
        if (!WriteSystem(ar))
            return false;
        m_modified = false;
        return true;
    }
    SSystemImage image;
    uint32_t version = 0;
    switch (ReadSystem(ar, image, version)) {
    case EReadResult::Read:
        TakeSystem(image);
        return true;
    case EReadResult::TooNew:
        ShowMessageBox(
            (boost::format("Cannot open file (probably created in a more recent version) - ulVersion = %d") % version)
                .str(),
            false);
        return false;
    case EReadResult::Damaged:
        break;
    }
    ShowMessageBox(kDamagedMessage, false);
    return false;
}

bool CCore::WriteSystem(CXPArchive& ar)
{
    try {
        CFileProperties properties;
        {
            CDeviceListLock lock(*this);
            properties = m_fileProperties;
        }
        ar.WriteInt(kFileVersion);
        bool good = properties.Serialize(ar);
        ar.WriteInt(static_cast<uint32_t>(m_devices.size()));
        for (const auto& device : m_devices) {
            ar.WriteInt(device->GetModelCode());
            ar.WriteInt(device->GetId());
            good = device->Serialize(ar) && good;
        }
        ar.WriteInt(static_cast<uint32_t>(m_linkGroups.size()));
        for (const auto& group : m_linkGroups)
            good = group->Serialize(ar) && good;
        ar.WriteInt(static_cast<uint32_t>(m_racks.size()));
        for (const auto& rack : m_racks)
            good = rack->Serialize(ar) && good;
        ar.WriteInt(static_cast<uint32_t>(m_snapshots.size()));
        for (const auto& snapshot : m_snapshots)
            good = snapshot->Serialize(ar) && good;
        return good && ar.IsGood();
    } catch (...) {
        LogCaughtException("CCore::WriteSystem", this);
        return false;
    }
}

CCore::EReadResult CCore::ReadSystem(CXPArchive& ar, SSystemImage& image, uint32_t& version)
{
    try {
        if (!ar.ReadInt(version))
            return EReadResult::Damaged;
        if (version > kFileVersion)
            return EReadResult::TooNew;
        if (!image.properties.Serialize(ar))
            return EReadResult::Damaged;

        uint32_t count = 0;
        if (!ar.ReadInt(count) || count > kMaxDevices)
            return EReadResult::Damaged;
        for (uint32_t i = 0; i < count; ++i) {
            SDeviceIdentity identity;
            if (!ar.ReadInt(identity.modelCode) || !ar.ReadInt(identity.deviceId))
                return EReadResult::Damaged;
            // As the factory names and numbers a device, but counted in the
            // file's system: the current one is not touched until the end.
            if (identity.deviceId == 0)
                identity.deviceId = image.properties.TakeNextId();
            // Every change finds its device by the id: the core's own id, or
            // one that another device already has, would send this device's
            // changes somewhere else.
            if (identity.deviceId == kCoreDeviceId || image.FindDevice(identity.deviceId))
                return EReadResult::Damaged;
            identity.name = (boost::format("Device %d") % (image.devices.size() + 1)).str();
            std::unique_ptr<CDevice> device = m_registry.CreateDevice(*this, identity);
            // The record names the model again; a device built as one model
            // must not claim to be another.
            if (!device || !device->Serialize(ar) || device->GetModelCode() != identity.modelCode)
                return EReadResult::Damaged;
            image.devices.push_back(std::move(device));
        }

        // Each count below is only as good as the records that follow it: a
        // damaged one ends at the first record the stream cannot hold.
        if (version >= kLinkGroupsSince) {
            if (!ar.ReadInt(count))
                return EReadResult::Damaged;
            for (uint32_t i = 0; i < count; ++i) {
                auto group = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
                if (!group->Serialize(ar))
                    return EReadResult::Damaged;
                image.linkGroups.push_back(std::move(group));
            }
        }
        if (version >= kRacksSince) {
            if (!ar.ReadInt(count))
                return EReadResult::Damaged;
            const CRack::DeviceLookup find = [&image](int32_t id) { return image.FindDevice(id); };
            for (uint32_t i = 0; i < count; ++i) {
                auto rack = std::make_unique<CRack>(this);
                if (!rack->Serialize(ar, find))
                    return EReadResult::Damaged;
                image.racks.push_back(std::move(rack));
            }
        }
        // Files before racks, and a file whose rack list is empty, keep their
        // devices in one rack: the system always has a first rack.
        if (image.racks.empty()) {
            auto rack = std::make_unique<CRack>(this);
            rack->SetName("Main Rack");
            for (const auto& device : image.devices)
                rack->AddDevice(device.get());
            image.racks.push_back(std::move(rack));
        }
        if (version >= kSnapshotsSince) {
            if (!ar.ReadInt(count))
                return EReadResult::Damaged;
            for (uint32_t i = 0; i < count; ++i) {
                auto snapshot = std::make_unique<CSnapshot>();
                if (!snapshot->Serialize(ar))
                    return EReadResult::Damaged;
                image.snapshots.push_back(std::move(snapshot));
            }
        }
        return ar.IsGood() ? EReadResult::Read : EReadResult::Damaged;
    } catch (...) {
        LogCaughtException("CCore::ReadSystem", this);
        return EReadResult::Damaged;
    }
}

void CCore::TakeSystem(SSystemImage& image)
{
    NewSystem(false);
    SetFileProperties(image.properties);
    {
        CDeviceListLock lock(*this);
        m_devices = std::move(image.devices);
    }
    m_linkGroups = std::move(image.linkGroups);
    m_racks = std::move(image.racks);
    m_snapshots = std::move(image.snapshots);
    m_modified = false;
    // The new system's lists, not those of the empty one in between.
    RefreshLinkingPanelIfCurrent();
}

bool CCore::OpenSystemFile(const CString& path)
{
    if (path.empty())
        return false;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(StringFromCString(path)), error))
        return false;

    bool result = false;
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(path, kMaxFileSize, bytes)) {
        CXPArchive ar(bytes.data(), bytes.size());
        result = Serialize(ar);
    } else {
        ShowMessageBox(kDamagedMessage, false);
    }

    if (result) {
        m_path = path;
        // A wall panel's entries that name another device by its MAC take
        // that device's model code.
        for (const auto& device : m_devices) {
            for (const auto& other : m_devices) {
                if (other != device)
                    device->SetRemoteItemDeviceModel(other->GetId(), other->GetMac(), other->GetModelCode());
            }
        }
        // Files opened during start-up (the command line, the last file) are
        // already where the list would put them.
        if (m_startupComplete) {
            if (CMainWindowInterface* window = MainWindow())
                window->AddRecentFile(path);
        }
    }
    PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
    PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
    PostMainMessage(UWM_REDRAW_PANEL, 0, 0);
    PostMainMessage(UWM_DEVICE_TILE_CHANGED, 0, 0);
    return result;
}

bool CCore::SaveSystemFile(const CString& path)
{
    if (path.empty())
        return false;
    CXPArchive ar;
    int error = 0;
    bool saved = WriteSystem(ar);
    if (saved) {
        const auto length = static_cast<uint32_t>(ar.GetPosition());
        const std::unique_ptr<uint8_t[]> bytes = ar.GetBytes(length, 0);
        saved = bytes && ReplaceFileContents(path, bytes.get(), length, &error);
    }
    if (!saved) {
        ShowMessageBox(SaveFailureText(path, error), false);
        return false;
    }
    m_path = path;
    m_modified = false;
    if (CMainWindowInterface* window = MainWindow())
        window->AddRecentFile(path);
    return true;
}
