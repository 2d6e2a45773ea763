#include "core/codec/LimiterObj.h"

#include <iterator>

#include "core/codec/ByteOrder.h"
#include "core/codec/DynamicsLevels.h"
#include "core/codec/VersionedRecord.h"

namespace {

constexpr int32_t kThresholdParameter = 0;
constexpr int32_t kAttackParameter = 1;
constexpr int32_t kMultiplierAParameter = 2;
constexpr int32_t kKneeParameter = 3;
constexpr int32_t kMultiplierBParameter = 4;
constexpr int32_t kModeParameter = 5;
constexpr int32_t kAttackFromFrequencyParameter = 6;
constexpr int32_t kLockParameter = 7;

constexpr int32_t kMinMultiplier = 2;
constexpr int32_t kMaxMultiplier = 32;
constexpr int32_t kMinKnee = 200;
constexpr int32_t kMaxKnee = 1200;
constexpr int32_t kLowestValidThreshold = -3000;

constexpr uint8_t kParameterLockBits[] = {0x81, 0x82, 0x84, 0x88, 0x90, 0xA0};

struct AttackStep {
    int32_t below; // 0.01 Hz
    uint32_t attack; // microseconds
};
constexpr AttackStep kAttackSteps[] = {
    {3100, 45000}, {6300, 16000}, {12500, 8000}, {25000, 4000},
    {50000, 2000}, {100000, 1000}, {200000, 500},
};
constexpr uint32_t kShortestAttack = 300;

bool IsMultiplierInRange(int32_t multiplier)
{
    return multiplier >= kMinMultiplier && multiplier <= kMaxMultiplier;
}

bool IsKneeInRange(int32_t knee)
{
    return knee >= kMinKnee && knee <= kMaxKnee;
}

} // namespace

uint32_t LimiterAttackForFrequency(int32_t frequency)
{
    for (const AttackStep& step : kAttackSteps) {
        if (frequency < step.below)
            return step.attack;
    }
    return kShortestAttack;
}

CLimiterObj& CLimiterObj::operator=(const CLimiterObj& other)
{
    threshold = other.threshold;
    attack = other.attack;
    multiplierA = other.multiplierA;
    knee = other.knee;
    multiplierB = other.multiplierB;
    mode = other.mode;
    lock = other.lock;
    return *this;
}

void CLimiterObj::AnnounceTiming(const CParameterAddress& address) const
{
    CParameterAddress moved = address;
    moved.index = 0;
    moved.sub = 0;
    moved.parameter = kAttackParameter;
    NotifyParameterChanged(CParameterValue(moved, static_cast<int32_t>(attack), ValueKind::Time));
    moved.parameter = kMultiplierAParameter;
    NotifyParameterChanged(CParameterValue(moved, multiplierA, ValueKind::Enumeration));
    moved.parameter = kKneeParameter;
    NotifyParameterChanged(CParameterValue(moved, knee));
    moved.parameter = kMultiplierBParameter;
    NotifyParameterChanged(CParameterValue(moved, multiplierB, ValueKind::Enumeration));
}

std::unique_ptr<CMessage> CLimiterObj::ApplyChange(const CParameterValue& value, bool makeMessage)
{
    const CParameterAddress& address = value.address;
    switch (address.parameter) {
    case kBlockRequestParameter:
        return MakeBlockRequest(address);
    case kThresholdParameter:
        threshold = value.level;
        break;
    case kAttackParameter:
        attack = static_cast<uint32_t>(value.value);
        break;
    case kMultiplierAParameter:
        multiplierA = value.value;
        break;
    case kKneeParameter:
        knee = value.level;
        break;
    case kMultiplierBParameter:
        multiplierB = value.value;
        break;
    case kModeParameter:
        mode = value.value;
        if (mode == kAutomatic) {
            multiplierA = kDefaultMultiplier;
            knee = kDefaultKnee;
            multiplierB = kDefaultMultiplier;
        }
        AnnounceTiming(address);
        break;
    case kAttackFromFrequencyParameter:
        attack = LimiterAttackForFrequency(value.value);
        AnnounceTiming(address);
        break;
    case kLockParameter:
        lock = value.value;
        break;
    default:
        break;
    }
    if (!makeMessage)
        return nullptr;

    // The message is the block's first 25 bytes.
    uint8_t block[kBlockSize] = {};
    SaveToBlock(block);
    return MakeChangeMessage(address, 0, block, kMessageSize);
}

