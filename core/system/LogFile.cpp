#include "core/system/LogFile.h"

#include <algorithm>

#include <boost/algorithm/string/replace.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/format.hpp>
#include <boost/thread/lock_guard.hpp>

#include "core/codec/WholeFile.h"

CLogFile::CLogFile(CString path, uint32_t limitKb, LocalClock clock, bool writtenAside)
    : m_limit(limitKb)
    , m_path(std::move(path))
    , m_clock(clock ? std::move(clock) : LocalClock(LocalNow))
    , m_writtenAside(writtenAside)
{
}

CLogFile::~CLogFile()
{
    if (m_writtenAside)
        FinishFileReplacements();
}

void CLogFile::SetPath(const CString& path)
{
    boost::lock_guard<boost::mutex> lock(m_mutex);
    m_path = path;
}

CString CLogFile::GetPath() const
{
    boost::lock_guard<boost::mutex> lock(m_mutex);
    return m_path;
}

void CLogFile::SetLimit(uint32_t limitKb)
{
    boost::lock_guard<boost::mutex> lock(m_mutex);
    m_limit = limitKb;
}

uint32_t CLogFile::GetLimit() const
{
    boost::lock_guard<boost::mutex> lock(m_mutex);
    return m_limit;
}

std::string CLogFile::GetText() const
{
    boost::lock_guard<boost::mutex> lock(m_mutex);
    return m_text;
}

std::string CLogFile::FormatTimeStamp(const boost::posix_time::ptime& time)
{
    if (time.is_special())
        return boost::posix_time::to_simple_string(time);
    const boost::gregorian::date day = time.date();
    const boost::posix_time::time_duration clock = time.time_of_day();
    return (boost::format("%04d-%s-%02d %02d:%02d:%02d") % static_cast<int>(day.year()) %
            day.month().as_short_string() % static_cast<int>(day.day()) % clock.hours() % clock.minutes() %
            clock.seconds())
        .str();
}

void CLogFile::Log(const std::string& message)
{
    boost::lock_guard<boost::mutex> lock(m_mutex);
    if (m_limit == 0)
        return;
    const uint64_t cap = static_cast<uint64_t>(m_limit) * 1024u;

    // Only the end of a large file can survive the cap below, so only the end
    // is read: the result is the same as reading it whole.
    if (m_text.empty()) {
        std::string existing;
        if (ReadFileTail(m_path, static_cast<std::size_t>(std::min<uint64_t>(cap, kMaxLoadBytes)), existing))
            m_text = std::move(existing);
    }

    std::string body = message;
    boost::replace_all(body, "\n", "\r\n");
    m_text += FormatTimeStamp(m_clock());
    m_text += " - ";
    m_text += body;
    m_text += "\r\n";

    // Dropping whole lines from the front while the text is at least the cap
    // ends at the first LF that leaves less than the cap behind it.
    if (m_text.size() >= cap) {
        const std::size_t lf = m_text.find('\n', static_cast<std::size_t>(m_text.size() - cap));
        if (lf == std::string::npos)
            m_text.clear();
        else
            m_text.erase(0, lf + 1);
    }

    // Each write is the whole text, so a later one that overtakes a waiting
    // one loses no line.
    if (!m_writtenAside)
        ReplaceFileContents(m_path, m_text.data(), m_text.size());
    else if (!m_path.empty())
        ReplaceFileContentsAside(m_path, m_text);
}
