/*
 * Holds a limiter's threshold, attack, knee, multipliers, mode and lock, and exchanges them with
 * the device and archives. An edit enters through ApplyChange, which may move further fields and
 * announces those, then sends the front of the block that SaveToBlock fills. Thresholds are
 * converted against m_referenceLevel on the way to and from a block, so that level has to be right
 * before either call. Loading from an archive also brings out-of-range fields back within limits,
 * whereas a block is taken as it comes.
 */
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

// Indexed by parameter number, threshold to mode. Each mask pairs the parameter's own bit with
// 0x80, which locks all six.
constexpr uint8_t kParameterLockBits[] = {0x81, 0x82, 0x84, 0x88, 0x90, 0xA0};

struct AttackStep {
    int32_t below; // 0.01 Hz
    uint32_t attack; // microseconds
};
// The limits must stay ascending, because the search takes the first one above the frequency.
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
        // The comparison is strict. 80 Hz is 8000, below 12500, and gives 8000 microseconds;
        // exactly 1 kHz is 100000, not below its own step, and gives 500. From 2 kHz upwards the
        // shortest attack applies.
        if (frequency < step.below)
            return step.attack;
    }
    return kShortestAttack;
}

CLimiterObj& CLimiterObj::operator=(const CLimiterObj& other)
{
    // Only the settings are copied; the target keeps its own m_referenceLevel.
    m_settings = other.m_settings;
    return *this;
}

void CLimiterObj::AnnounceTiming(const CParameterAddress& address) const
{
    const SSettings& s = m_settings;
    // The edit arrived under the address of another parameter, so each dependent value is sent out
    // under its own number, with index and sub set to zero. The fields must hold their new values
    // before this is called.
    CParameterAddress moved = address;
    moved.index = 0;
    moved.sub = 0;
    moved.parameter = kAttackParameter;
    NotifyParameterChanged(CParameterValue(moved, static_cast<int32_t>(s.attack), ValueKind::Time));
    moved.parameter = kMultiplierAParameter;
    NotifyParameterChanged(CParameterValue(moved, s.multiplierA, ValueKind::Enumeration));
    moved.parameter = kKneeParameter;
    NotifyParameterChanged(CParameterValue(moved, s.knee));
    moved.parameter = kMultiplierBParameter;
    NotifyParameterChanged(CParameterValue(moved, s.multiplierB, ValueKind::Enumeration));
}

std::unique_ptr<CMessage> CLimiterObj::ApplyChange(const CParameterValue& value, bool makeMessage)
{
    const CParameterAddress& address = value.address;
    SSettings& s = m_settings;
    switch (address.parameter) {
    case kBlockRequestParameter:
        return MakeBlockRequest(address);
    case kThresholdParameter:
        s.threshold = value.level;
        break;
    case kAttackParameter:
        s.attack = static_cast<uint32_t>(value.value);
        break;
    case kMultiplierAParameter:
        s.multiplierA = value.value;
        break;
    case kKneeParameter:
        s.knee = value.level;
        break;
    case kMultiplierBParameter:
        s.multiplierB = value.value;
        break;
    case kModeParameter:
        s.mode = value.value;
        // Automatic mode overwrites both multipliers and the knee but leaves the attack alone.
        // Going back to manual does not restore the earlier values; editing continues from the
        // defaults.
        if (s.mode == kAutomatic) {
            s.multiplierA = kDefaultMultiplier;
            s.knee = kDefaultKnee;
            s.multiplierB = kDefaultMultiplier;
        }
        // Announced for either mode, since the switch also changes whether IsEditable allows these
        // four parameters.
        AnnounceTiming(address);
        break;
    case kAttackFromFrequencyParameter:
        // The value is a frequency in 0.01 Hz and is not stored; only the attack derived from it
        // remains.
        s.attack = LimiterAttackForFrequency(value.value);
        AnnounceTiming(address);
        break;
    case kLockParameter:
        s.lock = value.value;
        break;
    default:
        break;
    }
    if (!makeMessage)
        return nullptr;

    // The message is the block's first 25 bytes.
    uint8_t block[kBlockSize] = {};
    SaveToBlock(block);
    // The command is 0 whichever field changed, because the message carries the complete state:
    // six 4-byte fields and the lock byte at offset 24.
    return MakeChangeMessage(address, 0, block, kMessageSize);
}

