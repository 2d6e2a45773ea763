/*
 * Checks how CPinLockoutTable counts wrong PINs for each MAC address, locks a device out for a
 * time and keeps its entries in a file. RecordWrongPin and ResetPinAttempts save the table
 * themselves, so the tests read the file back without calling Save. Load replaces the entries with
 * those on disk, or leaves none if the file is bad. The fixture's table takes its time from m_now,
 * which the tests move to step through a lockout, and its path lies in a temporary directory.
 */
#include "core/system/PinLockoutTable.h"
#include "core/codec/TextHelpers.h"
#include "tests/support/ByteHelpers.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using boost::posix_time::ptime;
using boost::posix_time::seconds;

// Stamps count seconds from here, so a time written as kEpoch + seconds(n) is stored as n. The
// last test checks that the table uses this same date.
const ptime kEpoch(boost::gregorian::date(2000, 1, 10));

const uint8_t kMacA[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
const uint8_t kMacB[6] = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};

// Replaces the whole file, byte for byte, with no newline translation.
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

class PinLockoutTableTest : public ::testing::Test
{
protected:
    PinLockoutTableTest()
    {
        // Set before any test body runs, because recording a wrong PIN already writes to this
        // path.
        m_table.SetPath(Utf8ToCString(Path().string()));
    }
    std::filesystem::path Path() const { return m_dir.Path() / "ErrorLog.bin"; }
    void WrongPins(const CMacAddress& mac, int times)
    {
        for (int i = 0; i < times; ++i)
            m_table.RecordWrongPin(mac);
    }

    CTempDir m_dir;
    // Declared before the table, whose clock reads it, so it is there for the table's whole life.
    ptime m_now = kEpoch + seconds(1000);
    CPinLockoutTable m_table{[this] { return m_now; }};
    const CMacAddress m_a{kMacA};
    const CMacAddress m_b{kMacB};
};

} // namespace

TEST_F(PinLockoutTableTest, FileHoldsVersionsCountAndTwentySixByteEntries)
{
    WrongPins(m_a, 3); // the third sets the stamp: 1000 s after the epoch
    WrongPins(m_b, 1);
    // Numbers are stored with the low byte first: 1000 is 0x3E8, written E8 03. The second device
    // has one wrong PIN and no lockout yet, so its stamp is zero. An entry is 4 + 4 + 6 + 4 + 8 =
    // 26 bytes.
    const Bytes expected = Hex({
        0x01, 0x00, 0x00, 0x00, // archive version
        0x01, 0x00, 0x00, 0x00, // table version
        0x02, 0x00, 0x00, 0x00, // two entries
        0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, // versions, MAC
        0x03, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,             // count, stamp
        0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, //
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,             //
    });
    EXPECT_EQ(ReadFileBytes(Path()), expected);
}

TEST_F(PinLockoutTableTest, LoadReadsAHandWrittenTable)
{
    WriteBytes(Path(), Hex({
                           0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, //
                           0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
                           0x06, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, //
                           0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55,
                           0x02, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, //
                       }));
    EXPECT_TRUE(m_table.Load());
    // Entries keep the order of the file. The first stamp fills both halves of its eight bytes,
    // which shows that the upper half is read too, and eight FF bytes give -1 because the stamp is
    // signed.
    const std::vector<CPinLockoutEntry> expected = {
        CPinLockoutEntry(m_b, 6, 0x0000000100000002),
        CPinLockoutEntry(m_a, 2, -1),
    };
    EXPECT_EQ(m_table.GetEntries(), expected);

    // What was read goes on counting: the third wrong PIN of A locks it.
    EXPECT_FALSE(m_table.IsLockedOut(m_a));
    m_table.RecordWrongPin(m_a);
    EXPECT_TRUE(m_table.IsLockedOut(m_a));
}

