#include "core/codec/FilterObj.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"
#include "core/codec/VersionedRecord.h"

namespace {

struct Range {
    uint32_t low, high;
};

// Shelves and the notch and band sections take narrower Q than the others;
// the phase type holds whole degrees in the Q field.
Range QRangeOf(int32_t type)
{
    switch (type) {
    case 1:
    case 2:
        return {25, 200};
    case 3:
    case 4:
        return {25, 300};
    case CFilterObj::kPhase:
        return {1, 179};
    default:
        return {40, 12800};
    }
}

constexpr uint32_t kShelfQ = 70;
constexpr uint32_t kPhaseDegrees = 90;
constexpr uint32_t kHighShelfLowest = 10000;  // 100 Hz
constexpr uint32_t kLowShelfHighest = 1200000; // 12 kHz
constexpr uint32_t kLowest = 2000;             // 20 Hz
constexpr uint32_t kCrossoverLowest = 1000;    // 10 Hz
constexpr uint32_t kHighest = 2000000;         // 20 kHz

constexpr int32_t kGainParameter = 1;
constexpr int32_t kFrequencyParameter = 2;
constexpr int32_t kQParameter = 3;
constexpr int32_t kTypeParameter = 4;
constexpr int32_t kBypassParameter = 5;
constexpr int32_t kLockParameter = 6;
constexpr int32_t kAlwaysEditableParameter = 99;

} // namespace

CFilterObj& CFilterObj::operator=(const CFilterObj& other)
{
    gain = other.gain;
    frequency = other.frequency;
    q = other.q;
    type = other.type;
    bypass = other.bypass;
    lock = other.lock;
    return *this;
}

void CFilterObj::ClampGain()
{
    gain = type == kParametric ? std::clamp(gain, -3000, 1500) : std::clamp(gain, -1500, 1500);
}

void CFilterObj::ClampQ()
{
    const Range r = QRangeOf(type);
    q = std::clamp(q, r.low, r.high);
}

void CFilterObj::ClampToTypeLimits()
{
    // Whatever a file or a device holds is brought within the type's limits (the
    // gain is not), so no Q or frequency of 0 ever reaches a response curve.
    ClampQ();
    if (type == kHighShelf && frequency < kHighShelfLowest)
        frequency = kHighShelfLowest;
    else if (type == kLowShelf && frequency > kLowShelfHighest)
        frequency = kLowShelfHighest;
    else
        frequency = std::clamp(frequency, IsCrossoverType(type) ? kCrossoverLowest : kLowest, kHighest);
}

std::unique_ptr<CMessage> CFilterObj::ApplyChange(const CParameterValue& value, bool makeMessage)
{
    const CParameterAddress& address = value.address;
    switch (address.parameter) {
    case kBlockRequestParameter:
        return MakeBlockRequest(address);
    case kGainParameter:
        gain = value.level;
        ClampGain();
        break;
    case kFrequencyParameter:
        frequency = static_cast<uint32_t>(value.value);
        if (type == kHighShelf)
            frequency = std::max(frequency, kHighShelfLowest);
        else if (type == kLowShelf)
            frequency = std::clamp(frequency, kLowest, kLowShelfHighest);
        else if (type < 100)
            frequency = std::max(frequency, kLowest);
        break;
    case kQParameter:
        q = static_cast<uint32_t>(value.value);
        ClampQ();
        break;
    case kTypeParameter: {
        const int32_t oldType = type;
        const uint32_t oldFrequency = frequency;
        type = value.value;
        if (type != oldType) {
            if (type >= 1 && type <= 4) {
                q = kShelfQ;
                if (type == kHighShelf)
                    frequency = std::max(frequency, kHighShelfLowest);
                else if (type == kLowShelf)
                    frequency = std::min(frequency, kLowShelfHighest);
            } else if (type == kPhase) {
                q = kPhaseDegrees;
            } else if (oldType == kPhase) {
                q = kDefaultQ;
            }
        }
        ClampGain();
        // The controls of the moved parameters keep the band they show.
        CParameterAddress moved = address;
        moved.parameter = kGainParameter;
        NotifyParameterChanged(CParameterValue(moved, gain));
        moved.parameter = kQParameter;
        NotifyParameterChanged(CParameterValue(moved, static_cast<int32_t>(q), ValueKind::Q));
        if (frequency != oldFrequency) {
            moved.parameter = kFrequencyParameter;
            NotifyParameterChanged(CParameterValue(moved, static_cast<int32_t>(frequency), ValueKind::Frequency));
        }
        break;
    }
    case kBypassParameter:
        bypass = static_cast<uint8_t>(value.value);
        break;
    case kLockParameter:
        lock = static_cast<uint8_t>(value.value);
        break;
    default:
        break;
    }
    if (!makeMessage)
        return nullptr;

    uint8_t payload[kMessageSize];
    PutU32LE(payload, static_cast<uint32_t>(gain));
    // The device reads 10 Hz and below as "no frequency".
    PutU32LE(payload + 4, frequency <= kCrossoverLowest ? 0 : frequency);
    PutU32LE(payload + 8, q);
    PutU32LE(payload + 12, static_cast<uint32_t>(type));
    PutU32LE(payload + 16, static_cast<uint32_t>(address.index));
    payload[20] = bypass;
    payload[21] = lock;
    return MakeChangeMessage(address, 0, payload, sizeof payload);
}

