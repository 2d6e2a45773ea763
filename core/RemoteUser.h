#pragma once
#include <cstdint>
#include <string>

// One user of a remote control file.
class CRemoteUser
{
public:
    CRemoteUser() = default;
    explicit CRemoteUser(std::string name) : m_name(std::move(name)) {}

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    uint32_t GetUserCode() const { return m_userCode; }
    void SetUserCode(uint32_t code) { m_userCode = code; }

private:
    std::string m_name = "User";
    uint32_t m_userCode = 0; // shown as six digits
    uint32_t m_reserved = 0;
};
