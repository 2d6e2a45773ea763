#include "core/system/Rack.h"

#include <algorithm>

#include "core/system/Core.h"
#include "core/system/ExceptionLog.h"
#include "core/codec/VersionedRecord.h"

bool CRack::RemoveDevice(CDevice* device)
{
    const auto it = std::find(m_devices.begin(), m_devices.end(), device);
    if (it == m_devices.end())
        return false;
    m_devices.erase(it);
    return true;
}

bool CRack::Serialize(CXPArchive& ar)
{
    return Serialize(ar, [this](int32_t id) { return m_core ? m_core->FindDeviceById(id) : nullptr; });
}

bool CRack::Serialize(CXPArchive& ar, const DeviceLookup& find)
{
    try {
        if (!SerializeRecordVersion(ar))
            return false;
        if (ar.IsStoring()) {
            SerializeString(m_name, ar);
            ar.WriteByte(m_collapsed ? 1 : 0);
            ar.WriteByte(m_secondFlag ? 1 : 0);
            ar.WriteInt(static_cast<uint32_t>(m_devices.size()));
            for (const CDevice* device : m_devices)
                ar.WriteInt(device->GetId());
            return ar.IsGood();
        }
        // A name of another version leaves what follows out of place.
        if (!SerializeString(m_name, ar))
            return false;
        ar.ReadByte(m_collapsed);
        ar.ReadByte(m_secondFlag);
        uint32_t count = 0;
        ar.ReadInt(count);
        // A damaged count ends with the stream.
        for (uint32_t i = 0; i < count && ar.IsGood(); ++i) {
            int32_t id = 0;
            if (!ar.ReadInt(id))
                break;
            if (CDevice* device = find ? find(id) : nullptr)
                m_devices.push_back(device);
        }
        return ar.IsGood();
    } catch (...) {
        LogCaughtException("CRack::Serialize", m_core);
        return false;
    }
}
