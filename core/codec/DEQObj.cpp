/*
 * Keeps one dynamic EQ band consistent while it is edited, exchanged with a device and archived.
 * ApplyChange fits the edited value to its limits where it has some, stores it and, if asked,
 * packs the whole band into a message; GetValue reads the parameters back with their kind. The
 * type decides the limits for frequency and Q, so changing it can move both, and listeners are
 * told. Message and block hold the same settings at different offsets, so a layout change in one
 * does not carry over to the other. The reference level lies outside the settings but is needed
 * for each threshold conversion.
 */
#include "core/codec/DEQObj.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"
#include "core/codec/DynamicsLevels.h"
#include "core/codec/VersionedRecord.h"

namespace {

// In 0.01 dB, so 6 to 18 dB.
constexpr int32_t kMinMaxEffect = 600;
constexpr int32_t kMaxMaxEffect = 1800;
// The Q of 0.70 that a band receives when it is turned into a shelf.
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
    m_settings = other.m_settings;
    return *this;
}

std::unique_ptr<CMessage> CDEQObj::ApplyChange(const CParameterValue& value, bool makeMessage)
{
    const CParameterAddress& address = value.address;
    SSettings& s = m_settings;
    switch (address.parameter) {
    case kBlockRequestParameter:
        return MakeBlockRequest(address);
    case kMaxEffectParameter:
        s.maxEffect = std::clamp(value.level, kMinMaxEffect, kMaxMaxEffect);
        break;
    case kFrequencyParameter:
        s.frequency = static_cast<uint32_t>(value.value);
        // The limit follows the current type: 5000 (50 Hz) becomes 10000 on a high shelf but stays
        // on a low shelf or parametric band. When several values are applied in a row, the type
        // therefore has to come before the frequency.
        if (s.type == kHighShelf)
            s.frequency = std::max(s.frequency, kHighShelfLowest);
        else if (s.type == kLowShelf)
            s.frequency = std::clamp(s.frequency, kLowest, kLowShelfHighest);
        else if (s.type == kParametric)
            s.frequency = std::max(s.frequency, kLowest);
        break;
    case kQParameter:
        s.q = static_cast<uint32_t>(value.value);
        // Q is in 0.01, so a shelf takes 0.25 to 2.00 and other types 0.40 to 128.00.
        s.q = s.type == kLowShelf || s.type == kHighShelf ? std::clamp(s.q, 25u, 200u) : std::clamp(s.q, kMinQ, kMaxQ);
        break;
    case kTypeParameter:
        s.type = value.value;
        // A parametric band at 5000 (50 Hz) turned into a high shelf ends with Q 70 and frequency
        // 10000, both announced. Turned into a low shelf it keeps its frequency, and only Q is
        // announced. A Q set before the type is lost here.
        if (s.type == kLowShelf || s.type == kHighShelf) {
            // Index and sub are kept, so the announcement names the same band as the edit.
            CParameterAddress moved = address;
            s.q = kShelfQ;
            moved.parameter = kQParameter;
            NotifyParameterChanged(CParameterValue(moved, static_cast<int32_t>(s.q), ValueKind::Q));
            const uint32_t oldFrequency = s.frequency;
            if (s.type == kHighShelf)
                s.frequency = std::max(s.frequency, kHighShelfLowest);
            else
                s.frequency = std::min(s.frequency, kLowShelfHighest);
            // Q is announced even if it was 70 already, the frequency only when the limit moved
            // it.
            if (s.frequency != oldFrequency) {
                moved.parameter = kFrequencyParameter;
                NotifyParameterChanged(
                    CParameterValue(moved, static_cast<int32_t>(s.frequency), ValueKind::Frequency));
            }
        }
        break;
    case kThresholdParameter:
        s.dynamics.threshold = value.level;
        break;
    case kRatioParameter:
        s.dynamics.ratio = ClampRatio(value.value);
        break;
    case kAttackParameter:
        s.dynamics.attack = static_cast<uint32_t>(value.value);
        break;
    case kReleaseParameter:
        s.dynamics.release = static_cast<uint32_t>(value.value);
        break;
    case kLevel9Parameter:
        s.level9 = value.level;
        break;
    case kDirectionParameter:
        // Replaces the low 28 bits and keeps the top four: 0x80000002 with direction 4 becomes
        // 0x80000004.
        s.modeWord = (s.modeWord & ~kDirectionMask) | (static_cast<uint32_t>(value.value) & kDirectionMask);
        break;
    case kBypassParameter:
        s.bypass = static_cast<uint8_t>(value.value);
        break;
    case kModeTopBitsParameter:
        // The counterpart of the direction case: the new bits are expected in place, not shifted
        // down, and the direction survives. 0x80000002 with 0x10000000 becomes 0x10000002.
        s.modeWord = (s.modeWord & kDirectionMask) | (static_cast<uint32_t>(value.value) & ~kDirectionMask);
        break;
    default:
        break;
    }
    if (!makeMessage)
        return nullptr;

    uint8_t payload[kMessageSize];
    // The band index leads the payload, since one message type serves every band; a block has no
    // such field.
    PutU32LE(payload, static_cast<uint32_t>(address.index));
    PutU32LE(payload + 4, static_cast<uint32_t>(s.maxEffect));
    PutU32LE(payload + 8, s.frequency);
    PutU32LE(payload + 12, s.q);
    PutU32LE(payload + 16, static_cast<uint32_t>(s.type));
    // The dynamics fill bytes 20 to 35, with the threshold converted by the reference level.
    s.dynamics.PutInMessage(payload + 20, m_referenceLevel);
    PutU32LE(payload + 36, static_cast<uint32_t>(s.level9));
    PutU32LE(payload + 40, s.modeWord);
    payload[44] = s.bypass;
    payload[45] = s.deviceByteA;
    payload[46] = s.deviceByteB;
    return MakeChangeMessage(address, 0, payload, sizeof payload);
}