TEST_F(PinLockoutTableTest, EveryThirdWrongPinLocksForFiveMinutes)
{
    WrongPins(m_a, 2);
    EXPECT_FALSE(m_table.IsLockedOut(m_a));
    WrongPins(m_a, 1);
    const ptime locked = m_now;
    EXPECT_TRUE(m_table.IsLockedOut(m_a));
    // The lockout covers seconds 0 to 299 after the stamp; at exactly 300 it is over.
    m_now = locked + seconds(299);
    EXPECT_TRUE(m_table.IsLockedOut(m_a));
    m_now = locked + seconds(300);
    EXPECT_FALSE(m_table.IsLockedOut(m_a));

    // The fourth and fifth do not lock again; the sixth does, from its own time.
    WrongPins(m_a, 2);
    EXPECT_FALSE(m_table.IsLockedOut(m_a));
    // The clock stood at 1300, so the sixth wrong PIN falls at 1310, the stamp expected below.
    m_now += seconds(10);
    WrongPins(m_a, 1);
    EXPECT_TRUE(m_table.IsLockedOut(m_a));
    EXPECT_EQ(m_table.GetEntries().at(0).count, 6u);
    EXPECT_EQ(m_table.GetEntries().at(0).stamp, 1310);

    // A clock set back before the stamp keeps the lockout.
    m_now = locked - seconds(3600);
    // The clock now reads 2600 seconds before the epoch, 3910 before the stamp. The time passed is
    // negative, and that still counts as less than five minutes.
    EXPECT_TRUE(m_table.IsLockedOut(m_a));
}

TEST_F(PinLockoutTableTest, DevicesAreCountedApartAndPlaceholdersNever)
{
    WrongPins(m_a, 3);
    WrongPins(m_b, 2);
    EXPECT_TRUE(m_table.IsLockedOut(m_a));
    EXPECT_FALSE(m_table.IsLockedOut(m_b));

    // A second table with a file of its own, so that other.bin could only come from the calls
    // below.
    CPinLockoutTable fresh([this] { return m_now; });
    const CString otherPath = Utf8ToCString((m_dir.Path() / "other.bin").string());
    fresh.SetPath(otherPath);
    const CMacAddress placeholder;
    // Three wrong PINs would lock a real device; for a default address they add no entry and do
    // not even write the file.
    for (int i = 0; i < 3; ++i)
        fresh.RecordWrongPin(placeholder);
    EXPECT_TRUE(fresh.GetEntries().empty());
    EXPECT_FALSE(fresh.IsLockedOut(placeholder));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "other.bin"));
}

TEST_F(PinLockoutTableTest, ACorrectPinStartsTheCountAfresh)
{
    WrongPins(m_a, 2);
    WrongPins(m_b, 1);
    m_table.ResetPinAttempts(m_a);
    // The entry is removed, not set to zero, so only the other device is left.
    ASSERT_EQ(m_table.GetEntries().size(), 1u);
    EXPECT_EQ(m_table.GetEntries()[0].mac, m_b);

    // The removal was saved.
    CPinLockoutTable reloaded;
    reloaded.SetPath(m_table.GetPath());
    EXPECT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.GetEntries(), m_table.GetEntries());

    WrongPins(m_a, 1);
    // The device comes back as a new entry at the end with a count of 1; its two earlier attempts
    // no longer count.
    EXPECT_EQ(m_table.GetEntries().back(), CPinLockoutEntry(m_a, 1, 0));
    m_table.ResetPinAttempts(CMacAddress()); // nothing to remove
    EXPECT_EQ(m_table.GetEntries().size(), 2u);
}

