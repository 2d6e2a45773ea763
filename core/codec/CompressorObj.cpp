/*
 * Holds the compressor settings and moves them between parameter edits, device blocks, change
 * messages and archives. An edit updates the settings, announces attack or release if the other
 * one forced it to move, and then packs all settings into the message, not just the edited value.
 * Message and block agree on knee at byte 16 and lock at byte 20, behind the dynamics. The
 * reference level enters each threshold conversion, so it has to be set before a block is loaded
 * or a message is built.
 */
#include "core/codec/CompressorObj.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"
#include "core/codec/DynamicsLevels.h"
#include "core/codec/VersionedRecord.h"

namespace {

constexpr uint32_t kShortestAttack = 100;

int32_t ClampRatio(int32_t ratio)
{
    // A ratio of 0 would divide the curve by zero.
    return std::clamp(ratio, CCompressorObj::kMinRatio, CCompressorObj::kMaxRatio);
}

} // namespace

CCompressorObj& CCompressorObj::operator=(const CCompressorObj& other)
{
    m_settings = other.m_settings;
    return *this;
}

std::unique_ptr<CMessage> CCompressorObj::ApplyChange(const CParameterValue& value, bool makeMessage)
{
    const CParameterAddress& address = value.address;
    CParameterAddress moved = address;
    // Only the announcement of a coupled time uses this address; the message keeps the caller's
    // index and sub.
    moved.index = 0;
    moved.sub = 0;
    SDynamicsSettings& d = m_settings.dynamics;
    switch (address.parameter) {
    case kBlockRequestParameter:
        return MakeBlockRequest(address);
    case kThresholdParameter:
        d.threshold = value.level;
        break;
    case kRatioParameter:
        d.ratio = ClampRatio(value.value);
        break;
    case kAttackParameter: {
        // Widened to 64 bits because doubling 0x80000000 in 32 bits would give 0 and pass the test
        // below. A negative input turns into a huge value and ends in the capped branch.
        const uint64_t a = static_cast<uint32_t>(value.value);
        if (2 * a < d.release) {
            d.attack = static_cast<uint32_t>(a);
        } else {
            // The release follows to twice the attack: with release 20000, an attack of 15000
            // moves it to 30000. At the cap the attack gives way instead, so 400000 ends as attack
            // 360000, release 720000.
            d.release = static_cast<uint32_t>(std::min<uint64_t>(2 * a, kMaxRelease));
            d.attack = d.release / 2;
            moved.parameter = kReleaseParameter;
            NotifyParameterChanged(CParameterValue(moved, static_cast<int32_t>(d.release), ValueKind::Time));
        }
        break;
    }
    case kReleaseParameter: {
        const uint32_t r = static_cast<uint32_t>(value.value);
        if (r > 2 * static_cast<uint64_t>(d.attack)) {
            d.release = r;
        } else {
            // The release is rebuilt from the halved attack, so odd values round down: with attack
            // 3000, a release of 5001 gives attack 2500, release 5000. Anything up to 201 ends at
            // 100 and 200.
            d.attack = r > 201 ? r / 2 : kShortestAttack;
            d.release = 2 * d.attack;
            moved.parameter = kAttackParameter;
            NotifyParameterChanged(CParameterValue(moved, static_cast<int32_t>(d.attack), ValueKind::Time));
        }
        break;
    }
    case kKneeParameter:
        m_settings.knee = value.level;
        break;
    default:
        break;
    }
    // The settings have changed by now, whether or not a message is wanted.
    if (!makeMessage)
        return nullptr;

    uint8_t payload[kMessageSize];
    d.PutInMessage(payload, m_referenceLevel);
    PutU32LE(payload + 16, static_cast<uint32_t>(m_settings.knee));
    payload[20] = static_cast<uint8_t>(m_settings.lock);
    return MakeChangeMessage(address, 0, payload, sizeof payload);
}

CParameterValue CCompressorObj::GetValue(const CParameterAddress& address) const
{
    const SDynamicsSettings& d = m_settings.dynamics;
    switch (address.parameter) {
    case kThresholdParameter:
        return CParameterValue(address, d.threshold);
    case kRatioParameter:
        return CParameterValue(address, d.ratio, ValueKind::Ratio);
    case kAttackParameter:
        return CParameterValue(address, static_cast<int32_t>(d.attack), ValueKind::Time);
    case kReleaseParameter:
        return CParameterValue(address, static_cast<int32_t>(d.release), ValueKind::Time);
    case kKneeParameter:
        return CParameterValue(address, m_settings.knee);
    default:
        return CParameterValue();
    }
}

uint32_t CCompressorObj::LoadFromBlock(const uint8_t* block)
{
    m_settings.dynamics.LoadFromBlock(block, m_referenceLevel);
    // Only the ratio is corrected on the way in; attack, release and knee stay as the device sent
    // them, so IsValid can be false after a load.
    m_settings.dynamics.ratio = ClampRatio(m_settings.dynamics.ratio);
    m_settings.knee = GetI32LE(block + 16);
    m_settings.lock = block[20];
    return kBlockSize;
}

uint32_t CCompressorObj::SaveToBlock(uint8_t* block) const
{
    m_settings.dynamics.SaveToBlock(block, m_referenceLevel);
    PutU32LE(block + 16, static_cast<uint32_t>(m_settings.knee));
    // Only the low byte of the lock travels. The writes here leave bytes 21 to 23 of the block as
    // they were.
    block[20] = static_cast<uint8_t>(m_settings.lock);
    return kBlockSize;
}

void CCompressorObj::Reset()
{
    m_settings = SSettings();
}

bool CCompressorObj::IsValid() const
{
    // Each value is tested by itself; how attack and release relate is not looked at.
    const SDynamicsSettings& d = m_settings.dynamics;
    return IsThresholdInRange(d.threshold, m_referenceLevel) && d.attack >= 100 && d.attack <= 100000 &&
           d.release >= 200 && d.release <= kMaxRelease && d.ratio >= kMinRatio && d.ratio <= kMaxRatio &&
           m_settings.knee >= 0 && m_settings.knee <= 1200;
}

bool CCompressorObj::Serialize(CXPArchive& ar)
{
    const bool whole = SerializeFixedVersionedRecord(ar, m_settings, [](CRecordFields& io, SSettings& s) {
        s.dynamics.Fields(io);
        io.Int(s.knee);
        io.Int(s.lock);
    });
    if (ar.IsStoring())
        return whole;
    SDynamicsSettings& d = m_settings.dynamics;
    // The record holds the threshold as an absolute level, while its permitted range depends on
    // this object's reference level.
    d.threshold = ClampThreshold(d.threshold, m_referenceLevel);
    d.ratio = ClampRatio(d.ratio);
    return whole;
}
