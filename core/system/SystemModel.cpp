/*
 * Holds the lists of the system and keeps two lookups over the device list in step with it, one by
 * id and one by MAC. The id index is updated with each change of the list; the MAC index is also
 * compared with a process-wide change count and rebuilt lazily in DevicesWithMac. Devices that
 * leave are moved out under a lock and disconnected after it is released, which is why Clear
 * returns them and ClearFoundDevices swaps first. Replacing a system means Clear, then TakeImage.
 */
#include "core/system/SystemModel.h"

#include <algorithm>
#include <atomic>

#include "core/system/SystemImage.h"

namespace {

// The list keeps ownership. In a list of three, positions 0 to 2 give an element, and -1 or 3
// gives null.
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

// Every MAC change of every device of the process: rare (a placeholder
// matched to hardware), so a change costs the next lookup one rebuild.
std::atomic<uint64_t> g_macChanges{0};

// Expects a list already detached from the model, with no lock held, since disconnecting may wait
// for another thread. Each device is deleted before the next is disconnected.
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
    // Found devices are in neither index nor the main list, so they go separately. Clear drops
    // link groups, snapshots and racks before the devices it returns are deleted.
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
    // The indexes hold plain pointers. They stay right after the move into the list, because only
    // the ownership moves, not the device.
    IndexDevice(device.get());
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
    const auto next = m_devices.erase(it);

    // The id index names the first device of an id, so it needs a change only when that very
    // device leaves. If A and B both have id 7 and A is taken, the search starts behind A and the
    // entry then points to B; without B the entry goes.
    const int32_t id = taken->GetId();
    const auto byId = m_byId.find(id);
    if (byId != m_byId.end() && byId->second == taken.get()) {
        // A later device of the same id, if any, is found from now on.
        const auto same = std::find_if(next, m_devices.end(),
                                       [id](const std::unique_ptr<CDevice>& d) { return d->GetId() == id; });
        if (same == m_devices.end())
            m_byId.erase(byId);
        else
            byId->second = same->get();
    }
    // All devices of a MAC are listed here, so only the one pointer is removed and the rest keep
    // their order. An emptied entry is dropped, and lookups then give null.
    const auto byMac = m_byMac.find(taken->GetMac());
    bool unindexed = false;
    if (byMac != m_byMac.end()) {
        std::vector<CDevice*>& list = byMac->second;
        const auto entry = std::find(list.begin(), list.end(), taken.get());
        if (entry != list.end()) {
            list.erase(entry);
            if (list.empty())
                m_byMac.erase(byMac);
            unindexed = true;
        }
    }
    // Indexed under a MAC it no longer has: the next lookup rebuilds.
    if (!unindexed)
        m_macIndexValid = false;
    return taken;
}

