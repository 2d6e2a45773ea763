/*
 * Holds one filter's settings and keeps them within limits that depend on the filter type.
 * ApplyChange takes a single parameter change, limits it, notifies about values that a new type
 * has moved, and can build a device message from the whole state. Loading from a block or a file
 * fills the settings first and then calls ClampToTypeLimits, since the limits cannot be chosen
 * before the type is known. AccessOf works out from the type and the lock bits what the three
 * access queries answer.
 */
#include "core/codec/FilterObj.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"
#include "core/codec/VersionedRecord.h"

namespace {

// Both ends belong to the range.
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

const std::vector<int32_t>& CFilterObj::GetIntegerList() const
{
    // A shared empty list lets a reference be returned when this filter has no list of its own.
    static const std::vector<int32_t> kNone;
    return m_integerList ? *m_integerList : kNone;
}

void CFilterObj::SetIntegerList(std::vector<int32_t> list)
{
    // No list is held as a null pointer. Either branch destroys the old list, so references from
    // GetIntegerList do not outlive this call.
    if (list.empty())
        m_integerList.reset();
    else
        m_integerList = std::make_unique<std::vector<int32_t>>(std::move(list));
}

CFilterObj& CFilterObj::operator=(const CFilterObj& other)
{
    // The integer list is not copied: the target keeps its own.
    m_settings = other.m_settings;
    return *this;
}

void CFilterObj::ClampGain()
{
    SSettings& s = m_settings;
    // A gain of -2000 stays as it is for the parametric type and becomes -1500 for the others.
    s.gain = s.type == kParametric ? std::clamp(s.gain, -3000, 1500) : std::clamp(s.gain, -1500, 1500);
}

void CFilterObj::ClampQ()
{
    SSettings& s = m_settings;
    const Range r = QRangeOf(s.type);
    s.q = std::clamp(s.q, r.low, r.high);
}

void CFilterObj::ClampToTypeLimits()
{
    // Whatever a file or a device holds is brought within the type's limits (the
    // gain is not), so no Q or frequency of 0 ever reaches a response curve.
    ClampQ();
    SSettings& s = m_settings;
    // A high shelf at 5000 is raised to 10000, while one at 3000000 fails this test and is brought
    // down to 2000000 by the last branch. A low shelf at 0 goes there too and becomes 2000.
    if (s.type == kHighShelf && s.frequency < kHighShelfLowest)
        s.frequency = kHighShelfLowest;
    else if (s.type == kLowShelf && s.frequency > kLowShelfHighest)
        s.frequency = kLowShelfHighest;
    else
        s.frequency = std::clamp(s.frequency, IsCrossoverType(s.type) ? kCrossoverLowest : kLowest, kHighest);
}

std::unique_ptr<CMessage> CFilterObj::ApplyChange(const CParameterValue& value, bool makeMessage)
{
    SSettings& s = m_settings;
    const CParameterAddress& address = value.address;
    // A parameter without a case changes nothing, but still gives a message if one is wanted.
    switch (address.parameter) {
    case kBlockRequestParameter:
        // A block request returns its message at once, whatever makeMessage says.
        return MakeBlockRequest(address);
    case kGainParameter:
        // The gain is read from level, where the other parameters use value.
        s.gain = value.level;
        ClampGain();
        break;
    case kFrequencyParameter:
        s.frequency = static_cast<uint32_t>(value.value);
        // Types from 100 up get no floor here, so they can hold 1000 or less, which the message
        // below sends as 0.
        if (s.type == kHighShelf)
            s.frequency = std::max(s.frequency, kHighShelfLowest);
        else if (s.type == kLowShelf)
            s.frequency = std::clamp(s.frequency, kLowest, kLowShelfHighest);
        else if (s.type < 100)
            s.frequency = std::max(s.frequency, kLowest);
        break;
    case kQParameter:
        s.q = static_cast<uint32_t>(value.value);
        ClampQ();
        break;
    case kTypeParameter: {
        // The old type and frequency are kept to tell a real change from a repeat, and a moved
        // frequency from one that stayed.
        const int32_t oldType = s.type;
        const uint32_t oldFrequency = s.frequency;
        s.type = value.value;
        // Setting the same type again leaves Q and frequency alone. Types 1 to 4 start at their
        // own Q and the phase type at 90 degrees; leaving the phase type for one above 4 or for 0
        // restores the default Q, because degrees mean nothing there.
        if (s.type != oldType) {
            if (s.type >= 1 && s.type <= 4) {
                s.q = kShelfQ;
                if (s.type == kHighShelf)
                    s.frequency = std::max(s.frequency, kHighShelfLowest);
                else if (s.type == kLowShelf)
                    s.frequency = std::min(s.frequency, kLowShelfHighest);
            } else if (s.type == kPhase) {
                s.q = kPhaseDegrees;
            } else if (oldType == kPhase) {
                s.q = kDefaultQ;
            }
        }
        // Has to follow the type change: going from parametric at -2500 to another type leaves
        // -1500.
        ClampGain();
        // The controls of the moved parameters keep the band they show.
        CParameterAddress moved = address;
        moved.parameter = kGainParameter;
        // Gain and Q are told on every type message, even when they did not move; the frequency is
        // told when it did.
        NotifyParameterChanged(CParameterValue(moved, s.gain));
        moved.parameter = kQParameter;
        NotifyParameterChanged(CParameterValue(moved, static_cast<int32_t>(s.q), ValueKind::Q));
        if (s.frequency != oldFrequency) {
            moved.parameter = kFrequencyParameter;
            NotifyParameterChanged(CParameterValue(moved, static_cast<int32_t>(s.frequency), ValueKind::Frequency));
        }
        break;
    }
    case kBypassParameter:
        // Keeps the low 8 bits, so 256 would be stored as 0.
        s.bypass = static_cast<uint8_t>(value.value);
        break;
    case kLockParameter:
        s.lock = static_cast<uint8_t>(value.value);
        break;
    default:
        break;
    }
    if (!makeMessage)
        return nullptr;

    // The payload carries the whole state, not just the changed parameter, and is filled after the
    // limits have been applied.
    uint8_t payload[kMessageSize];
    PutU32LE(payload, static_cast<uint32_t>(s.gain));
    // The device reads 10 Hz and below as "no frequency".
    PutU32LE(payload + 4, s.frequency <= kCrossoverLowest ? 0 : s.frequency);
    PutU32LE(payload + 8, s.q);
    PutU32LE(payload + 12, static_cast<uint32_t>(s.type));
    PutU32LE(payload + 16, static_cast<uint32_t>(address.index));
    payload[20] = s.bypass;
    payload[21] = s.lock;
    return MakeChangeMessage(address, 0, payload, sizeof payload);
}

CParameterValue CFilterObj::GetValue(const CParameterAddress& address) const
{
    const SSettings& s = m_settings;
    switch (address.parameter) {
    case kGainParameter:
        return CParameterValue(address, s.gain);
    case kFrequencyParameter:
        return CParameterValue(address, static_cast<int32_t>(s.frequency), ValueKind::Frequency);
    case kQParameter:
        return CParameterValue(address, static_cast<int32_t>(s.q), ValueKind::Q);
    case kTypeParameter:
        return CParameterValue(address, s.type, ValueKind::Enumeration);
    case kBypassParameter:
        return CParameterValue(address, s.bypass != 0 ? 1 : 0, ValueKind::OnOff);
    // The lock has no value to read here; it and unknown parameters give a default-constructed
    // value.
    default:
        return CParameterValue();
    }
}

uint32_t CFilterObj::LoadFromBlock(const uint8_t* block)
{
    SSettings& s = m_settings;
    // Three four-byte numbers come first, then one byte each for type, bypass and lock. The gain
    // is kept as it came, even outside the limits ApplyChange holds it to.
    s.frequency = GetU32LE(block);
    s.gain = GetI32LE(block + 4);
    s.q = GetU32LE(block + 8);
    s.type = block[12];
    s.bypass = block[13];
    s.lock = block[14];
    ClampToTypeLimits();
    return kBlockSize;
}

uint32_t CFilterObj::SaveToBlock(uint8_t* block) const
{
    const SSettings& s = m_settings;
    PutU32LE(block, s.frequency);
    PutU32LE(block + 4, static_cast<uint32_t>(s.gain));
    PutU32LE(block + 8, s.q);
    // The type travels as one byte, so values from 0 to 255 come back unchanged.
    block[12] = static_cast<uint8_t>(s.type);
    block[13] = s.bypass;
    block[14] = s.lock;
    return kBlockSize;
}

uint32_t CFilterObj::LoadFromShortBlock(const uint8_t* block)
{
    SSettings& s = m_settings;
    // The short form has no gain or Q, so both keep their earlier values. The Q is then fitted to
    // the new type: 500 becomes 200 when type 1 is loaded.
    s.frequency = GetU32LE(block);
    s.type = block[4];
    s.bypass = block[5];
    s.lock = block[6];
    ClampToTypeLimits();
    return kShortBlockSize;
}

uint32_t CFilterObj::SaveToShortBlock(uint8_t* block) const
{
    const SSettings& s = m_settings;
    PutU32LE(block, s.frequency);
    block[4] = static_cast<uint8_t>(s.type);
    block[5] = s.bypass;
    block[6] = s.lock;
    // Set so that the block does not carry whatever the buffer held before.
    block[7] = 0;
    return kShortBlockSize;
}

void CFilterObj::Reset()
{
    m_settings = SSettings();
}

void CFilterObj::SetDefaultFrequency(uint32_t defaultFrequency)
{
    // Must come first, as it would otherwise overwrite the frequency. The given frequency is not
    // limited here.
    Reset();
    m_settings.frequency = defaultFrequency;
}

uint8_t CFilterObj::LockBitsOf(int32_t parameter)
{
    // Each parameter has its own low bit plus the shared bit 0x80: a lock of 0x02 holds the
    // frequency alone, 0x80 holds all five. Other parameters have no bits and cannot be locked
    // this way.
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
    const SSettings& s = m_settings;
    const bool lockedBits = (s.lock & LockBitsOf(parameter)) != 0;
    switch (parameter) {
    // These three depend on the lock bits alone, so they are answered before the type is looked
    // at.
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
    if (IsCrossoverType(s.type))
        return {false, false, false};
    if (parameter == kGainParameter) {
        // Types 0 to 2 have a gain to edit unless it is locked; the other types left here have
        // none, but still report the lock.
        if (s.type >= 0 && s.type <= 2)
            return {!lockedBits, lockedBits, lockedBits};
        return {false, true, lockedBits};
    }
    if (parameter == kQParameter) {
        const bool editable = IsEqType(s.type) && !lockedBits;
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
    // Checks without changing anything, against the same limits the clamps use. Gain, type and
    // bypass are not corrected on loading, so a freshly loaded filter can still fail here; type
    // 13, for example, has a Q range but is not a known type.
    const SSettings& s = m_settings;
    const int32_t lowestGain = s.type == kParametric ? -3000 : -1500;
    if (s.gain < lowestGain || s.gain > 1500)
        return false;
    if (s.type == kHighShelf && s.frequency < kHighShelfLowest)
        return false;
    if (s.type == kLowShelf && s.frequency > kLowShelfHighest)
        return false;
    const uint32_t lowestFrequency = IsCrossoverType(s.type) ? kCrossoverLowest : kLowest;
    if (s.frequency < lowestFrequency || s.frequency > kHighest)
        return false;
    const Range r = QRangeOf(s.type);
    if (s.q < r.low || s.q > r.high)
        return false;
    const bool knownType = (s.type >= 0 && s.type <= 12) || IsCrossoverType(s.type);
    return knownType && s.bypass <= 1;
}

bool CFilterObj::Serialize(CXPArchive& ar)
{
    const bool whole = SerializeFixedVersionedRecord(ar, m_settings, [](CRecordFields& io, SSettings& r) {
        // The order of these calls is the file layout. Unlike in a block, the type takes a full
        // integer.
        io.Int(r.gain);
        io.Int(r.frequency);
        io.Int(r.q);
        io.Int(r.type);
        io.Byte(r.bypass);
        io.Byte(r.lock);
    });
    // Storing ends here, so the settings are written as they stand and saving does not alter them.
    if (ar.IsStoring())
        return whole;
    // Runs whether or not the record was whole, so the limits hold after a failed read as well.
    ClampToTypeLimits();
    return whole;
}
