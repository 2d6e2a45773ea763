#include "core/system/SystemModel.h"

#include <algorithm>

#include "core/system/SystemImage.h"

namespace {

template <class T>
T* At(const std::vector<std::unique_ptr<T>>& list, int position)
{
    if (position < 0 || static_cast<size_t>(position) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(position)].get();
}

template <class T>
void EraseAt(std::vector<std::unique_ptr<T>>& list, int position)
{
    if (position >= 0 && static_cast<size_t>(position) < list.size())
        list.erase(list.begin() + position);
}

void DisconnectAndDelete(std::vector<std::unique_ptr<CDevice>>& devices)
{
    for (auto& device : devices) {
        device->DisconnectIfNeeded();
        device.reset();
    }
}

} // namespace

CSystemModel::~CSystemModel()
{
    ClearFoundDevices();
    std::vector<std::unique_ptr<CDevice>> devices = Clear();
    DisconnectAndDelete(devices);
}

// --- Devices -------------------------------------------------------------------

void CSystemModel::AppendDevice(std::unique_ptr<CDevice> device)
{
    if (!device)
        return;
    CDeviceListLock lock(*this);
    m_devices.push_back(std::move(device));
}

std::unique_ptr<CDevice> CSystemModel::TakeDevice(const CDevice* device)
{
    CDeviceListLock lock(*this);
    const auto it = std::find_if(m_devices.begin(), m_devices.end(),
                                 [&](const std::unique_ptr<CDevice>& d) { return d.get() == device; });
    if (it == m_devices.end())
        return nullptr;
    std::unique_ptr<CDevice> taken = std::move(*it);
    m_devices.erase(it);
    return taken;
}

CDevice* CSystemModel::FindDeviceById(int32_t id) const
{
    for (const auto& device : m_devices)
        if (device->GetId() == id)
            return device.get();
    return nullptr;
}

CDevice* CSystemModel::FindDeviceByMac(const CMacAddress& mac) const
{
    for (const auto& device : m_devices)
        if (device->GetMac() == mac)
            return device.get();
    return nullptr;
}

bool CSystemModel::IsKnownDevice(const CDevice& device) const
{
    const CMacAddress mac = device.GetMac();
    if (mac.IsZero())
        return false;
    CDeviceListLock lock(*this);
    return std::any_of(m_devices.begin(), m_devices.end(), [&](const std::unique_ptr<CDevice>& d) {
        return d->GetModelCode() == device.GetModelCode() && d->GetMac() == mac;
    });
}

void CSystemModel::GetPlaceholders(int32_t modelCode, std::vector<CDevice*>& placeholders) const
{
    CDeviceListLock lock(*this);
    for (const auto& device : m_devices) {
        if (device->GetModelCode() == modelCode && device->GetMac().IsZero())
            placeholders.push_back(device.get());
    }
}

CFileProperties CSystemModel::CopyFileProperties() const
{
    CDeviceListLock lock(*this);
    return m_fileProperties;
}

void CSystemModel::SetFileProperties(const CFileProperties& properties)
{
    CDeviceListLock lock(*this);
    m_fileProperties = properties;
}

int32_t CSystemModel::TakeNextId()
{
    CDeviceListLock lock(*this);
    // A new device that shared an id would have its changes sent to the other.
    int32_t id = m_fileProperties.TakeNextId();
    while (FindDeviceById(id))
        id = m_fileProperties.TakeNextId();
    return id;
}

// --- Racks, link groups, snapshots -----------------------------------------------

void CSystemModel::AppendRack(std::unique_ptr<CRack> rack)
{
    if (rack)
        m_racks.push_back(std::move(rack));
}

void CSystemModel::DeleteRack(int position)
{
    EraseAt(m_racks, position);
}

CRack& CSystemModel::EnsureFirstRack(CCore* rackOwner)
{
    if (m_racks.empty()) {
        auto rack = std::make_unique<CRack>(rackOwner);
        rack->SetName(kFirstRackName);
        m_racks.push_back(std::move(rack));
    }
    return *m_racks.front();
}

void CSystemModel::RemoveDeviceFromRacks(CDevice* device)
{
    for (const auto& rack : m_racks)
        rack->RemoveDevice(device);
}

void CSystemModel::AppendLinkGroup(std::unique_ptr<CLinkGroup> group)
{
    if (group)
        m_linkGroups.push_back(std::move(group));
}

void CSystemModel::DeleteLinkGroup(int position)
{
    EraseAt(m_linkGroups, position);
}