TEST_F(PinLockoutTableTest, ADamagedFileGivesAnEmptyTable)
{
    // Pieces of a good file: two version numbers, then a count, then entries. The counts one and
    // two also serve as version numbers in the cases below.
    const Bytes head = Hex({0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
    const Bytes entry = Hex({0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55,
                             0x03, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    const Bytes one = Hex({0x01, 0x00, 0x00, 0x00});
    const Bytes two = Hex({0x02, 0x00, 0x00, 0x00});
    // Each case spoils one thing. Skipping 4 bytes of the entry drops its version so that another
    // can be put in front; skipping 8 drops the MAC version as well. The last case has a good
    // first entry, which must not survive the bad second one.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty file", {}},
        {"archive version cut short", Hex({0x01, 0x00, 0x00})},
        {"no count", head},
        {"count without entries", Concat({head, one})},
        {"entry cut short", Concat({head, one, Bytes(entry.begin(), entry.end() - 1)})},
        {"absurd count", Concat({head, Hex({0xFF, 0xFF, 0xFF, 0xFF}), entry})},
        {"second entry missing", Concat({head, two, entry})},
        {"table version 2", Concat({Hex({0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}), one, entry})},
        {"entry version 2", Concat({head, one, two, Bytes(entry.begin() + 4, entry.end())})},
        {"MAC version 2", Concat({head, one, one, two, Bytes(entry.begin() + 8, entry.end())})},
        {"good entry then a bad one", Concat({head, two, entry, Hex({0x00, 0x00, 0x00, 0x00}),
                                               Bytes(entry.begin() + 4, entry.end())})},
    };
    for (const auto& c : cases) {
        WrongPins(m_b, 1); // something in memory that a failed load must not keep either
        // Has to come after WrongPins, which saves to the same path and would overwrite the
        // damaged bytes.
        WriteBytes(Path(), c.bytes);
        EXPECT_FALSE(m_table.Load()) << c.what;
        EXPECT_TRUE(m_table.GetEntries().empty()) << c.what;
        EXPECT_FALSE(m_table.IsLockedOut(m_a)) << c.what;
    }

    // A file too large to be a table is not read at all.
    WriteBytes(Path(), Concat({head, one, entry}));
    // The opening bytes still form a good table with one entry; the file is made one byte larger
    // than the maximum.
    std::filesystem::resize_file(Path(), CPinLockoutTable::kMaxFileSize + 1);
    EXPECT_FALSE(m_table.Load());
    EXPECT_TRUE(m_table.GetEntries().empty());

    // Nor is a missing one; the table is then written afresh.
    std::filesystem::remove(Path());
    EXPECT_FALSE(m_table.Load());
    WrongPins(m_a, 1);
    // The first 14 bytes of the entry are its two versions and the MAC; after them come a count of
    // 1 and an empty stamp, as one wrong PIN sets none.
    EXPECT_EQ(ReadFileBytes(Path()), Concat({head, one, Bytes(entry.begin(), entry.begin() + 14),
                                             Hex({0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}));
}

TEST_F(PinLockoutTableTest, AnUnwritableFileKeepsTheTableInMemory)
{
    m_table.SetPath(Utf8ToCString((m_dir.Path() / "missing" / "ErrorLog.bin").string()));
    WrongPins(m_a, 3);
    // A lockout takes effect even though it could not be saved; only Save reports the failure.
    EXPECT_TRUE(m_table.IsLockedOut(m_a));
    EXPECT_FALSE(m_table.Save());
}

TEST(PinLockoutTable, EpochIsTheTenthOfJanuary2000LocalTime)
{
    // The clock holds a reference to this variable, so each assignment below shows in the next
    // call.
    ptime now = kEpoch;
    CPinLockoutTable table([&now] { return now; });
    EXPECT_EQ(table.SecondsSinceEpoch(), 0);
    now = ptime(boost::gregorian::date(2024, 3, 5), boost::posix_time::time_duration(14, 7, 9));
    // 8821 days from 2000-01-10 to 2024-03-05.
    EXPECT_EQ(table.SecondsSinceEpoch(), 8821LL * 86400 + 14 * 3600 + 7 * 60 + 9);
    now = kEpoch - seconds(5);
    // A time before the epoch gives a negative number and is not raised to zero.
    EXPECT_EQ(table.SecondsSinceEpoch(), -5);
}
