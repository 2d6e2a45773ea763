#include "core/codec/DEQObj.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"
#include "core/codec/DynamicsLevels.h"
#include "core/codec/VersionedRecord.h"

namespace {

constexpr int32_t kMinMaxEffect = 600;
constexpr int32_t kMaxMaxEffect = 1800;
constexpr uint32_t kShelfQ = 70;
constexpr uint32_t kHighShelfLowest = 10000;  // 100 Hz
constexpr uint32_t kLowShelfHighest = 1000000; // 10 kHz
constexpr uint32_t kLowest = 2000;             // 20 Hz
constexpr uint32_t kHighest = 2000000;         // 20 kHz
constexpr uint32_t kMinQ = 40;
constexpr uint32_t kMaxQ = 12800;

int32_t ClampRatio(int32_t ratio)
{
    // A ratio of 0 would divide the curve by zero.
    return std::clamp(ratio, CDEQObj::kMinRatio, CDEQObj::kMaxRatio);
}

} // namespace

CDEQObj& CDEQObj::operator=(const CDEQObj& other)
{
    const int32_t reference = referenceLevel;
    if (this != &other) {
        CProcObj::operator=(other);
        maxEffect = other.maxEffect;
        frequency = other.frequency;
        q = other.q;
        type = other.type;
        threshold = other.threshold;
        ratio = other.ratio;
        attack = other.attack;
        release = other.release;
        level9 = other.level9;
        modeWord = other.modeWord;
        bypass = other.bypass;
        deviceByteA = other.deviceByteA;
        deviceByteB = other.deviceByteB;
    }
    referenceLevel = reference;
    return *this;
}

std::unique_ptr<CMessage> CDEQObj::ApplyChange(const CParameterValue& value, bool makeMessage)
{
    const CParameterAddress& address = value.address;
    switch (address.parameter) {
    case kBlockRequestParameter:
        return MakeBlockRequest(address);
    case 1:
        maxEffect = std::clamp(value.level, kMinMaxEffect, kMaxMaxEffect);
        break;
    case 2:
        frequency = static_cast<uint32_t>(value.value);
        if (type == kHighShelf)
            frequency = std::max(frequency, kHighShelfLowest);
        else if (type == kLowShelf)
            frequency = std::clamp(frequency, kLowest, kLowShelfHighest);
        else if (type == kParametric)
            frequency = std::max(frequency, kLowest);
        break;
    case 3:
        q = static_cast<uint32_t>(value.value);
        q = type == kLowShelf || type == kHighShelf ? std::clamp(q, 25u, 200u) : std::clamp(q, kMinQ, kMaxQ);
        break;
    case 4:
        type = value.value;
        if (type == kLowShelf || type == kHighShelf) {
            CParameterAddress moved = address;
            q = kShelfQ;
            moved.parameter = 3;
            NotifyParameterChanged(CParameterValue(moved, static_cast<int32_t>(q), ValueKind::Q));
            const uint32_t oldFrequency = frequency;
            if (type == kHighShelf)
                frequency = std::max(frequency, kHighShelfLowest);
            else
                frequency = std::min(frequency, kLowShelfHighest);
            if (frequency != oldFrequency) {
                moved.parameter = 2;
                NotifyParameterChanged(CParameterValue(moved, static_cast<int32_t>(frequency), ValueKind::Frequency));
            }
        }
        break;
    case 5:
        threshold = value.level;
        break;
    case 6:
        ratio = ClampRatio(value.value);
        break;
    case 7:
        attack = static_cast<uint32_t>(value.value);
        break;
    case 8:
        release = static_cast<uint32_t>(value.value);
        break;
    case 9:
        level9 = value.level;
        break;
    case 10:
        modeWord = (modeWord & ~kDirectionMask) | (static_cast<uint32_t>(value.value) & kDirectionMask);
        break;
    case 11:
        bypass = static_cast<uint8_t>(value.value);
        break;
    case 12:
        modeWord = (modeWord & kDirectionMask) | (static_cast<uint32_t>(value.value) & ~kDirectionMask);
        break;
    default:
        break;
    }
    if (!makeMessage)
        return nullptr;

    uint8_t payload[kMessageSize];
    PutU32LE(payload, static_cast<uint32_t>(address.index));
    PutU32LE(payload + 4, static_cast<uint32_t>(maxEffect));
    PutU32LE(payload + 8, frequency);
    PutU32LE(payload + 12, q);
    PutU32LE(payload + 16, static_cast<uint32_t>(type));
    PutU32LE(payload + 20, static_cast<uint32_t>(ThresholdToDevice(threshold, referenceLevel)));
    PutU32LE(payload + 24, static_cast<uint32_t>(ratio));
    PutU32LE(payload + 28, attack);
    PutU32LE(payload + 32, release);
    PutU32LE(payload + 36, static_cast<uint32_t>(level9));
    PutU32LE(payload + 40, modeWord);
    payload[44] = bypass;
    payload[45] = deviceByteA;
    payload[46] = deviceByteB;
    return MakeChangeMessage(address, 0, payload, sizeof payload);
}

