#pragma once
#include <cstdint>
#include <string>

// One page of a remote control file.
class CRemoteFileBasePage
{
public:
    virtual ~CRemoteFileBasePage() = default;

    virtual int32_t GetPageType() const = 0;
    virtual void Refresh() {}
    // Empty past the end.
    virtual std::string GetItemName(int index) const = 0;
    // Nothing past the end.
    virtual void SetItemName(int index, const std::string& name) = 0;
    virtual int GetItemCount() const = 0;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // Bit u set: user u sees the page.
    uint32_t GetUserMask() const { return m_userMask; }
    void SetUserMask(uint32_t mask) { m_userMask = mask; }

protected:
    CRemoteFileBasePage() = default;

private:
    std::string m_name;
    uint32_t m_userMask = 0;
};
