#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/codec/ParameterValue.h"
#include "core/codec/Rectangle.h"

class CControlPanelInterface;
class CCore;
class CXPArchive;

// The sections that a "Link All Except" group keeps local when their bits
// are set: per side, by the kind of block.
namespace LinkSection {
constexpr uint32_t InputGains = 0x4;
constexpr uint32_t InputCompressors = 0x8;
constexpr uint32_t InputEq = 0x10;
constexpr uint32_t InputDelays = 0x20;
constexpr uint32_t InputDeq = 0x40;
constexpr uint32_t Matrix = 0x80; // on either side
constexpr uint32_t OutputGains = 0x100;
constexpr uint32_t OutputLimiters = 0x200;
constexpr uint32_t OutputEq = 0x400;
constexpr uint32_t OutputDelays = 0x800;
constexpr uint32_t OutputDeq = 0x1000;
constexpr uint32_t InputGeq = 0x2000;
} // namespace LinkSection

// Devices, or channels of devices, that change together.
class CLinkGroup
{
public:
    static constexpr int32_t kDeviceGroup = 0;
    static constexpr int32_t kChannelGroup = 1;
    static constexpr int32_t kObjectGroup = 2;
    static constexpr int32_t kParameterGroup = 3;

    // Flag bits: 0x1 passes on what the source device marks as linkable; 0x2
    // every channel change except the kinds whose bits below are set.
    static constexpr uint32_t kLinkAll = 0x1;
    static constexpr uint32_t kLinkAllExcept = 0x2;

    explicit CLinkGroup(int32_t type) : m_type(type) {}

    // Whether a copy between members under these flags takes the section:
    // only a "Link All Except" group with the section's bit set leaves it.
    static bool CopiesSection(uint32_t flags, uint32_t section)
    {
        return (flags & kLinkAllExcept) == 0 || (flags & section) == 0;
    }

    int32_t GetType() const { return m_type; }
    void AddMember(const CParameterAddress& member) { m_members.push_back(member); }
    // Nothing past the end.
    void RemoveMember(int position);
    // An all-zero address past the end.
    CParameterAddress GetMember(int position) const;
    int GetMemberCount() const { return static_cast<int>(m_members.size()); }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }

    // Version 1, the type, the member count and address records, the name
    // record and the flags. Read back, members are appended; another version
    // reads nothing more. True when written or read whole.
    bool Serialize(CXPArchive& ar);

    // A device group whose first member keeps this change on its own device,
    // with a warning to the user.
    bool KeepsLocalWithWarning(CCore& core, const CParameterValue& value) const;
    // Drops every member whose device id isDevice refuses, and every repeat
    // of a member: by the id in a device group, by the id and the channel in
    // a channel group, by the whole address in the other types.
    void KeepDistinctMembersOf(const std::function<bool(int32_t)>& isDevice);

    // Writes the change to every other member that is a device of the
    // system, through the core with propagation off, so each member tests,
    // sends and repaints it itself and it travels no further. A write that
    // takes the group or one of its members away ends what is left of it.
    void PropagateParameter(CCore& core, const CParameterValue& value, std::vector<CRectangle>& rects,
                            CControlPanelInterface* panel, bool send, bool messageFlag) const;

private:
    // With kLinkAllExcept: whether the flags keep this object on this side local.
    bool IsExcluded(int32_t object, bool input) const;

    int32_t m_type;
    std::vector<CParameterAddress> m_members;
    std::string m_name;
    uint32_t m_flags = 0;
};