CLinkGroup* CSystemModel::GetLinkGroup(int position) const
{
    return At(m_linkGroups, position);
}

void CSystemModel::RemoveDeviceFromLinkGroups(int32_t deviceId)
{
    for (const auto& group : m_linkGroups) {
        for (int i = group->GetMemberCount() - 1; i >= 0; --i) {
            if (group->GetMember(i).deviceId == deviceId)
                group->RemoveMember(i);
        }
    }
}

bool CSystemModel::IsDeviceLinked(int32_t deviceId) const
{
    for (const auto& group : m_linkGroups) {
        for (int i = 0; i < group->GetMemberCount(); ++i) {
            if (group->GetMember(i).deviceId == deviceId)
                return true;
        }
    }
    return false;
}

bool CSystemModel::IsChannelLinked(int32_t deviceId, int32_t channel) const
{
    for (const auto& group : m_linkGroups) {
        const int32_t type = group->GetType();
        if (type != CLinkGroup::kDeviceGroup && type != CLinkGroup::kChannelGroup)
            continue;
        for (int i = 0; i < group->GetMemberCount(); ++i) {
            const CParameterAddress member = group->GetMember(i);
            if (member.deviceId == deviceId && (type == CLinkGroup::kDeviceGroup || member.channel == channel))
                return true;
        }
    }
    return false;
}

void CSystemModel::AppendSnapshot(std::unique_ptr<CSnapshot> snapshot)
{
    if (snapshot)
        m_snapshots.push_back(std::move(snapshot));
}

CSnapshot* CSystemModel::GetSnapshot(int position) const
{
    return At(m_snapshots, position);
}

bool CSystemModel::DeleteSnapshot(int position)
{
    if (!GetSnapshot(position))
        return false;
    EraseAt(m_snapshots, position);
    return true;
}

// --- The whole system -------------------------------------------------------------

std::vector<std::unique_ptr<CDevice>> CSystemModel::Clear()
{
    m_remoteFile.Clear();
    std::vector<std::unique_ptr<CDevice>> devices;
    {
        CDeviceListLock lock(*this);
        devices.swap(m_devices);
    }
    m_linkGroups.clear();
    m_snapshots.clear();
    m_racks.clear();
    m_path.clear();
    m_modified = false;
    return devices;
}

void CSystemModel::TakeImage(SSystemImage& image)
{
    {
        CDeviceListLock lock(*this);
        m_fileProperties = image.properties;
        m_devices = std::move(image.devices);
    }
    m_linkGroups = std::move(image.linkGroups);
    m_racks = std::move(image.racks);
    m_snapshots = std::move(image.snapshots);
    m_modified = false;
}

// --- The devices found online -------------------------------------------------------

void CSystemModel::AddFoundDevice(std::unique_ptr<CDevice> device)
{
    if (!device)
        return;
    {
        boost::lock_guard<boost::mutex> lock(m_foundDevicesMutex);
        const CMacAddress mac = device->GetMac();
        const bool waiting = std::any_of(m_foundDevices.begin(), m_foundDevices.end(),
                                         [&](const std::unique_ptr<CDevice>& d) { return d->GetMac() == mac; });
        if (!waiting) {
            m_foundDevices.push_back(std::move(device));
            return;
        }
    }
    device->DisconnectIfNeeded();
}

bool CSystemModel::HasFoundDevices() const
{
    boost::lock_guard<boost::mutex> lock(m_foundDevicesMutex);
    return !m_foundDevices.empty();
}

CDevice* CSystemModel::GetFirstFoundDevice() const
{
    boost::lock_guard<boost::mutex> lock(m_foundDevicesMutex);
    return m_foundDevices.empty() ? nullptr : m_foundDevices.front().get();
}

std::unique_ptr<CDevice> CSystemModel::TakeFoundDevice(CDevice* device)
{
    boost::lock_guard<boost::mutex> lock(m_foundDevicesMutex);
    const auto it = std::find_if(m_foundDevices.begin(), m_foundDevices.end(),
                                 [&](const std::unique_ptr<CDevice>& d) { return d.get() == device; });
    if (it == m_foundDevices.end())
        return nullptr;
    std::unique_ptr<CDevice> taken = std::move(*it);
    m_foundDevices.erase(it);
    return taken;
}

void CSystemModel::ClearFoundDevices()
{
    std::vector<std::unique_ptr<CDevice>> found;
    {
        boost::lock_guard<boost::mutex> lock(m_foundDevicesMutex);
        found.swap(m_foundDevices);
    }
    DisconnectAndDelete(found);
}
