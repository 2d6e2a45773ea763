#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include "core/codec/FileProperties.h"
#include "core/codec/RemoteFile.h"
#include "core/system/Device.h"
#include "core/system/LinkGroup.h"
#include "core/system/Rack.h"
#include "core/system/Snapshot.h"
#include "platform/CString.h"

struct SSystemImage;

// The system the user edits and saves: devices, racks, link groups,
// snapshots, the remote control file, the file's header and the devices found
// online that wait for the user. It belongs to the user-interface thread;
// discovery reads the device list on the I/O thread under the device-list
// lock, and the found devices have a mutex of their own. Devices are found
// by id and by MAC through indexes that change under the same lock.
class CSystemModel
{
public:
    // Lock order: the network's lock, the device list, then a device's
    // mutex. Nothing waits for the user interface or disconnects a device
    // while holding it. Recursive, so that a holder may take the next id.
    class CDeviceListLock
    {
    public:
        explicit CDeviceListLock(const CSystemModel& model) : m_lock(model.m_devicesMutex) {}

    private:
        boost::lock_guard<boost::recursive_mutex> m_lock;
    };

    static constexpr const char* kFirstRackName = "Main Rack";

    CSystemModel() = default;
    // Whatever is left is disconnected before it is deleted.
    ~CSystemModel();
    CSystemModel(const CSystemModel&) = delete;
    CSystemModel& operator=(const CSystemModel&) = delete;

    // --- Devices: changed under the lock, read freely on the owning thread.
    // Where two devices share an id or a MAC, the first in the list is found.
    const std::vector<std::unique_ptr<CDevice>>& GetDevices() const { return m_devices; }
    void AppendDevice(std::unique_ptr<CDevice> device);
    // Null when the device is not in the list.
    std::unique_ptr<CDevice> TakeDevice(const CDevice* device);
    CDevice* FindDeviceById(int32_t id) const;
    // Any thread: takes the lock, as a MAC may change on any thread.
    CDevice* FindDeviceByMac(const CMacAddress& mac) const;
    // Any thread: the first device of that model code and MAC.
    CDevice* FindDeviceByModelAndMac(int32_t modelCode, const CMacAddress& mac) const;
    // Any thread: a device of the same model code and the same non-zero MAC.
    bool IsKnownDevice(const CDevice& device) const;
    // Any thread: devices of that model code never matched to hardware.
    void GetPlaceholders(int32_t modelCode, std::vector<CDevice*>& placeholders) const;

    // The next id is taken under the device-list lock: discovery takes ids too.
    const CFileProperties& GetFileProperties() const { return m_fileProperties; }
    CFileProperties CopyFileProperties() const;
    void SetFileProperties(const CFileProperties& properties);
    // Never an id a device of the system has: a damaged file's counter may
    // lag behind its devices.
    int32_t TakeNextId();

    // --- Racks, link groups, snapshots: nothing happens past the end.
    const std::vector<std::unique_ptr<CRack>>& GetRacks() const { return m_racks; }
    void AppendRack(std::unique_ptr<CRack> rack);
    void DeleteRack(int position);
    // Every device belongs to a rack: a system left without one gets
    // "Main Rack", made for rackOwner (whose devices its stored ids name).
    CRack& EnsureFirstRack(CCore* rackOwner);
    void RemoveDeviceFromRacks(CDevice* device);

    const std::vector<std::unique_ptr<CLinkGroup>>& GetLinkGroups() const { return m_linkGroups; }
    void AppendLinkGroup(std::unique_ptr<CLinkGroup> group);
    void DeleteLinkGroup(int position);
    CLinkGroup* GetLinkGroup(int position) const;
    // Compares addresses only: a deleted group's is never followed.
    bool HoldsLinkGroup(const CLinkGroup* group) const;
    // Every member of the device: a channel group may hold several of its
    // channels, and none may outlive it.
    void RemoveDeviceFromLinkGroups(int32_t deviceId);
    bool IsDeviceLinked(int32_t deviceId) const;
    // In a device group, or that channel of it in a channel group.
    bool IsChannelLinked(int32_t deviceId, int32_t channel) const;

    const std::vector<std::unique_ptr<CSnapshot>>& GetSnapshots() const { return m_snapshots; }
    void AppendSnapshot(std::unique_ptr<CSnapshot> snapshot);
    CSnapshot* GetSnapshot(int position) const;
    // False past the end.
    bool DeleteSnapshot(int position);

    CRemoteFile& GetRemoteFile() { return m_remoteFile; }
    const CRemoteFile& GetRemoteFile() const { return m_remoteFile; }

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    uint8_t GetGlobalMute() const { return m_globalMute; }
    void SetGlobalMute(uint8_t mute) { m_globalMute = mute; }
    const CString& GetPath() const { return m_path; }
    void SetPath(const CString& path) { m_path = path; }

    // Empties the system but keeps the file properties, so that new ids carry
    // on, and the global mute. The devices go to the caller, to be
    // disconnected outside the lock (that may wait for the I/O thread).
    std::vector<std::unique_ptr<CDevice>> Clear();
    // The image's header and lists become the system's; not modified.
    void TakeImage(SSystemImage& image);

    // --- The devices found online, any thread ---------------------------
    // A device with the MAC of one that already waits is disconnected and
    // dropped.
    void AddFoundDevice(std::unique_ptr<CDevice> device);
    bool HasFoundDevices() const;
    // Still owned by the list; null when none waits.
    CDevice* GetFirstFoundDevice() const;
    // Null when the device does not wait.
    std::unique_ptr<CDevice> TakeFoundDevice(CDevice* device);
    // Each is disconnected when needed, then deleted.
    void ClearFoundDevices();

    // Any thread, from CDevice::SetMac once the MAC is stored: every system's
    // index by MAC is rebuilt before its next use.
    static void NoteMacChanged();

private:
    struct SMacHash {
        std::size_t operator()(const CMacAddress& mac) const;
    };
    using MacIndex = std::unordered_map<CMacAddress, std::vector<CDevice*>, SMacHash>;

    // Lock held. The devices of that MAC in list order, rebuilt first when
    // any MAC changed since the index was built.
    const std::vector<CDevice*>* DevicesWithMac(const CMacAddress& mac) const;
    void IndexDevice(CDevice* device);
    void RebuildIndexes();

    mutable boost::recursive_mutex m_devicesMutex;
    std::vector<std::unique_ptr<CDevice>> m_devices;
    // Under m_devicesMutex, with the list. A MAC may change on any thread
    // without the list's lock, so that index is checked against the count of
    // MAC changes before each use.
    std::unordered_map<int32_t, CDevice*> m_byId;
    mutable MacIndex m_byMac;
    mutable uint64_t m_macIndexChanges = 0;
    mutable bool m_macIndexValid = true;
    CFileProperties m_fileProperties;
    std::vector<std::unique_ptr<CRack>> m_racks;
    std::vector<std::unique_ptr<CLinkGroup>> m_linkGroups;
    std::vector<std::unique_ptr<CSnapshot>> m_snapshots;
    CRemoteFile m_remoteFile;
    CString m_path;
    bool m_modified = false;
    uint8_t m_globalMute = 0;

    mutable boost::mutex m_foundDevicesMutex;
    std::vector<std::unique_ptr<CDevice>> m_foundDevices;
};
