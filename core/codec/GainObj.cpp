/*
 * Keeps the state of a gain stage and translates it between edits, device messages, device blocks
 * and archives. ApplyChange clamps and stores one field, then sends the complete state under the
 * changed parameter's number. Blocks and archives are read in as they are, so the ranges are
 * applied again whenever levels leave for a device, and IsValid tells whether the stored values
 * fit. The lock byte drives the editable, hidden and locked answers through one shared test.
 */
#include "core/codec/GainObj.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"
#include "core/codec/VersionedRecord.h"

namespace {

void SetFlag(uint8_t& flags, uint8_t bit, int32_t value)
{
    // Only the value 1 sets a switch; anything else clears it.
    flags = value == 1 ? static_cast<uint8_t>(flags | bit) : static_cast<uint8_t>(flags & ~bit);
}

} // namespace

std::unique_ptr<CMessage> CGainObj::ApplyChange(const CParameterValue& value, bool makeMessage)
{
    const int32_t parameter = value.address.parameter;
    SSettings& s = m_settings;
    switch (parameter) {
    case kBlockRequestParameter:
        return MakeBlockRequest(value.address);
    case 0:
        // The level is in hundredths of a dB, so 2000 is stored as 1500, which is 15 dB.
        s.gain = std::clamp(value.level, kMinGain, kMaxGain);
        break;
    case 1:
        SetFlag(s.flags, kMute, value.value);
        break;
    case 2:
        SetFlag(s.flags, kPhaseInvert, value.value);
        break;
    case 3:
        SetFlag(s.flags, kSwitch, value.value);
        break;
    case 4:
        s.secondLevel = std::clamp(value.level, kMinLevel, kMaxLevel);
        break;
    case 5:
        s.thirdLevel = std::clamp(value.level, kMinLevel, kMaxLevel);
        break;
    case 6:
        s.lock = static_cast<uint8_t>(value.value);
        break;
    default:
        // The parameter travels as the command: an unknown one must not go out.
        return nullptr;
    }
    // The change is already stored here; without a message the edit is purely local.
    if (!makeMessage)
        return nullptr;

    // Matrix cross-points carry their index and sub in front of the state.
    const bool crossPoint = value.address.index != 0 || value.address.sub != 0;
    // The state takes 14 bytes and the cross-point prefix 8, hence 22. With the prefix, gain
    // starts at 8, flags are at 12, lock at 13, and the two levels start at 14 and 18.
    uint8_t payload[22] = {};
    uint8_t* state = payload;
    if (crossPoint) {
        PutU32LE(payload, static_cast<uint32_t>(value.address.index));
        PutU32LE(payload + 4, static_cast<uint32_t>(value.address.sub));
        state = payload + 8;
    }
    // Fields loaded from a block or a file are clamped here too.
    PutU32LE(state, static_cast<uint32_t>(std::clamp(s.gain, kMinGain, kMaxGain)));
    // Flags and lock come between the gain and the other levels here, unlike in the block, where
    // they follow all three. The two layouts cannot share code.
    state[4] = s.flags;
    state[5] = s.lock;
    PutU32LE(state + 6, static_cast<uint32_t>(std::clamp(s.secondLevel, kMinLevel, kMaxLevel)));
    PutU32LE(state + 10, static_cast<uint32_t>(std::clamp(s.thirdLevel, kMinLevel, kMaxLevel)));
    return MakeChangeMessage(value.address, parameter, payload, crossPoint ? 22 : 14);
}

CParameterValue CGainObj::GetValue(const CParameterAddress& address) const
{
    const SSettings& s = m_settings;
    switch (address.parameter) {
    case 0:
        // This is the stored gain, which can lie outside the range after a load even though a
        // message or block would carry the clamped one.
        return CParameterValue(address, s.gain);
    case 1:
        return CParameterValue(address, (s.flags & kMute) ? 1 : 0, ValueKind::OnOff);
    case 2:
        return CParameterValue(address, (s.flags & kPhaseInvert) ? 1 : 0, ValueKind::OnOff);
    case 3:
        return CParameterValue(address, (s.flags & kSwitch) ? 1 : 0, ValueKind::OnOff);
    case 4:
        return CParameterValue(address, s.secondLevel);
    case 5:
        return CParameterValue(address, s.thirdLevel);
    default:
        return CParameterValue();
    }
}

uint32_t CGainObj::LoadFromBlock(const uint8_t* block)
{
    SSettings& s = m_settings;
    // Nothing is clamped on the way in, which lets IsValid see what the block really held.
    s.gain = GetI32LE(block);
    s.secondLevel = GetI32LE(block + 4);
    s.thirdLevel = GetI32LE(block + 8);
    s.flags = block[12];
    s.lock = block[13];
    return kBlockSize;
}

uint32_t CGainObj::SaveToBlock(uint8_t* block) const
{
    const SSettings& s = m_settings;
    // A block goes to a device whole: levels read from a file are held to their ranges.
    PutU32LE(block, static_cast<uint32_t>(std::clamp(s.gain, kMinGain, kMaxGain)));
    PutU32LE(block + 4, static_cast<uint32_t>(std::clamp(s.secondLevel, kMinLevel, kMaxLevel)));
    PutU32LE(block + 8, static_cast<uint32_t>(std::clamp(s.thirdLevel, kMinLevel, kMaxLevel)));
    block[12] = s.flags;
    // Bytes 14 and 15 of the 16-byte block are left untouched.
    block[13] = s.lock;
    return kBlockSize;
}

void CGainObj::Reset()
{
    m_settings = SSettings();
}

bool CGainObj::IsParameterLocked(int32_t parameter) const
{
    switch (parameter) {
    case 0:
        // Bit 0x80 is part of each mask and locks all three parameters at once; the low bit locks
        // one. A lock byte of 0x02 therefore locks mute alone.
        return (m_settings.lock & 0x81) != 0;
    case 1:
        return (m_settings.lock & 0x82) != 0;
    case 2:
        return (m_settings.lock & 0x84) != 0;
    default:
        return false;
    }
}

bool CGainObj::IsEditable(const CParameterAddress& address) const
{
    // A parameter without lock bits, such as the second level, counts as editable whatever the
    // lock byte holds.
    return !IsParameterLocked(address.parameter);
}

bool CGainObj::IsHidden(const CParameterAddress& address) const
{
    return IsParameterLocked(address.parameter);
}

bool CGainObj::IsLocked(const CParameterAddress& address) const
{
    return IsParameterLocked(address.parameter);
}

bool CGainObj::IsValid() const
{
    const SSettings& s = m_settings;
    return s.gain >= kMinGain && s.gain <= kMaxGain && s.secondLevel >= kMinLevel && s.secondLevel <= kMaxLevel &&
           s.thirdLevel >= kMinLevel && s.thirdLevel <= kMaxLevel && s.flags <= 3;
}

bool CGainObj::Serialize(CXPArchive& ar)
{
    return SerializeFixedVersionedRecord(ar, m_settings, [](CRecordFields& io, SSettings& r) {
        // The sequence of calls fixes the stored layout, so fields must keep their places.
        io.Int(r.gain);
        io.Int(r.secondLevel);
        io.Int(r.thirdLevel);
        io.Byte(r.flags);
        io.Byte(r.lock);
    });
}
