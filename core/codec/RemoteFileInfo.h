#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/uuid/uuid.hpp>

#include "core/codec/MacAddress.h"

class CXPArchive;

// The header record of a remote control file: what a device reports about
// the file it holds, and what an upload tells it.
class CRemoteFileInfo
{
public:
    // A new random identifier; everything else empty.
    CRemoteFileInfo();
    virtual ~CRemoteFileInfo() = default;

    // Version 1, file name, identifier record, MAC record, header constant,
    // image size. Reading assigns only a record read whole; false otherwise.
    bool Serialize(CXPArchive& ar);
    // A header record from a received block (archive word first). A block
    // that does not hold a whole record changes nothing and answers false.
    bool LoadFromBuffer(const void* bytes, size_t length);
    // Empties everything but the identifier.
    void Reset();
    // No name, no MAC, both numbers 0.
    bool IsEmpty() const;

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    const boost::uuids::uuid& GetIdentifier() const { return m_identifier; }
    void SetIdentifier(const boost::uuids::uuid& id) { m_identifier = id; }
    const CMacAddress& GetMac() const { return m_mac; }
    void SetMac(const CMacAddress& mac) { m_mac = mac; }
    uint32_t GetHeaderConstant() const { return m_headerConstant; }
    void SetHeaderConstant(uint32_t value) { m_headerConstant = value; }
    uint32_t GetImageSize() const { return m_imageSize; }
    void SetImageSize(uint32_t size) { m_imageSize = size; }

private:
    std::string m_fileName;
    boost::uuids::uuid m_identifier;
    CMacAddress m_mac;
    uint32_t m_headerConstant = 0;
    uint32_t m_imageSize = 0;
};
