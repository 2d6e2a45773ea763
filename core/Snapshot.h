#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/SnapshotBlob.h"

// The settings of every device of the system under one name.
class CSnapshot
{
public:
    CSnapshot() = default;
    explicit CSnapshot(std::string name) : m_name(std::move(name)) {}

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    // One blob per device that made one, in the system's device order.
    std::vector<std::unique_ptr<CSnapshotBlob>>& GetBlobs() { return m_blobs; }
    const std::vector<std::unique_ptr<CSnapshotBlob>>& GetBlobs() const { return m_blobs; }

private:
    std::string m_name;
    std::vector<std::unique_ptr<CSnapshotBlob>> m_blobs;
};
