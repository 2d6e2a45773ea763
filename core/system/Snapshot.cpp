/*
 * Saves and restores a named set of per-device blobs and makes deep copies of such a set. Reading
 * works straight into the object, so after a false answer the identifier and the blobs read so far
 * may remain.
 */
#include "core/system/Snapshot.h"

#include "core/system/ExceptionLog.h"
#include "core/codec/RandomId.h"
#include "core/codec/VersionedRecord.h"

CSnapshot::CSnapshot() : m_identifier(NewRandomId()) {}

CSnapshot::CSnapshot(std::string name) : m_name(std::move(name)), m_identifier(NewRandomId()) {}

void CSnapshot::CopyBlobs(const std::vector<std::unique_ptr<CSnapshotBlob>>& other)
{
    std::vector<std::unique_ptr<CSnapshotBlob>> copies;
    copies.reserve(other.size());
    // Copies are gathered apart first, so a failed allocation leaves the present blobs alone. Null
    // entries are dropped, which matters because Serialize follows each pointer unchecked.
    for (const auto& blob : other) {
        if (blob)
            copies.push_back(std::make_unique<CSnapshotBlob>(*blob));
    }
    m_blobs = std::move(copies);
}

bool CSnapshot::Serialize(CXPArchive& ar)
{
    try {
        if (!SerializeRecordVersion(ar))
            return false;
        if (ar.IsStoring()) {
            SerializeUuid(m_identifier, ar);
            ar.WriteInt(static_cast<uint32_t>(m_blobs.size()));
            for (const auto& blob : m_blobs) {
                // The id is stored twice, here and again inside the blob's own record.
                ar.WriteInt(blob->deviceId);
                blob->Serialize(ar);
            }
            SerializeString(m_name, ar);
            return ar.IsGood();
        }
        // A record inside of another version leaves what follows out of
        // place: the snapshot is not read whole.
        if (!SerializeUuid(m_identifier, ar))
            return false;
        uint32_t count = 0;
        ar.ReadInt(count);
        // A damaged count ends with the stream; each blob takes bytes.
        for (uint32_t i = 0; i < count && ar.IsGood(); ++i) {
            int32_t id = 0;
            if (!ar.ReadInt(id))
                break;
            // Made with the id read in front, so a blob whose record has another version still
            // names its device.
            auto blob = std::make_unique<CSnapshotBlob>(id);
            const bool whole = blob->Serialize(ar);
            if (!ar.IsGood())
                break;
            m_blobs.push_back(std::move(blob));
            if (!whole)
                return false;
        }
        return SerializeString(m_name, ar);
    } catch (...) {
        LogCaughtException("CSnapshot::Serialize");
        return false;
    }
}
