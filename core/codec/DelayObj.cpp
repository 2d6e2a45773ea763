/*
 * Keeps two delays and a lock byte and passes them between edits, device blocks, messages and
 * archives. Edits clamp the delays, and so does packing them for the device. LoadFromBlock and
 * Serialize take them as they come, so IsValid can be false after either. The lock byte also
 * decides whether parameter 0 is reported as editable, hidden and locked.
 */
#include "core/codec/DelayObj.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"
#include "core/codec/VersionedRecord.h"

namespace {

uint32_t ClampDelay(int64_t microseconds)
{
    // Signed 64 bits hold both negative edits and large stored values: -5 gives 0, and 3000000000
    // gives 1300000 where 32 signed bits would see a negative number.
    return static_cast<uint32_t>(std::clamp<int64_t>(microseconds, 0, CDelayObj::kMaxDelay));
}

} // namespace

std::unique_ptr<CMessage> CDelayObj::ApplyChange(const CParameterValue& value, bool makeMessage)
{
    const int32_t parameter = value.address.parameter;
    switch (parameter) {
    case kBlockRequestParameter:
        return MakeBlockRequest(value.address);
    case 0:
        m_settings.delay = ClampDelay(value.value);
        break;
    case 1:
        m_settings.secondDelay = ClampDelay(value.value);
        break;
    case 2:
        m_settings.lock = static_cast<uint8_t>(value.value);
        break;
    default:
        // The parameter travels as the command: an unknown one must not go out.
        return nullptr;
    }
    if (!makeMessage)
        return nullptr;
    uint8_t payload[9];
    // Both delays and the lock travel whichever one was edited. The one not edited may come from a
    // block unclamped, hence the second clamp.
    PutU32LE(payload, ClampDelay(m_settings.delay));
    PutU32LE(payload + 4, ClampDelay(m_settings.secondDelay));
    payload[8] = m_settings.lock;
    return MakeChangeMessage(value.address, parameter, payload, sizeof payload);
}

CParameterValue CDelayObj::GetValue(const CParameterAddress& address) const
{
    switch (address.parameter) {
    case 0:
        return CParameterValue(address, static_cast<int32_t>(m_settings.delay), ValueKind::Delay);
    case 1:
        return CParameterValue(address, static_cast<int32_t>(m_settings.secondDelay), ValueKind::Delay);
    default:
        return CParameterValue();
    }
}

uint32_t CDelayObj::LoadFromBlock(const uint8_t* block)
{
    // Kept raw, so a delay beyond the limit stays visible to IsValid until it is edited.
    m_settings.delay = GetU32LE(block);
    m_settings.secondDelay = GetU32LE(block + 4);
    m_settings.lock = block[8];
    return kBlockSize;
}

uint32_t CDelayObj::SaveToBlock(uint8_t* block) const
{
    PutU32LE(block, ClampDelay(m_settings.delay));
    PutU32LE(block + 4, ClampDelay(m_settings.secondDelay));
    // Bytes 9 to 11 of the block are not written.
    block[8] = m_settings.lock;
    return kBlockSize;
}

void CDelayObj::Reset()
{
    m_settings = SSettings();
}

bool CDelayObj::IsEditable(const CParameterAddress& address) const
{
    // Either bit 0 or bit 7 is enough to stop editing: 0x01 and 0x80 do, 0x02 does not.
    return address.parameter != 0 || (m_settings.lock & 0x81) == 0;
}

bool CDelayObj::IsHidden(const CParameterAddress& address) const
{
    return address.parameter != 0 || (m_settings.lock & 0x81) != 0;
}

bool CDelayObj::IsLocked(const CParameterAddress& address) const
{
    return IsHidden(address);
}

bool CDelayObj::IsValid() const
{
    return m_settings.delay <= kMaxDelay && m_settings.secondDelay <= kMaxDelay;
}

bool CDelayObj::Serialize(CXPArchive& ar)
{
    return SerializeFixedVersionedRecord(ar, m_settings, [](CRecordFields& io, SSettings& r) {
        io.Int(r.delay);
        io.Int(r.secondDelay);
        io.Byte(r.lock);
    });
}