CParameterValue CDEQObj::GetValue(const CParameterAddress& address) const
{
    const SSettings& s = m_settings;
    switch (address.parameter) {
    case kMaxEffectParameter:
        return CParameterValue(address, s.maxEffect);
    case kFrequencyParameter:
        return CParameterValue(address, static_cast<int32_t>(s.frequency), ValueKind::Frequency);
    case kQParameter:
        return CParameterValue(address, static_cast<int32_t>(s.q), ValueKind::Q);
    case kTypeParameter:
        return CParameterValue(address, s.type, ValueKind::Enumeration);
    case kThresholdParameter:
        return CParameterValue(address, s.dynamics.threshold);
    case kRatioParameter:
        return CParameterValue(address, s.dynamics.ratio, ValueKind::Ratio);
    case kAttackParameter:
        return CParameterValue(address, static_cast<int32_t>(s.dynamics.attack), ValueKind::Time);
    case kReleaseParameter:
        return CParameterValue(address, static_cast<int32_t>(s.dynamics.release), ValueKind::Time);
    case kLevel9Parameter:
        return CParameterValue(address, s.level9);
    case kDirectionParameter:
        return CParameterValue(address, static_cast<int32_t>(s.modeWord & kDirectionMask), ValueKind::Enumeration);
    case kBypassParameter:
        // Any nonzero byte reads as on, while the stored byte keeps its exact value for blocks and
        // messages.
        return CParameterValue(address, s.bypass != 0 ? 1 : 0, ValueKind::OnOff);
    case kModeTopBitsParameter:
        // The bits stay in place, so the default word reads as 0x80000000, a negative number.
        // Handed back to ApplyChange, it restores the same bits.
        return CParameterValue(address, static_cast<int32_t>(s.modeWord & ~kDirectionMask), ValueKind::Enumeration);
    default:
        return CParameterValue();
    }
}

