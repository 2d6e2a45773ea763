#include "core/system/SystemFileWriter.h"

#include "core/codec/XPArchive.h"
#include "core/system/Device.h"
#include "core/system/ExceptionLog.h"
#include "core/system/SystemImage.h"
#include "core/system/SystemModel.h"

bool CSystemFileWriter::Write(CXPArchive& ar) const
{
    try {
        // Copied under the lock: discovery may be taking an id meanwhile.
        CFileProperties properties = m_model.CopyFileProperties();
        ar.WriteInt(SSystemImage::kFileVersion);
        bool good = properties.Serialize(ar);
        ar.WriteInt(static_cast<uint32_t>(m_model.GetDevices().size()));
        for (const auto& device : m_model.GetDevices()) {
            ar.WriteInt(device->GetModelCode());
            ar.WriteInt(device->GetId());
            CDevice::CScopedLock lock(*device);
            good = device->Serialize(ar) && good;
        }
        ar.WriteInt(static_cast<uint32_t>(m_model.GetLinkGroups().size()));
        for (const auto& group : m_model.GetLinkGroups())
            good = group->Serialize(ar) && good;
        ar.WriteInt(static_cast<uint32_t>(m_model.GetRacks().size()));
        for (const auto& rack : m_model.GetRacks())
            good = rack->Serialize(ar) && good;
        ar.WriteInt(static_cast<uint32_t>(m_model.GetSnapshots().size()));
        for (const auto& snapshot : m_model.GetSnapshots())
            good = snapshot->Serialize(ar) && good;
        return good && ar.IsGood();
    } catch (...) {
        LogCaughtException("CSystemFileWriter::Write");
        return false;
    }
}
