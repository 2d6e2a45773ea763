/*
 * Repeats a change made on one member of a link group onto the others, and keeps the member list
 * that this works from. PropagateParameter decides once, from the first member's device and the
 * flags, whether a change passes, then sends a readdressed copy per member through the core. The
 * order of the list therefore matters: its front speaks for the whole group, here and in
 * KeepsLocalWithWarning. Serialize writes and reads the same fields in the same order, so a change
 * to one branch needs its match in the other.
 */
#include "core/system/LinkGroup.h"

#include <array>
#include <set>

#include "core/system/Core.h"
#include "core/system/ExceptionLog.h"
#include "core/codec/VersionedRecord.h"

namespace {

// The kinds of blocks that "Link All Except" can keep local, per side.
struct SExclusion {
    int32_t object;
    uint32_t inputBit;  // 0: not on inputs
    uint32_t outputBit; // 0: not on outputs
};

using namespace LinkSection;
// IsExcluded stops at the first row for an object, so an object's bits for both sides belong in
// one row. With flags 0x12 (kLinkAllExcept and InputEq) a Filter change on an input stays local,
// while on an output 0x12 & 0x400 is 0 and it passes.
constexpr SExclusion kExclusions[] = {
    {ObjectNumber::Gain, InputGains, OutputGains},  {ObjectNumber::Compressor, InputCompressors, 0},
    {ObjectNumber::Filter, InputEq, OutputEq},      {ObjectNumber::Delay, InputDelays, OutputDelays},
    {ObjectNumber::DynamicEq, InputDeq, OutputDeq}, {ObjectNumber::GraphicEq, InputGeq, 0},
    {ObjectNumber::Matrix, Matrix, Matrix},         {ObjectNumber::Limiter, 0, OutputLimiters},
};

} // namespace

void CLinkGroup::RemoveMember(int position)
{
    if (position >= 0 && static_cast<size_t>(position) < m_members.size())
        m_members.erase(m_members.begin() + position);
}

CParameterAddress CLinkGroup::GetMember(int position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_members.size())
        return {};
    return m_members[static_cast<size_t>(position)];
}

bool CLinkGroup::Serialize(CXPArchive& ar)
{
    try {
        if (!SerializeRecordVersion(ar))
            return false;
        if (ar.IsStoring()) {
            ar.WriteInt(m_type);
            ar.WriteInt(static_cast<uint32_t>(m_members.size()));
            for (CParameterAddress member : m_members)
                member.Serialize(ar);
            SerializeString(m_name, ar);
            ar.WriteInt(m_flags);
            return ar.IsGood();
        }
        ar.ReadInt(m_type);
        uint32_t count = 0;
        ar.ReadInt(count);
        // A damaged count ends with the stream; each record takes bytes.
        for (uint32_t i = 0; i < count && ar.IsGood(); ++i) {
            CParameterAddress member;
            const bool whole = member.Serialize(ar);
            // Tested before the member is kept, so one cut short by the end of the stream is not
            // added. Members read before it stay in the list even when the result is false.
            if (!ar.IsGood())
                break;
            m_members.push_back(member);
            // A record of another version leaves what follows out of place.
            if (!whole)
                return false;
        }
        if (!SerializeString(m_name, ar))
            return false;
        ar.ReadInt(m_flags);
        return ar.IsGood();
    } catch (...) {
        LogCaughtException("CLinkGroup::Serialize");
        return false;
    }
}

void CLinkGroup::KeepDistinctMembersOf(const std::function<bool(int32_t)>& isDevice)
{
    std::set<std::array<int32_t, 6>> seen;
    std::vector<CParameterAddress> kept;
    for (const CParameterAddress& m : m_members) {
        if (!isDevice(m.deviceId))
            continue;
        // Fields that don't count for the group's type are set to 0, so the set sees such members
        // as equal. In a channel group, two members on device 5, channel 2 with different objects
        // both become {5, 2, 0, 0, 0, 0}.
        std::array<int32_t, 6> key{m.deviceId, m.channel, m.object, m.parameter, m.index, m.sub};
        if (m_type == kDeviceGroup)
            key = {m.deviceId, 0, 0, 0, 0, 0};
        else if (m_type == kChannelGroup)
            key = {m.deviceId, m.channel, 0, 0, 0, 0};
        // The first of several equal members stays and the order is kept, so the front changes
        // only when isDevice refuses it.
        if (seen.insert(key).second)
            kept.push_back(m);
    }
    m_members = std::move(kept);
}

bool CLinkGroup::IsExcluded(int32_t object, bool input) const
{
    for (const SExclusion& e : kExclusions) {
        if (e.object == object)
            return (m_flags & (input ? e.inputBit : e.outputBit)) != 0;
    }
    // An object without a row is never held back by the flags.
    return false;
}

bool CLinkGroup::KeepsLocalWithWarning(CCore& core, const CParameterValue& value) const
{
    if (m_type != kDeviceGroup || m_members.empty())
        return false;
    CDevice* first = core.FindDeviceById(m_members.front().deviceId);
    return first && (first->GetLinkBehaviour(value) & LinkBehaviour::kWarnBit) != 0;
}

void CLinkGroup::PropagateParameter(CCore& core, const CParameterValue& value, std::vector<CRectangle>& rects,
                                    CControlPanelInterface* panel, bool send, bool messageFlag) const
{
    if (m_members.empty())
        return;
    // When the first member's device can't be found nothing is passed on, even if other members
    // are present.
    CDevice* first = core.FindDeviceById(m_members.front().deviceId);
    if (!first)
        return;
    // Channels below the first member's input count are inputs.
    const bool input = static_cast<uint32_t>(value.address.channel) < static_cast<uint32_t>(first->GetNumInputs());
    const int behaviour = first->GetLinkBehaviour(value);
    // A device-level change has no input or output side to look up, so the device's own link
    // behaviour decides it even under kLinkAllExcept.
    const bool byException = (m_flags & kLinkAllExcept) && value.address.channel != kDeviceLevelChannel;
    const bool passes = byException ? !IsExcluded(value.address.object, input)
                                    : (behaviour & LinkBehaviour::kPassOnBit) != 0;
    if (!passes)
        return;

    // Copied first: a member's write may change the list, or delete the group.
    const bool byChannel = m_type == kChannelGroup;
    const std::vector<CParameterAddress> members = m_members;
    for (const CParameterAddress& member : members) {
        // In a channel group the source's device may have other linked channels: a change on
        // device 5, channel 1 still reaches device 5, channel 3. In the other types the whole
        // source device is skipped.
        const bool isSource = byChannel ? member.deviceId == value.address.deviceId &&
                                              member.channel == value.address.channel
                                        : member.deviceId == value.address.deviceId;
        // Only devices: the core's own id would run its commands.
        if (isSource || !core.FindDeviceById(member.deviceId))
            continue;
        // The object, parameter and value stay as they were; outside a channel group the channel
        // does too, so the change lands on the same channel of each target device.
        CParameterValue copy = value;
        copy.address.deviceId = member.deviceId;
        if (byChannel)
            copy.address.channel = member.channel;
        core.SetParameterValue(copy, rects, panel, send, messageFlag, false);
        // Nothing of this group is read before it is known to be there still.
        if (!core.HoldsLinkGroup(this) || m_members != members)
            return;
    }
}