CDevice* CSystemModel::FindDeviceById(int32_t id) const
{
    // Takes no lock itself: the caller is on the owning thread or, like TakeNextId, already holds
    // the device-list lock.
    const auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

CDevice* CSystemModel::FindDeviceByMac(const CMacAddress& mac) const
{
    CDeviceListLock lock(*this);
    if (const std::vector<CDevice*>* devices = DevicesWithMac(mac)) {
        // The MAC is compared again because another thread may have changed it since the index was
        // checked; the list lock does not prevent that.
        for (CDevice* device : *devices)
            if (device->GetMac() == mac)
                return device;
    }
    return nullptr;
}

CDevice* CSystemModel::FindDeviceByModelAndMac(int32_t modelCode, const CMacAddress& mac) const
{
    CDeviceListLock lock(*this);
    if (const std::vector<CDevice*>* devices = DevicesWithMac(mac)) {
        for (CDevice* device : *devices)
            if (device->GetModelCode() == modelCode && device->GetMac() == mac)
                return device;
    }
    return nullptr;
}

bool CSystemModel::IsKnownDevice(const CDevice& device) const
{
    const CMacAddress mac = device.GetMac();
    // A zero MAC marks a placeholder, not an identity, so two devices without one never count as
    // the same device.
    return !mac.IsZero() && FindDeviceByModelAndMac(device.GetModelCode(), mac);
}

void CSystemModel::GetPlaceholders(int32_t modelCode, std::vector<CDevice*>& placeholders) const
{
    CDeviceListLock lock(*this);
    // Unmatched devices share the zero MAC and so one index entry. Matches are appended; what the
    // caller's vector already holds is kept.
    if (const std::vector<CDevice*>* devices = DevicesWithMac(CMacAddress())) {
        for (CDevice* device : *devices)
            if (device->GetModelCode() == modelCode && device->GetMac().IsZero())
                placeholders.push_back(device);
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
    // The lock is held across the whole search, so two threads cannot be given the same id. Ids in
    // use are skipped and stay consumed in the counter.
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
    // The reference is to the rack itself, not to its slot, so it outlasts growth of the list but
    // not deletion of that rack.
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

bool CSystemModel::HoldsLinkGroup(const CLinkGroup* group) const
{
    return std::any_of(m_linkGroups.begin(), m_linkGroups.end(), [group](const auto& g) { return g.get() == group; });
}

void CSystemModel::RemoveDeviceFromLinkGroups(int32_t deviceId)
{
    for (const auto& group : m_linkGroups) {
        // Runs from the last member down, so that a removal shifts only members already checked.
        // Going up, two neighbouring members of the device would lose the first and skip the
        // second.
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
        // Groups of any other type do not count here, though IsDeviceLinked does count them. In a
        // device group the channel is ignored: membership of the device links every channel.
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
        // A swap keeps the lock short and runs no device destructor under it.
        devices.swap(m_devices);
        m_byId.clear();
        m_byMac.clear();
        // An empty index is correct for an empty list, so it is marked valid at the present change
        // count and needs no rebuild.
        m_macIndexValid = true;
        m_macIndexChanges = g_macChanges.load(std::memory_order_acquire);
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
        // Call Clear first: devices still in the list would be deleted by this assignment, under
        // the lock and without being disconnected.
        m_devices = std::move(image.devices);
        // Done before the lock is released, so no other thread meets the new list with pointers
        // from the old one.
        RebuildIndexes();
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
        // Check and insertion share one hold of the mutex, so two threads cannot both add the same
        // MAC. A duplicate leaves the block still owned by the parameter, is disconnected with the
        // mutex free, and is deleted on return.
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
    // The mutex covers only the look at the list. The pointer is good until the device is taken or
    // the found devices are cleared.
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

// --- The indexes ----------------------------------------------------------------------

std::size_t CSystemModel::SMacHash::operator()(const CMacAddress& mac) const
{
    uint64_t key = 0;
    // Packs the bytes into one number, first byte highest: bytes 1 and 2 give 1 * 256 + 2 = 258.
    for (uint8_t b : mac.bytes)
        key = (key << 8) | b;
    return std::hash<uint64_t>()(key);
}

void CSystemModel::NoteMacChanged()
{
    // The release pairs with the acquire in DevicesWithMac: a thread that sees the new count also
    // sees the MAC stored before it.
    g_macChanges.fetch_add(1, std::memory_order_release);
}

void CSystemModel::IndexDevice(CDevice* device)
{
    // emplace leaves an existing entry alone, so the earlier device of a shared id stays the one
    // found. The MAC list takes both, in list order.
    m_byId.emplace(device->GetId(), device);
    m_byMac[device->GetMac()].push_back(device);
}

const std::vector<CDevice*>* CSystemModel::DevicesWithMac(const CMacAddress& mac) const
{
    // The count is read before the MACs: a change counted after it is seen
    // by the next lookup.
    const uint64_t changes = g_macChanges.load(std::memory_order_acquire);
    // An index built at count 4 is rebuilt once the count is 5. A change to 6 during the rebuild
    // leaves 5 recorded, so the next lookup rebuilds again.
    if (!m_macIndexValid || changes != m_macIndexChanges) {
        m_byMac.clear();
        for (const auto& device : m_devices)
            m_byMac[device->GetMac()].push_back(device.get());
        m_macIndexChanges = changes;
        m_macIndexValid = true;
    }
    const auto it = m_byMac.find(mac);
    // The pointer leads into the index, so it may be used only while the caller holds the lock.
    return it == m_byMac.end() ? nullptr : &it->second;
}

void CSystemModel::RebuildIndexes()
{
    m_byId.clear();
    m_byId.reserve(m_devices.size());
    for (const auto& device : m_devices)
        m_byId.emplace(device->GetId(), device.get());
    // The MAC index is only marked stale here; the next lookup by MAC builds it from the new list.
    m_macIndexValid = false;
}