CParameterValue CDEQObj::GetValue(const CParameterAddress& address) const
{
    switch (address.parameter) {
    case 1:
        return CParameterValue(address, maxEffect);
    case 2:
        return CParameterValue(address, static_cast<int32_t>(frequency), ValueKind::Frequency);
    case 3:
        return CParameterValue(address, static_cast<int32_t>(q), ValueKind::Q);
    case 4:
        return CParameterValue(address, type, ValueKind::Enumeration);
    case 5:
        return CParameterValue(address, threshold);
    case 6:
        return CParameterValue(address, ratio, ValueKind::Ratio);
    case 7:
        return CParameterValue(address, static_cast<int32_t>(attack), ValueKind::Time);
    case 8:
        return CParameterValue(address, static_cast<int32_t>(release), ValueKind::Time);
    case 9:
        return CParameterValue(address, level9);
    case 10:
        return CParameterValue(address, static_cast<int32_t>(modeWord & kDirectionMask), ValueKind::Enumeration);
    case 11:
        return CParameterValue(address, bypass != 0 ? 1 : 0, ValueKind::OnOff);
    case 12:
        return CParameterValue(address, static_cast<int32_t>(modeWord & ~kDirectionMask), ValueKind::Enumeration);
    default:
        return CParameterValue();
    }
}

uint32_t CDEQObj::LoadFromBlock(const uint8_t* block)
{
    threshold = ThresholdFromDevice(GetI32LE(block), referenceLevel);
    attack = GetU32LE(block + 4);
    release = GetU32LE(block + 8);
    ratio = ClampRatio(GetI32LE(block + 12));
    level9 = GetI32LE(block + 16);
    deviceByteB = block[20];
    frequency = GetU32LE(block + 24);
    maxEffect = GetI32LE(block + 28);
    q = GetU32LE(block + 32);
    type = block[36];
    bypass = block[37];
    deviceByteA = block[38];
    modeWord = GetU32LE(block + 40);
    // The curve divides by Q and frequency: a device's 0 must not reach it.
    q = std::clamp(q, kMinQ, kMaxQ);
    frequency = std::clamp(frequency, kLowest, kHighest);
    return kBlockSize;
}

uint32_t CDEQObj::SaveToBlock(uint8_t* block) const
{
    PutU32LE(block, static_cast<uint32_t>(ThresholdToDevice(threshold, referenceLevel)));
    PutU32LE(block + 4, attack);
    PutU32LE(block + 8, release);
    PutU32LE(block + 12, static_cast<uint32_t>(ratio));
    PutU32LE(block + 16, static_cast<uint32_t>(level9));
    block[20] = deviceByteB;
    PutU32LE(block + 24, frequency);
    PutU32LE(block + 28, static_cast<uint32_t>(maxEffect));
    PutU32LE(block + 32, q);
    block[36] = static_cast<uint8_t>(type);
    block[37] = bypass;
    block[38] = deviceByteA;
    PutU32LE(block + 40, modeWord);
    return kBlockSize;
}

void CDEQObj::Reset()
{
    *this = CDEQObj(); // assignment keeps the reference level
}

void CDEQObj::SetDefaultFrequency(uint32_t defaultFrequency)
{
    Reset();
    frequency = defaultFrequency;
}

bool CDEQObj::CheckRanges() const
{
    return maxEffect >= kMinMaxEffect && maxEffect <= kMaxMaxEffect && frequency >= kLowest &&
           frequency <= kHighest && q >= kMinQ && q <= kMaxQ && type >= 0 && type <= 2 &&
           IsThresholdInRange(threshold, referenceLevel) && ratio >= kMinRatio && ratio <= kMaxRatio &&
           attack >= 100 && attack <= 100000 && release >= 200 && release <= 720000;
}

bool CDEQObj::IsValid() const
{
    return CheckRanges();
}

bool CDEQObj::Serialize(CXPArchive& ar)
{
    const bool whole = SerializeVersionedRecord(ar, *this, [](CRecordFields& io, CDEQObj& r) {
        io.Int(r.maxEffect);
        io.Int(r.frequency);
        io.Int(r.q);
        io.Int(r.type);
        io.Int(r.threshold);
        io.Int(r.ratio);
        io.Int(r.attack);
        io.Int(r.release);
        io.Int(r.level9);
        io.Int(r.modeWord);
        io.Byte(r.bypass);
        io.Byte(r.deviceByteA);
        io.Byte(r.deviceByteB);
    });
    if (ar.IsStoring())
        return whole;
    threshold = ClampThreshold(threshold, referenceLevel);
    q = std::clamp(q, kMinQ, kMaxQ);
    ratio = std::max(ratio, kMinRatio);
    if (!CheckRanges())
        Reset();
    return whole;
}