CParameterValue CLimiterObj::GetValue(const CParameterAddress& address) const
{
    const SSettings& s = m_settings;
    switch (address.parameter) {
    case kThresholdParameter:
        return CParameterValue(address, s.threshold);
    case kAttackParameter:
        return CParameterValue(address, static_cast<int32_t>(s.attack), ValueKind::Time);
    case kMultiplierAParameter:
        return CParameterValue(address, s.multiplierA, ValueKind::Enumeration);
    case kKneeParameter:
        return CParameterValue(address, s.knee);
    case kMultiplierBParameter:
        return CParameterValue(address, s.multiplierB, ValueKind::Enumeration);
    case kModeParameter:
        // Any mode other than manual reads as on.
        return CParameterValue(address, s.mode != kManual ? 1 : 0, ValueKind::OnOff);
    default:
        return CParameterValue();
    }
}

uint32_t CLimiterObj::LoadFromBlock(const uint8_t* block)
{
    SSettings& s = m_settings;
    // The stored threshold is the converted one, so changing m_referenceLevel afterwards does not
    // adjust it.
    s.threshold = ThresholdFromDevice(GetI32LE(block), m_referenceLevel);
    s.attack = GetU32LE(block + 4);
    s.multiplierA = GetI32LE(block + 8);
    s.knee = GetI32LE(block + 12);
    s.multiplierB = GetI32LE(block + 16);
    s.mode = GetI32LE(block + 20);
    s.lock = block[24];
    return kBlockSize;
}

uint32_t CLimiterObj::SaveToBlock(uint8_t* block) const
{
    const SSettings& s = m_settings;
    PutU32LE(block, static_cast<uint32_t>(ThresholdToDevice(s.threshold, m_referenceLevel)));
    PutU32LE(block + 4, s.attack);
    PutU32LE(block + 8, static_cast<uint32_t>(s.multiplierA));
    PutU32LE(block + 12, static_cast<uint32_t>(s.knee));
    PutU32LE(block + 16, static_cast<uint32_t>(s.multiplierB));
    PutU32LE(block + 20, static_cast<uint32_t>(s.mode));
    block[24] = static_cast<uint8_t>(s.lock);
    return kBlockSize;
}

void CLimiterObj::Reset()
{
    // The reference level is not among the settings and survives.
    m_settings = SSettings();
}

bool CLimiterObj::IsParameterLocked(int32_t parameter) const
{
    // Numbers outside the table, including 6 and 7, have no lock bits; the check also guards the
    // array access.
    if (parameter < 0 || parameter >= static_cast<int32_t>(std::size(kParameterLockBits)))
        return false;
    return (m_settings.lock & kParameterLockBits[parameter]) != 0;
}

bool CLimiterObj::IsEditable(const CParameterAddress& address) const
{
    const int32_t p = address.parameter;
    if (p == kThresholdParameter || p == kModeParameter)
        return !IsParameterLocked(p);
    // Attack, knee and multipliers need manual mode as well as an open lock. In automatic mode
    // they are read-only, yet IsHidden and IsLocked still report only the lock bits.
    if (p >= kAttackParameter && p <= kMultiplierBParameter)
        return !IsParameterLocked(p) && m_settings.mode == kManual;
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
    const SSettings& s = m_settings;
    // The upper threshold limit is the reference level, so the same settings can be valid for one
    // object and not for another. The attack limits are 0.1 and 100 milliseconds.
    return s.threshold <= m_referenceLevel && s.threshold >= kLowestValidThreshold && s.attack >= 100 &&
           s.attack <= 100000 && IsMultiplierInRange(s.multiplierA) && IsMultiplierInRange(s.multiplierB) &&
           IsKneeInRange(s.knee);
}

bool CLimiterObj::Serialize(CXPArchive& ar)
{
    const bool whole = SerializeFixedVersionedRecord(ar, m_settings, [](CRecordFields& io, SSettings& s) {
        // The threshold is archived as held, without the device conversion. The order of the calls
        // is the record's layout.
        io.Int(s.threshold);
        io.Int(s.attack);
        io.Int(s.multiplierA);
        io.Int(s.knee);
        io.Int(s.multiplierB);
        io.Int(s.mode);
        io.Byte(s.lock);
    });
    // Storing ends here, so saving never alters the settings.
    if (ar.IsStoring())
        return whole;
    SSettings& s = m_settings;
    // This runs after a failed read too, on whatever the fields then hold. A knee of 100 lies
    // below 200 and becomes the default rather than the nearest limit; the threshold, in contrast,
    // is clamped.
    if (!IsKneeInRange(s.knee))
        s.knee = kDefaultKnee;
    if (!IsMultiplierInRange(s.multiplierA))
        s.multiplierA = kDefaultMultiplier;
    if (!IsMultiplierInRange(s.multiplierB))
        s.multiplierB = kDefaultMultiplier;
    s.threshold = ClampThreshold(s.threshold, m_referenceLevel);
    return whole;
}
