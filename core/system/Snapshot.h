#pragma once
#include <memory>
#include <string>
#include <vector>

#include <boost/uuid/uuid.hpp>

#include "core/system/SnapshotBlob.h"

class CXPArchive;

// The settings of every device of the system under one name.
class CSnapshot
{
public:
    // Empty, with a fresh random identifier.
    CSnapshot();
    explicit CSnapshot(std::string name);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const boost::uuids::uuid& GetIdentifier() const { return m_identifier; }

    // One blob per device that made one, in the system's device order.
    std::vector<std::unique_ptr<CSnapshotBlob>>& GetBlobs() { return m_blobs; }
    const std::vector<std::unique_ptr<CSnapshotBlob>>& GetBlobs() const { return m_blobs; }

    // The blobs become deep copies of the other's; name and identifier stay.
    void CopyBlobs(const std::vector<std::unique_ptr<CSnapshotBlob>>& other);

    // Version 1, the identifier record, the blob count, each blob's device id
    // and record, then the name record. Read back, blobs are appended; another
    // version reads nothing more. True when written or read whole.
    bool Serialize(CXPArchive& ar);

private:
    std::string m_name;
    boost::uuids::uuid m_identifier;
    std::vector<std::unique_ptr<CSnapshotBlob>> m_blobs;
};
