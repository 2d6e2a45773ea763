/*
 * Pins down how CLogFile stamps, stores, trims and writes its text by comparing GetText() and the
 * bytes on disk with exact literals. The fixture gives each test a directory of its own and a
 * clock that moves only when the test changes m_now, so stamps can be spelled out in full. Most
 * tests put a file in place first, then build the log, since the first entry takes in what is on
 * disk. The last two tests log from two threads and join them before reading anything back.
 */
#include "core/system/LogFile.h"
#include "core/codec/TextHelpers.h"
#include "tests/support/ByteHelpers.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using boost::gregorian::date;
using boost::posix_time::ptime;
using boost::posix_time::time_duration;

std::string FileText(const std::filesystem::path& path)
{
    const Bytes bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    // Binary mode keeps CR LF as given, so sizes worked out in a test are the sizes on disk. The
    // unnamed stream is closed at the end of the statement, so the text is in the file before a
    // log looks at it.
    std::ofstream(path, std::ios::binary) << text;
}

class LogFileTest : public ::testing::Test
{
protected:
    std::filesystem::path Path() const { return m_dir.Path() / "Logfile.txt"; }
    CLogFile MakeLog(uint32_t limitKb) const
    {
        // The clock reads m_now at each call, so a test can move the time after the log is made.
        // It holds the fixture's address, so the log must not outlive the fixture. Returning the
        // new object directly needs neither a copy nor a move.
        return CLogFile(Utf8ToCString(Path().string()), limitKb, [this] { return m_now; });
    }

    // Logs are locals of the test bodies and so are destroyed before this directory is.
    CTempDir m_dir;
    ptime m_now{date(2024, 3, 5), time_duration(14, 7, 9)};
};

} // namespace

