#pragma once
#include <cstdint>
#include <string>

#include <boost/thread/mutex.hpp>

#include "core/codec/LocalClock.h"
#include "platform/CString.h"

// The program's plain-text log: held whole in memory, capped by dropping its
// oldest lines, and the whole file rewritten for every line. Written from the
// user-interface thread and the I/O thread, so it has a lock of its own.
// Written aside, a line is on disk soon after Log returns instead of before.
// Callers never pass PINs, lock words or passwords to it.
class CLogFile
{
public:
    // The cap the core gives its log, in KB.
    static constexpr uint32_t kCoreLimitKb = 50;
    // An existing file is read only up to this much of its end.
    static constexpr std::size_t kMaxLoadBytes = 16u * 1024u * 1024u;

    // A limit of 0 switches the log off.
    explicit CLogFile(CString path = {}, uint32_t limitKb = 0, LocalClock clock = LocalNow, bool writtenAside = false);
    // Written aside, it returns once its lines are on disk.
    ~CLogFile();

    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    void SetPath(const CString& path);
    CString GetPath() const;
    void SetLimit(uint32_t limitKb);
    uint32_t GetLimit() const;
    // The text as held in memory, lines ending in CR LF.
    std::string GetText() const;

    // Appends one line stamped with the local time; the first line of a run
    // takes in the file as it was. Write failures are silent and the text
    // stays in memory.
    void Log(const std::string& message);

    // "2024-Mar-05 14:07:09": English month abbreviation, 24-hour clock,
    // whole seconds.
    static std::string FormatTimeStamp(const boost::posix_time::ptime& time);

private:
    mutable boost::mutex m_mutex;
    std::string m_text;
    uint32_t m_limit;
    CString m_path;
    LocalClock m_clock;
    const bool m_writtenAside;
};
