#pragma once
#include <cstdint>
#include <string>

class CXPArchive;

// One user of a remote control file.
class CRemoteUser
{
public:
    // Version, name length, code, reserved word: the least a record takes.
    static constexpr uint32_t kMinimalRecordSize = 4 * 4;

    CRemoteUser() = default;
    explicit CRemoteUser(std::string name) : m_name(std::move(name)) {}

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    uint32_t GetUserCode() const { return m_userCode; }
    void SetUserCode(uint32_t code) { m_userCode = code; }
    uint32_t GetReserved() const { return m_reserved; }
    void SetReserved(uint32_t reserved) { m_reserved = reserved; }

    // Version 1, name, user code, reserved word. Another version, or a record
    // cut short, leaves the user as it was and answers false.
    bool Serialize(CXPArchive& ar);

private:
    std::string m_name = "User";
    uint32_t m_userCode = 0; // shown as six digits
    uint32_t m_reserved = 0;
};
