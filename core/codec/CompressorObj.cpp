#include "core/codec/CompressorObj.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"
#include "core/codec/DynamicsLevels.h"
#include "core/codec/VersionedRecord.h"

namespace {

constexpr int32_t kThresholdParameter = 0;
constexpr int32_t kRatioParameter = 1;
constexpr int32_t kAttackParameter = 2;
constexpr int32_t kReleaseParameter = 3;
constexpr int32_t kKneeParameter = 4;
constexpr uint32_t kShortestAttack = 100;

int32_t ClampRatio(int32_t ratio)
{
    // A ratio of 0 would divide the curve by zero.
    return std::clamp(ratio, CCompressorObj::kMinRatio, CCompressorObj::kMaxRatio);
}

} // namespace

CCompressorObj& CCompressorObj::operator=(const CCompressorObj& other)
{
    threshold = other.threshold;
    ratio = other.ratio;
    attack = other.attack;
    release = other.release;
    knee = other.knee;
    lock = other.lock;
    return *this;
}

std::unique_ptr<CMessage> CCompressorObj::ApplyChange(const CParameterValue& value, bool makeMessage)
{
    const CParameterAddress& address = value.address;
    CParameterAddress moved = address;
    moved.index = 0;
    moved.sub = 0;
    switch (address.parameter) {
    case kBlockRequestParameter:
        return MakeBlockRequest(address);
    case kThresholdParameter:
        threshold = value.level;
        break;
    case kRatioParameter:
        ratio = ClampRatio(value.value);
        break;
    case kAttackParameter: {
        const uint64_t a = static_cast<uint32_t>(value.value);
        if (2 * a < release) {
            attack = static_cast<uint32_t>(a);
        } else {
            release = static_cast<uint32_t>(std::min<uint64_t>(2 * a, kMaxRelease));
            attack = release / 2;
            moved.parameter = kReleaseParameter;
            NotifyParameterChanged(CParameterValue(moved, static_cast<int32_t>(release), ValueKind::Time));
        }
        break;
    }
    case kReleaseParameter: {
        const uint32_t r = static_cast<uint32_t>(value.value);
        if (r > 2 * static_cast<uint64_t>(attack)) {
            release = r;
        } else {
            attack = r > 201 ? r / 2 : kShortestAttack;
            release = 2 * attack;
            moved.parameter = kAttackParameter;
            NotifyParameterChanged(CParameterValue(moved, static_cast<int32_t>(attack), ValueKind::Time));
        }
        break;
    }
    case kKneeParameter:
        knee = value.level;
        break;
    default:
        break;
    }
    if (!makeMessage)
        return nullptr;

    uint8_t payload[kMessageSize];
    PutU32LE(payload, static_cast<uint32_t>(ThresholdToDevice(threshold, referenceLevel)));
    PutU32LE(payload + 4, static_cast<uint32_t>(ratio));
    PutU32LE(payload + 8, attack);
    PutU32LE(payload + 12, release);
    PutU32LE(payload + 16, static_cast<uint32_t>(knee));
    payload[20] = static_cast<uint8_t>(lock);
    return MakeChangeMessage(address, 0, payload, sizeof payload);
}

CParameterValue CCompressorObj::GetValue(const CParameterAddress& address) const
{
    switch (address.parameter) {
    case kThresholdParameter:
        return CParameterValue(address, threshold);
    case kRatioParameter:
        return CParameterValue(address, ratio, ValueKind::Ratio);
    case kAttackParameter:
        return CParameterValue(address, static_cast<int32_t>(attack), ValueKind::Time);
    case kReleaseParameter:
        return CParameterValue(address, static_cast<int32_t>(release), ValueKind::Time);
    case kKneeParameter:
        return CParameterValue(address, knee);
    default:
        return CParameterValue();
    }
}

uint32_t CCompressorObj::LoadFromBlock(const uint8_t* block)
{
    threshold = ThresholdFromDevice(GetI32LE(block), referenceLevel);
    attack = GetU32LE(block + 4);
    release = GetU32LE(block + 8);
    ratio = ClampRatio(GetI32LE(block + 12));
    knee = GetI32LE(block + 16);
    lock = block[20];
    return kBlockSize;
}

uint32_t CCompressorObj::SaveToBlock(uint8_t* block) const
{
    PutU32LE(block, static_cast<uint32_t>(ThresholdToDevice(threshold, referenceLevel)));
    PutU32LE(block + 4, attack);
    PutU32LE(block + 8, release);
    PutU32LE(block + 12, static_cast<uint32_t>(ratio));
    PutU32LE(block + 16, static_cast<uint32_t>(knee));
    block[20] = static_cast<uint8_t>(lock);
    return kBlockSize;
}

void CCompressorObj::Reset()
{
    *this = CCompressorObj(); // assignment keeps the reference level
}

bool CCompressorObj::IsValid() const
{
    return IsThresholdInRange(threshold, referenceLevel) && attack >= 100 && attack <= 100000 && release >= 200 &&
           release <= kMaxRelease && ratio >= kMinRatio && ratio <= kMaxRatio && knee >= 0 && knee <= 1200;
}

bool CCompressorObj::Serialize(CXPArchive& ar)
{
    const bool whole = SerializeVersionedRecord(ar, *this, [](CRecordFields& io, CCompressorObj& r) {
        io.Int(r.threshold);
        io.Int(r.ratio);
        io.Int(r.attack);
        io.Int(r.release);
        io.Int(r.knee);
        io.Int(r.lock);
    });
    if (ar.IsStoring())
        return whole;
    threshold = ClampThreshold(threshold, referenceLevel);
    ratio = ClampRatio(ratio);
    return whole;
}