TEST(LogFile, TimeStampIsYearMonthDayAndWholeSeconds)
{
    // Single digits must be padded with zeros, and fractions are cut, not rounded: 23:59:59.750
    // stays 23:59:59 and does not roll over into the year 2000.
    const struct {
        ptime time;
        const char* text;
    } cases[] = {
        {ptime(date(2024, 3, 5), time_duration(14, 7, 9)), "2024-Mar-05 14:07:09"},
        {ptime(date(2000, 1, 1), time_duration(0, 0, 0)), "2000-Jan-01 00:00:00"},
        {ptime(date(1999, 12, 31), time_duration(23, 59, 59) + boost::posix_time::milliseconds(750)),
         "1999-Dec-31 23:59:59"},
        {ptime(date(2031, 9, 17), time_duration(9, 5, 0)), "2031-Sep-17 09:05:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLogFile::FormatTimeStamp(c.time), c.text);
}

TEST_F(LogFileTest, EachEntryIsOneStampedLineAndTheFileHoldsTheWholeText)
{
    CLogFile log = MakeLog(CLogFile::kCoreLimitKb);
    log.Log("Tervin Started");
    EXPECT_EQ(FileText(Path()), "2024-Mar-05 14:07:09 - Tervin Started\r\n");

    // Every LF of a message gets a CR in front, under one stamp; a CR already
    // there is kept as it is.
    m_now += boost::posix_time::seconds(61);
    log.Log("first\nsecond\r\nthird");
    // The 61 seconds carry into the minute, 14:07:09 to 14:08:10, while the first entry keeps the
    // stamp it was given.
    const std::string expected = "2024-Mar-05 14:07:09 - Tervin Started\r\n"
                                 "2024-Mar-05 14:08:10 - first\r\nsecond\r\r\nthird\r\n";
    EXPECT_EQ(log.GetText(), expected);
    EXPECT_EQ(FileText(Path()), expected);

    // The file is replaced through a temporary file, which never stays behind.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
        EXPECT_EQ(entry.path().filename(), "Logfile.txt");
        ++files;
    }
    // An empty directory would pass the loop above unnoticed; the count rules that out.
    EXPECT_EQ(files, 1u);
}

TEST_F(LogFileTest, LimitZeroStoresAndWritesNothing)
{
    // Text already on disk shows that a limit of 0 neither takes the file in nor empties it.
    WriteText(Path(), "kept\r\n");
    CLogFile log = MakeLog(0);
    log.Log("ignored");
    EXPECT_EQ(log.GetText(), "");
    EXPECT_EQ(FileText(Path()), "kept\r\n");
}

TEST_F(LogFileTest, FirstEntryTakesInTheExistingFile)
{
    WriteText(Path(), "2024-Mar-04 10:00:00 - Tervin Closed\r\n");
    CLogFile log = MakeLog(CLogFile::kCoreLimitKb);
    log.Log("Tervin Started");
    EXPECT_EQ(FileText(Path()), "2024-Mar-04 10:00:00 - Tervin Closed\r\n"
                                "2024-Mar-05 14:07:09 - Tervin Started\r\n");
}

TEST_F(LogFileTest, OldestLinesGoWhileTheTextIsAtLeastTheLimit)
{
    // The entry is 40 bytes: 20 for the stamp, 3 for " - ", 15, CR LF.
    const std::string message = "fifteen chars..";
    const std::string entry = "2024-Mar-05 14:07:09 - " + message + "\r\n";
    ASSERT_EQ(entry.size(), 40u);
    // 50 bytes with its CR LF, so dropping this one line is enough in every case: 51,239 - 50 =
    // 51,189, which is below 51,200.
    const std::string first = std::string(48, 'a') + "\r\n";

    const struct {
        std::size_t fileSize;
        bool dropsFirstLine;
    } cases[] = {
        {51199, true}, // 51,239 bytes: over the limit
        {51160, true}, // exactly 51,200: at the limit counts
        {51159, false},
    };
    for (const auto& c : cases) {
        // Fills the file up to fileSize: for 51,199 that is 51,147 letters plus CR LF after the
        // first 50 bytes.
        const std::string second = std::string(c.fileSize - first.size() - 2, 'b') + "\r\n";
        // Opening the stream truncates the file, and each case makes a new log, so nothing carries
        // over from the case before.
        WriteText(Path(), first + second);
        CLogFile log = MakeLog(CLogFile::kCoreLimitKb);
        log.Log(message);
        const std::string expected = (c.dropsFirstLine ? "" : first) + second + entry;
        EXPECT_EQ(FileText(Path()), expected) << c.fileSize;
        EXPECT_EQ(log.GetText(), expected) << c.fileSize;
    }
}

TEST_F(LogFileTest, ALargeExistingFileKeepsOnlyTheNewestLinesBelowTheLimit)
{
    // 1000 lines of 100 bytes: with the 40-byte entry, 489 lines must go
    // before less than 51,200 bytes remain.
    std::string file;
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i) {
        std::string digits = std::to_string(i);
        lines.push_back(std::string(98 - digits.size(), '0') + digits + "\r\n");
        file += lines.back();
    }
    WriteText(Path(), file);
    CLogFile log = MakeLog(CLogFile::kCoreLimitKb);
    log.Log("fifteen chars..");

    std::string expected;
    // 100,040 bytes less 488 lines is 51,240, still too much; one line more leaves 51,140.
    for (int i = 489; i < 1000; ++i)
        expected += lines[i];
    expected += "2024-Mar-05 14:07:09 - fifteen chars..\r\n";
    EXPECT_EQ(FileText(Path()), expected);
}

TEST_F(LogFileTest, AnEntryLongerThanTheLimitEmptiesTheLog)
{
    WriteText(Path(), "2024-Mar-04 10:00:00 - Tervin Closed\r\n");
    CLogFile log = MakeLog(1);
    // The entry takes 23 + 1024 + 2 = 1049 bytes against a limit of 1024. Dropping the old line is
    // not enough, so the new entry goes as well.
    log.Log(std::string(1024, 'x'));
    EXPECT_EQ(log.GetText(), "");
    EXPECT_EQ(FileText(Path()), "");
    EXPECT_TRUE(std::filesystem::exists(Path()));
}

