/*
 * Streams the whole model in one pass: file version, properties, then devices, link groups, racks
 * and snapshots, each list led by its count. A device record is preceded by its model code and id.
 * A record that fails does not stop the pass; the failure is remembered and decides the result at
 * the end, while going over the size limit returns at once.
 */
#include "core/system/SystemFileWriter.h"

#include "core/codec/XPArchive.h"
#include "core/system/Device.h"
#include "core/system/ExceptionLog.h"
#include "core/system/SystemImage.h"
#include "core/system/SystemModel.h"

CSystemFileWriter::EResult CSystemFileWriter::Write(CXPArchive& ar) const
{
    try {
        if (m_model.GetDevices().size() > SSystemImage::kMaxDevices)
            return EResult::TooLarge;
        // Checked as the bulk is written: a system far too large is not
        // written to its end first. A failed stream tells no position.
        const auto over = [&ar, this] {
            const int64_t at = ar.GetPosition();
            // With a maxSize of 1000, position 1000 still passes and 1001 is too large.
            return at >= 0 && static_cast<uint64_t>(at) > m_maxSize;
        };
        // Copied under the lock: discovery may be taking an id meanwhile.
        CFileProperties properties = m_model.CopyFileProperties();
        ar.WriteInt(SSystemImage::kFileVersion);
        bool good = properties.Serialize(ar);
        ar.WriteInt(static_cast<uint32_t>(m_model.GetDevices().size()));
        for (const auto& device : m_model.GetDevices()) {
            ar.WriteInt(device->GetModelCode());
            ar.WriteInt(device->GetId());
            CDevice::CScopedLock lock(*device);
            // Serialize stands left of &&, so it runs even after an earlier failure; the other way
            // round, later records would be skipped although their count is already written.
            good = device->Serialize(ar) && good;
            if (over())
                return EResult::TooLarge;
        }
        ar.WriteInt(static_cast<uint32_t>(m_model.GetLinkGroups().size()));
        for (const auto& group : m_model.GetLinkGroups())
            good = group->Serialize(ar) && good;
        ar.WriteInt(static_cast<uint32_t>(m_model.GetRacks().size()));
        for (const auto& rack : m_model.GetRacks())
            good = rack->Serialize(ar) && good;
        ar.WriteInt(static_cast<uint32_t>(m_model.GetSnapshots().size()));
        for (const auto& snapshot : m_model.GetSnapshots()) {
            good = snapshot->Serialize(ar) && good;
            if (over())
                return EResult::TooLarge;
        }
        if (over())
            return EResult::TooLarge;
        // The archive's own state covers the WriteInt calls, whose outcome is not looked at one by
        // one.
        return good && ar.IsGood() ? EResult::Written : EResult::Failed;
    } catch (...) {
        LogCaughtException("CSystemFileWriter::Write");
        return EResult::Failed;
    }
}