CParameterValue CFilterObj::GetValue(const CParameterAddress& address) const
{
    switch (address.parameter) {
    case kGainParameter:
        return CParameterValue(address, gain);
    case kFrequencyParameter:
        return CParameterValue(address, static_cast<int32_t>(frequency), ValueKind::Frequency);
    case kQParameter:
        return CParameterValue(address, static_cast<int32_t>(q), ValueKind::Q);
    case kTypeParameter:
        return CParameterValue(address, type, ValueKind::Enumeration);
    case kBypassParameter:
        return CParameterValue(address, bypass != 0 ? 1 : 0, ValueKind::OnOff);
    default:
        return CParameterValue();
    }
}

uint32_t CFilterObj::LoadFromBlock(const uint8_t* block)
{
    frequency = GetU32LE(block);
    gain = GetI32LE(block + 4);
    q = GetU32LE(block + 8);
    type = block[12];
    bypass = block[13];
    lock = block[14];
    ClampToTypeLimits();
    return kBlockSize;
}

uint32_t CFilterObj::SaveToBlock(uint8_t* block) const
{
    PutU32LE(block, frequency);
    PutU32LE(block + 4, static_cast<uint32_t>(gain));
    PutU32LE(block + 8, q);
    block[12] = static_cast<uint8_t>(type);
    block[13] = bypass;
    block[14] = lock;
    return kBlockSize;
}

uint32_t CFilterObj::LoadFromShortBlock(const uint8_t* block)
{
    frequency = GetU32LE(block);
    type = block[4];
    bypass = block[5];
    lock = block[6];
    ClampToTypeLimits();
    return kShortBlockSize;
}

void CFilterObj::Reset()
{
    gain = 0;
    frequency = kDefaultFrequency;
    q = kDefaultQ;
    type = kParametric;
    bypass = 0;
    lock = 0;
}

void CFilterObj::SetDefaultFrequency(uint32_t defaultFrequency)
{
    Reset();
    frequency = defaultFrequency;
}

uint8_t CFilterObj::LockBitsOf(int32_t parameter)
{
    switch (parameter) {
    case kGainParameter:
        return 0x81;
    case kFrequencyParameter:
        return 0x82;
    case kQParameter:
        return 0x84;
    case kTypeParameter:
        return 0x88;
    case kBypassParameter:
        return 0x90;
    default:
        return 0;
    }
}

CFilterObj::Access CFilterObj::AccessOf(int32_t parameter) const
{
    const bool lockedBits = (lock & LockBitsOf(parameter)) != 0;
    switch (parameter) {
    case kFrequencyParameter:
    case kTypeParameter:
    case kBypassParameter:
        return {!lockedBits, lockedBits, lockedBits};
    case kAlwaysEditableParameter:
        return {true, false, false};
    default:
        break;
    }
    // A crossover side shows only its frequency, alignment and bypass.
    if (IsCrossoverType(type))
        return {false, false, false};
    if (parameter == kGainParameter) {
        if (type >= 0 && type <= 2)
            return {!lockedBits, lockedBits, lockedBits};
        return {false, true, lockedBits};
    }
    if (parameter == kQParameter) {
        const bool editable = IsEqType(type) && !lockedBits;
        return {editable, !editable, lockedBits};
    }
    return {false, true, true};
}

bool CFilterObj::IsEditable(const CParameterAddress& address) const
{
    return AccessOf(address.parameter).editable;
}

bool CFilterObj::IsHidden(const CParameterAddress& address) const
{
    return AccessOf(address.parameter).hidden;
}

bool CFilterObj::IsLocked(const CParameterAddress& address) const
{
    return AccessOf(address.parameter).locked;
}

bool CFilterObj::IsValid() const
{
    const int32_t lowestGain = type == kParametric ? -3000 : -1500;
    if (gain < lowestGain || gain > 1500)
        return false;
    if (type == kHighShelf && frequency < kHighShelfLowest)
        return false;
    if (type == kLowShelf && frequency > kLowShelfHighest)
        return false;
    const uint32_t lowestFrequency = IsCrossoverType(type) ? kCrossoverLowest : kLowest;
    if (frequency < lowestFrequency || frequency > kHighest)
        return false;
    const Range r = QRangeOf(type);
    if (q < r.low || q > r.high)
        return false;
    const bool knownType = (type >= 0 && type <= 12) || IsCrossoverType(type);
    return knownType && bypass <= 1;
}

bool CFilterObj::Serialize(CXPArchive& ar)
{
    const bool whole = SerializeVersionedRecord(ar, *this, [](CRecordFields& io, CFilterObj& r) {
        io.Int(r.gain);
        io.Int(r.frequency);
        io.Int(r.q);
        io.Int(r.type);
        io.Byte(r.bypass);
        io.Byte(r.lock);
    });
    if (ar.IsStoring())
        return whole;
    ClampToTypeLimits();
    return whole;
}
