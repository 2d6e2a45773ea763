/*
 * Holds the gains, bypass and lock byte of a 28-band equaliser and keeps them in step with the
 * device. ApplyChange stores an edit first and builds a message only when asked to. LoadFromBlock
 * and SaveToBlock exchange the whole state as one fixed block, and Serialize does so with an
 * archive. All of them work on the single m_settings record.
 */
#include "core/codec/GEQObj.h"

#include "core/codec/ByteOrder.h"
#include "core/codec/VersionedRecord.h"

namespace {

constexpr int32_t kGainParameter = 0;
constexpr int32_t kBypassParameter = 1;
constexpr int32_t kFlattenParameter = 2;
// 28 gains of 4 bytes make 112, which is also the offset of the bypass byte in the block.
constexpr uint32_t kGainsSize = CGEQObj::kBandCount * 4;

} // namespace

std::unique_ptr<CMessage> CGEQObj::ApplyChange(const CParameterValue& value, bool makeMessage)
{
    const CParameterAddress& address = value.address;
    switch (address.parameter) {
    case kBlockRequestParameter:
        return MakeBlockRequest(address);
    case kGainParameter: {
        // The index comes from the address, so it is checked before it reaches the array.
        if (!IsBand(address.index))
            return nullptr;
        m_settings.gains[address.index] = value.level;
        if (!makeMessage)
            return nullptr;
        uint8_t payload[8];
        // The band goes first, then its gain as a two's complement number: band 3 at -6 dB is sent
        // as 3 and 0xFFFFFDA8 (-600).
        PutU32LE(payload, static_cast<uint32_t>(address.index));
        PutU32LE(payload + 4, static_cast<uint32_t>(value.level));
        return MakeChangeMessage(address, kGainParameter, payload, sizeof payload);
    }
    case kBypassParameter: {
        m_settings.bypass = static_cast<uint8_t>(value.value);
        if (!makeMessage)
            return nullptr;
        auto message = std::make_unique<CMessage>(address.channel, address.object, kBypassParameter,
                                                  static_cast<uint32_t>(m_settings.bypass), true);
        message->SetTimeout(kSlowTimeout);
        return message;
    }
    case kFlattenParameter: {
        m_settings.gains.fill(0);
        CParameterAddress band = address;
        band.parameter = kGainParameter;
        band.sub = 0;
        // One edit moves every band, so each is announced under its own address, even when no
        // message is wanted. The gains are already zero by then, so a listener that reads back
        // sees the new state.
        for (int32_t b = 0; b < kBandCount; ++b) {
            band.index = b;
            NotifyParameterChanged(CParameterValue(band, 0));
        }
        if (!makeMessage)
            return nullptr;
        const uint8_t zeros[kGainsSize] = {};
        auto message = MakeChangeMessage(address, kFlattenParameter, zeros, sizeof zeros);
        message->SetTimeout(kSlowTimeout);
        return message;
    }
    default:
        // The parameter travels as the command: an unknown one must not go out.
        return nullptr;
    }
}

CParameterValue CGEQObj::GetValue(const CParameterAddress& address) const
{
    switch (address.parameter) {
    case kGainParameter:
        if (!IsBand(address.index))
            return CParameterValue();
        return CParameterValue(address, m_settings.gains[address.index]);
    case kBypassParameter:
        // Any non-zero byte loaded from a block reads as on.
        return CParameterValue(address, m_settings.bypass != 0 ? 1 : 0, ValueKind::OnOff);
    default:
        return CParameterValue();
    }
}

uint32_t CGEQObj::LoadFromBlock(const uint8_t* block)
{
    for (int32_t b = 0; b < kBandCount; ++b)
        m_settings.gains[b] = GetI32LE(block + 4 * b);
    m_settings.bypass = block[kGainsSize];
    m_settings.lock = block[kGainsSize + 1];
    return kBlockSize;
}

uint32_t CGEQObj::SaveToBlock(uint8_t* block) const
{
    for (int32_t b = 0; b < kBandCount; ++b)
        PutU32LE(block + 4 * b, static_cast<uint32_t>(m_settings.gains[b]));
    block[kGainsSize] = m_settings.bypass;
    // The lock byte lands at 113. Bytes 114 and 115 of the 116-byte block are not written here, so
    // they keep what the caller put there.
    block[kGainsSize + 1] = m_settings.lock;
    return kBlockSize;
}

void CGEQObj::Reset()
{
    m_settings = SSettings();
}

bool CGEQObj::IsValid() const
{
    return true;
}

bool CGEQObj::Serialize(CXPArchive& ar)
{
    // The order of these calls is the layout of the stored record; moving one would make existing
    // records load into the wrong fields.
    return SerializeFixedVersionedRecord(ar, m_settings, [](CRecordFields& io, SSettings& r) {
        io.Ints(r.gains.data(), r.gains.size());
        io.Byte(r.bypass);
        io.Byte(r.lock);
    });
}