TEST_F(LogFileTest, UnwritablePathKeepsTheTextInMemory)
{
    // The parent directory does not exist, so no file can be created there, and the log must not
    // create the directory itself.
    CLogFile log(Utf8ToCString((m_dir.Path() / "missing" / "Logfile.txt").string()), CLogFile::kCoreLimitKb,
                 [this] { return m_now; });
    log.Log("one");
    log.Log("two");
    // The failed write of the first entry neither loses it nor stops the second from being added.
    EXPECT_EQ(log.GetText(), "2024-Mar-05 14:07:09 - one\r\n2024-Mar-05 14:07:09 - two\r\n");
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "missing"));
}

TEST_F(LogFileTest, TwoThreadsWritingKeepEveryLineWhole)
{
    // 200 lines of at most 28 bytes stay far below the limit, so no line is trimmed and all can be
    // counted.
    CLogFile log = MakeLog(CLogFile::kCoreLimitKb);
    constexpr int kPerThread = 100;
    auto writer = [&log](char tag) {
        for (int i = 0; i < kPerThread; ++i)
            log.Log(std::string(1, tag) + std::to_string(i));
    };
    std::thread ui(writer, 'u');
    std::thread io(writer, 'n');
    ui.join();
    io.join();

    const std::string text = FileText(Path());
    EXPECT_EQ(text, log.GetText());
    int u = 0;
    int n = 0;
    std::size_t start = 0;
    // Steps from one CR LF to the next. After the last one, start is at the end of the text, which
    // the check below the loop uses to show that no unfinished tail is left.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = text.substr(start, end - start);
        ASSERT_EQ(line.rfind("2024-Mar-05 14:07:09 - ", 0), 0u) << line;
        // Skips the 20 bytes of the stamp and the 3 of " - ".
        const std::string body = line.substr(23);
        // Each writer's lines arrive whole and in its own order.
        if (body[0] == 'u')
            EXPECT_EQ(body, "u" + std::to_string(u++));
        else
            EXPECT_EQ(body, "n" + std::to_string(n++));
    }
    EXPECT_EQ(start, text.size());
    EXPECT_EQ(u, kPerThread);
    EXPECT_EQ(n, kPerThread);
}

// Written aside, the text in memory is whole at once and the file catches up
// with it: every line from two threads, in the order the log took them, and
// on disk by the time the log is gone.
TEST_F(LogFileTest, ALogWrittenAsideLeavesEveryLineOnDiskInTheOrderTaken)
{
    WriteText(Path(), "2024-Mar-04 10:00:00 - Tervin Closed\r\n");
    // Declared outside the block so that it survives the log and can be compared with the file
    // afterwards.
    std::string text;
    {
        CLogFile log(Utf8ToCString(Path().string()), CLogFile::kCoreLimitKb, [this] { return m_now; }, true);
        std::thread other([&] {
            for (int i = 0; i < 200; ++i)
                log.Log("other " + std::to_string(i));
        });
        for (int i = 0; i < 200; ++i)
            log.Log("ui " + std::to_string(i));
        other.join();
        // Taken after the join, so it holds all 400 entries; the file is compared only once the
        // closing brace has destroyed the log.
        text = log.GetText();
    }
    EXPECT_EQ(FileText(Path()), text);
    EXPECT_EQ(text.rfind("2024-Mar-04 10:00:00 - Tervin Closed\r\n", 0), 0u);
    for (const char* who : {"ui ", "other "}) {
        std::size_t at = 0;
        for (int i = 0; i < 200; ++i) {
            // Each search starts at the previous hit, so a line out of order is not found. The CR
            // LF in the pattern keeps "ui 1" from matching "ui 10".
            at = text.find(" - " + std::string(who) + std::to_string(i) + "\r\n", at);
            ASSERT_NE(at, std::string::npos) << who << i;
        }
    }
}