uint32_t CDEQObj::LoadFromBlock(const uint8_t* block)
{
    SSettings& s = m_settings;
    s.dynamics.LoadFromBlock(block, m_referenceLevel);
    // A ratio of 0 from the device becomes 2 here.
    s.dynamics.ratio = ClampRatio(s.dynamics.ratio);
    s.level9 = GetI32LE(block + 16);
    s.deviceByteB = block[20];
    s.frequency = GetU32LE(block + 24);
    s.maxEffect = GetI32LE(block + 28);
    s.q = GetU32LE(block + 32);
    // The type is taken unchecked, as is the maximum effect; CheckRanges tells whether they are
    // usable.
    s.type = block[36];
    s.bypass = block[37];
    s.deviceByteA = block[38];
    s.modeWord = GetU32LE(block + 40);
    // The curve divides by Q and frequency: a device's 0 must not reach it.
    s.q = std::clamp(s.q, kMinQ, kMaxQ);
    s.frequency = std::clamp(s.frequency, kLowest, kHighest);
    return kBlockSize;
}

uint32_t CDEQObj::SaveToBlock(uint8_t* block) const
{
    const SSettings& s = m_settings;
    s.dynamics.SaveToBlock(block, m_referenceLevel);
    PutU32LE(block + 16, static_cast<uint32_t>(s.level9));
    // The direct writes below pass over bytes 21 to 23 and 39, which keep what the caller's buffer
    // held.
    block[20] = s.deviceByteB;
    PutU32LE(block + 24, s.frequency);
    PutU32LE(block + 28, static_cast<uint32_t>(s.maxEffect));
    PutU32LE(block + 32, s.q);
    block[36] = static_cast<uint8_t>(s.type);
    block[37] = s.bypass;
    block[38] = s.deviceByteA;
    PutU32LE(block + 40, s.modeWord);
    return kBlockSize;
}

void CDEQObj::Reset()
{
    m_settings = SSettings();
}

void CDEQObj::SetDefaultFrequency(uint32_t defaultFrequency)
{
    // The whole band returns to its defaults, not only the frequency, so settings to be kept must
    // be applied afterwards.
    Reset();
    m_settings.frequency = defaultFrequency;
}

bool CDEQObj::CheckRanges() const
{
    // One value out of range fails the band. Level 9, mode word, bypass and the device bytes are
    // not tested.
    const SSettings& s = m_settings;
    return s.maxEffect >= kMinMaxEffect && s.maxEffect <= kMaxMaxEffect && s.frequency >= kLowest &&
           s.frequency <= kHighest && s.q >= kMinQ && s.q <= kMaxQ && s.type >= 0 && s.type <= 2 &&
           IsThresholdInRange(s.dynamics.threshold, m_referenceLevel) && s.dynamics.ratio >= kMinRatio &&
           s.dynamics.ratio <= kMaxRatio && s.dynamics.attack >= 100 && s.dynamics.attack <= 100000 &&
           s.dynamics.release >= 200 && s.dynamics.release <= 720000;
}

bool CDEQObj::IsValid() const
{
    return CheckRanges();
}

bool CDEQObj::Serialize(CXPArchive& ar)
{
    // The order of these calls is the record's layout for both directions; moving one would make
    // stored records read into the wrong fields.
    const bool whole = SerializeFixedVersionedRecord(ar, m_settings, [](CRecordFields& io, SSettings& s) {
        io.Int(s.maxEffect);
        io.Int(s.frequency);
        io.Int(s.q);
        io.Int(s.type);
        s.dynamics.Fields(io);
        io.Int(s.level9);
        io.Int(s.modeWord);
        io.Byte(s.bypass);
        io.Byte(s.deviceByteA);
        io.Byte(s.deviceByteB);
    });
    // Storing ends here, so saving never alters the band.
    if (ar.IsStoring())
        return whole;
    SSettings& s = m_settings;
    // Repairs come before the check, so a band that can be mended is not thrown away. The ratio is
    // only raised: 0 becomes 2 and the band survives, but 20 fails the check and resets the band.
    s.dynamics.threshold = ClampThreshold(s.dynamics.threshold, m_referenceLevel);
    s.q = std::clamp(s.q, kMinQ, kMaxQ);
    s.dynamics.ratio = std::max(s.dynamics.ratio, kMinRatio);
    if (!CheckRanges())
        Reset();
    // Reports on the record alone, so a band that was reset does not change the result.
    return whole;
}
