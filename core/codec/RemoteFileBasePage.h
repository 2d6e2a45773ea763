#pragma once
#include <cstdint>
#include <string>

#include <boost/uuid/uuid.hpp>

class CXPArchive;

// One page of a remote control file.
class CRemoteFileBasePage
{
public:
    virtual ~CRemoteFileBasePage() = default;

    // Version 1, name, identifier record; the user mask is not part of it.
    // Reading assigns only what was read whole; false when anything was not.
    virtual bool Serialize(CXPArchive& ar);
    virtual int32_t GetPageType() const = 0;
    virtual void Refresh() {}
    // Empty past the end.
    virtual std::string GetItemName(int index) const = 0;
    // Nothing past the end.
    virtual void SetItemName(int index, const std::string& name) = 0;
    virtual int GetItemCount() const = 0;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const boost::uuids::uuid& GetIdentifier() const { return m_identifier; }
    void SetIdentifier(const boost::uuids::uuid& id) { m_identifier = id; }
    // Bit u set: user u sees the page.
    uint32_t GetUserMask() const { return m_userMask; }
    void SetUserMask(uint32_t mask) { m_userMask = mask; }

protected:
    // A new random identifier.
    CRemoteFileBasePage();

private:
    std::string m_name;
    boost::uuids::uuid m_identifier;
    uint32_t m_userMask = 0;
};