CParameterValue CLimiterObj::GetValue(const CParameterAddress& address) const
{
    switch (address.parameter) {
    case kThresholdParameter:
        return CParameterValue(address, threshold);
    case kAttackParameter:
        return CParameterValue(address, static_cast<int32_t>(attack), ValueKind::Time);
    case kMultiplierAParameter:
        return CParameterValue(address, multiplierA, ValueKind::Enumeration);
    case kKneeParameter:
        return CParameterValue(address, knee);
    case kMultiplierBParameter:
        return CParameterValue(address, multiplierB, ValueKind::Enumeration);
    case kModeParameter:
        return CParameterValue(address, mode != kManual ? 1 : 0, ValueKind::OnOff);
    default:
        return CParameterValue();
    }
}

uint32_t CLimiterObj::LoadFromBlock(const uint8_t* block)
{
    threshold = ThresholdFromDevice(GetI32LE(block), referenceLevel);
    attack = GetU32LE(block + 4);
    multiplierA = GetI32LE(block + 8);
    knee = GetI32LE(block + 12);
    multiplierB = GetI32LE(block + 16);
    mode = GetI32LE(block + 20);
    lock = block[24];
    return kBlockSize;
}

uint32_t CLimiterObj::SaveToBlock(uint8_t* block) const
{
    PutU32LE(block, static_cast<uint32_t>(ThresholdToDevice(threshold, referenceLevel)));
    PutU32LE(block + 4, attack);
    PutU32LE(block + 8, static_cast<uint32_t>(multiplierA));
    PutU32LE(block + 12, static_cast<uint32_t>(knee));
    PutU32LE(block + 16, static_cast<uint32_t>(multiplierB));
    PutU32LE(block + 20, static_cast<uint32_t>(mode));
    block[24] = static_cast<uint8_t>(lock);
    return kBlockSize;
}

void CLimiterObj::Reset()
{
    *this = CLimiterObj(); // assignment keeps the reference level
}

bool CLimiterObj::IsParameterLocked(int32_t parameter) const
{
    if (parameter < 0 || parameter >= static_cast<int32_t>(std::size(kParameterLockBits)))
        return false;
    return (lock & kParameterLockBits[parameter]) != 0;
}

bool CLimiterObj::IsEditable(const CParameterAddress& address) const
{
    const int32_t p = address.parameter;
    if (p == kThresholdParameter || p == kModeParameter)
        return !IsParameterLocked(p);
    if (p >= kAttackParameter && p <= kMultiplierBParameter)
        return !IsParameterLocked(p) && mode == kManual;
    return false;
}

bool CLimiterObj::IsHidden(const CParameterAddress& address) const
{
    return IsParameterLocked(address.parameter);
}

bool CLimiterObj::IsLocked(const CParameterAddress& address) const
{
    return IsParameterLocked(address.parameter);
}

bool CLimiterObj::IsValid() const
{
    return threshold <= referenceLevel && threshold >= kLowestValidThreshold && attack >= 100 &&
           attack <= 100000 && IsMultiplierInRange(multiplierA) && IsMultiplierInRange(multiplierB) &&
           IsKneeInRange(knee);
}

bool CLimiterObj::Serialize(CXPArchive& ar)
{
    const bool whole = SerializeVersionedRecord(ar, *this, [](CRecordFields& io, CLimiterObj& r) {
        io.Int(r.threshold);
        io.Int(r.attack);
        io.Int(r.multiplierA);
        io.Int(r.knee);
        io.Int(r.multiplierB);
        io.Int(r.mode);
        io.Byte(r.lock);
    });
    if (ar.IsStoring())
        return whole;
    if (!IsKneeInRange(knee))
        knee = kDefaultKnee;
    if (!IsMultiplierInRange(multiplierA))
        multiplierA = kDefaultMultiplier;
    if (!IsMultiplierInRange(multiplierB))
        multiplierB = kDefaultMultiplier;
    threshold = ClampThreshold(threshold, referenceLevel);
    return whole;
}
