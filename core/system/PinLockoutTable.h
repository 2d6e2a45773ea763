#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/codec/LocalClock.h"
#include "core/codec/PinLockoutEntry.h"
#include "platform/CString.h"

class CXPArchive;

// Wrong PIN entries per device, kept across restarts: every third wrong PIN
// refuses PIN entry for that device for five minutes. A device is known by
// its MAC; an all-zero MAC (a device never matched to hardware) is never
// counted. The table is saved after every change.
class CPinLockoutTable
{
public:
    static constexpr uint32_t kAttemptsPerLockout = 3;
    static constexpr int64_t kLockoutSeconds = 300;
    // A table file larger than this is not a table this program wrote.
    static constexpr std::size_t kMaxFileSize = 4u * 1024u * 1024u;

    explicit CPinLockoutTable(LocalClock clock = LocalNow);

    void SetPath(const CString& path) { m_path = path; }
    const CString& GetPath() const { return m_path; }
    const std::vector<CPinLockoutEntry>& GetEntries() const { return m_entries; }

    // Replaces the entries with those of the file at the path. A missing file
    // leaves an empty table; a file that is not a whole, valid table also
    // does, and is never half trusted. True when a table was read.
    bool Load();
    // Writes the table to the path through a temporary file. False when it
    // could not be written; the table stays in memory.
    bool Save();
    // Version 1, the count and the entries. Reading answers false and leaves
    // the table as it was unless the whole table is valid.
    bool Serialize(CXPArchive& ar);

    void RecordWrongPin(const CMacAddress& mac);
    // True while PIN entry is refused for the device.
    bool IsLockedOut(const CMacAddress& mac) const;
    // After a correct PIN: forgets the device's count.
    void ResetPinAttempts(const CMacAddress& mac);

    // Now in seconds from the epoch, 10 January 2000 00:00 local time.
    int64_t SecondsSinceEpoch() const;

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // The first entry with the MAC, or kNone.
    std::size_t IndexOf(const CMacAddress& mac) const;

    std::vector<CPinLockoutEntry> m_entries;
    CString m_path;
    boost::posix_time::ptime m_epoch;
    LocalClock m_clock;
};
