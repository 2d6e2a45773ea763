#include "core/system/PinLockoutTable.h"

#include "core/system/ExceptionLog.h"
#include "core/codec/WholeFile.h"
#include "core/codec/VersionedRecord.h"

CPinLockoutTable::CPinLockoutTable(LocalClock clock)
    : m_epoch(boost::gregorian::date(2000, boost::gregorian::Jan, 10))
    , m_clock(clock ? std::move(clock) : LocalClock(LocalNow))
{
}

int64_t CPinLockoutTable::SecondsSinceEpoch() const
{
    const boost::posix_time::ptime now = m_clock();
    if (now.is_special())
        return 0;
    return static_cast<int64_t>((now - m_epoch).total_seconds());
}

bool CPinLockoutTable::Load()
{
    m_entries.clear();
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(m_path, kMaxFileSize, bytes))
        return false;
    // Read into a scratch table: only a whole, valid table replaces ours.
    CPinLockoutTable scratch;
    CXPArchive ar(bytes.data(), bytes.size());
    if (!scratch.Serialize(ar))
        return false;
    m_entries = std::move(scratch.m_entries);
    return true;
}

bool CPinLockoutTable::Save()
{
    CXPArchive ar;
    if (!Serialize(ar))
        return false;
    const auto length = static_cast<uint32_t>(ar.GetPosition());
    const auto bytes = ar.GetBytes(length, 0);
    return bytes && ReplaceFileContents(m_path, bytes.get(), length);
}

bool CPinLockoutTable::Serialize(CXPArchive& ar)
{
    try {
        if (!SerializeRecordVersion(ar))
            return false;
        if (ar.IsStoring()) {
            ar.WriteInt(static_cast<uint32_t>(m_entries.size()));
            for (CPinLockoutEntry& entry : m_entries)
                entry.Serialize(ar);
            return ar.IsGood();
        }
        uint32_t count = 0;
        if (!ar.ReadInt(count))
            return false;
        // Entries are taken one by one as the stream yields them, so a
        // damaged count never allocates more than the stream holds.
        std::vector<CPinLockoutEntry> read;
        for (uint32_t i = 0; i < count; ++i) {
            CPinLockoutEntry entry;
            if (!entry.Serialize(ar))
                return false;
            read.push_back(entry);
        }
        m_entries = std::move(read);
        return true;
    } catch (...) {
        LogCaughtException("CPinLockoutTable::Serialize");
        return false;
    }
}

std::size_t CPinLockoutTable::IndexOf(const CMacAddress& mac) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].mac == mac)
            return i;
    return kNone;
}

void CPinLockoutTable::RecordWrongPin(const CMacAddress& mac)
{
    if (mac.IsZero())
        return;
    if (const std::size_t i = IndexOf(mac); i != kNone) {
        CPinLockoutEntry& entry = m_entries[i];
        ++entry.count;
        if (entry.count % kAttemptsPerLockout == 0)
            entry.stamp = SecondsSinceEpoch();
    } else {
        m_entries.emplace_back(mac, 1u, 0);
    }
    Save();
}

bool CPinLockoutTable::IsLockedOut(const CMacAddress& mac) const
{
    if (mac.IsZero())
        return false;
    const std::size_t i = IndexOf(mac);
    if (i == kNone || m_entries[i].count % kAttemptsPerLockout != 0)
        return false;
    // A clock set back gives a negative difference, which counts as locked.
    // A stamp read from a damaged file may be far out of range: a difference
    // that does not fit is huge, and locked only when it is negative.
    const int64_t stamp = m_entries[i].stamp;
    int64_t elapsed = 0;
    if (__builtin_sub_overflow(SecondsSinceEpoch(), stamp, &elapsed))
        return stamp > 0;
    return elapsed < kLockoutSeconds;
}

void CPinLockoutTable::ResetPinAttempts(const CMacAddress& mac)
{
    if (mac.IsZero())
        return;
    const std::size_t i = IndexOf(mac);
    if (i == kNone)
        return;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
    Save();
}
