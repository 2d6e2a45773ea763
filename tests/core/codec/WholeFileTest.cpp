/*
 * Checks the ways a whole file gets replaced: directly, streamed through an archive and then
 * committed, or handed to a background writer. Through all of them the old contents stand until
 * the new ones are complete, and no temporary file stays behind, which the tests check by counting
 * folder entries. The tests for background requests call FinishFileReplacements before they look
 * at the results, because until then writes and callbacks may still be under way. Each test works
 * in its own CTempDir.
 */
#include "core/codec/TextHelpers.h"
#include "core/codec/WholeFile.h"
#include "tests/support/ByteHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

CString Wide(const std::filesystem::path& path)
{
    return Utf8ToCString(path.string());
}

// Masks off the file type bits so that the result compares directly with a chmod value; a failed
// stat gives 0, which matches none of the expected modes.
mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool Replace(const std::filesystem::path& path, const std::string& text, int* error = nullptr)
{
    return ReplaceFileContents(Wide(path), text.data(), text.size(), error);
}

} // namespace

TEST(ReplaceFileContents, KeepsTheReplacedFilesPermissionsAndGivesANewOneTheUmasks)
{
    CTempDir dir;
    const std::filesystem::path kept = dir.Path() / "kept";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // mode is set and the file replaced.
    std::ofstream(kept) << "old";
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    ASSERT_TRUE(Replace(kept, "new"));
    EXPECT_EQ(ReadFileBytes(kept), Hex({'n', 'e', 'w'}));
    EXPECT_EQ(ModeOf(kept), 0640u);

    // The umask belongs to the whole process, so it is put back before the assertion, which would
    // leave the test on failure. A new file gets 0666 & ~027 = 0640.
    const mode_t old = ::umask(027);
    const bool made = Replace(dir.Path() / "made", "x");
    ::umask(old);
    ASSERT_TRUE(made);
    EXPECT_EQ(ModeOf(dir.Path() / "made"), 0640u);
}

TEST(ReplaceFileContents, ALinkStaysAndTheFileItNamesIsReplaced)
{
    CTempDir dir;
    std::filesystem::create_directory(dir.Path() / "real");
    const std::filesystem::path target = dir.Path() / "real" / "system.qsy";
    std::ofstream(target) << "old";
    const std::filesystem::path link = dir.Path() / "link.qsy";
    std::filesystem::create_symlink(target, link);

    ASSERT_TRUE(Replace(link, "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(target), Hex({'n', 'e', 'w'}));
}

TEST(ReplaceFileContents, AFailureTellsItsErrorAndLeavesNothingBehind)
{
    CTempDir dir;
    int error = 0;
    EXPECT_FALSE(Replace(dir.Path() / "missing" / "file", "x", &error));
    EXPECT_EQ(error, ENOENT);

    // A folder in the file's place cannot be renamed over.
    std::filesystem::create_directory(dir.Path() / "folder");
    std::ofstream(dir.Path() / "folder" / "inside") << "kept";
    // Cleared so that the ENOENT from the first failure cannot satisfy the check below.
    error = 0;
    EXPECT_FALSE(Replace(dir.Path() / "folder", "x", &error));
    EXPECT_NE(error, 0);
    EXPECT_EQ(ReadFileBytes(dir.Path() / "folder" / "inside"), Hex({'k', 'e', 'p', 't'}));
    // The count does not descend into folders, so one entry means "folder" alone: no temporary
    // file, and no "missing" folder created on the way.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

namespace {

// Counts direct children whatever their names, so a leftover temporary file shows up even if its
// name starts with a dot.
std::size_t EntriesIn(const std::filesystem::path& folder)
{
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++entries;
    return entries;
}

} // namespace

// Fields small and large, past the file's own buffer several times over, land
// in order; the old file stands until the commit.
TEST(ReplacementFile, AStreamedArchiveReplacesTheFileOnlyWhenCommitted)
{
    CTempDir dir;
    const std::filesystem::path path = dir.Path() / "system.qsy";
    std::ofstream(path) << "old";

    // The archive's constructor writes the version word, so the expected bytes start with it.
    Bytes expected = Hex({0x01, 0x00, 0x00, 0x00});
    CReplacementFile file;
    ASSERT_TRUE(file.Open(Wide(path)));
    CXPArchive ar(file);
    for (int i = 0; i < 200; ++i) {
        // i stays below 256, so it changes just the lowest byte, which comes first in the file.
        ar.WriteInt(static_cast<uint32_t>(0x01020300 + i));
        expected.insert(expected.end(), {static_cast<uint8_t>(i), 0x03, 0x02, 0x01});
        // The 67 multiples of 3 below 200 get 70000 bytes and the other 133 get 5. With 5 more
        // bytes per round and the version word, the file comes to 4,691,669 bytes.
        const Bytes blob(static_cast<std::size_t>(i % 3 == 0 ? 70000 : 5), static_cast<uint8_t>(i));
        ar.Write(blob.data(), blob.size());
        expected.insert(expected.end(), blob.begin(), blob.end());
        ar.WriteByte(0xA5);
        expected.push_back(0xA5);
    }
    EXPECT_EQ(ar.GetPosition(), static_cast<int64_t>(expected.size()));
    EXPECT_TRUE(ar.IsGood());
    EXPECT_EQ(ReadFileBytes(path), Hex({'o', 'l', 'd'}));

    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(file.GetError(), 0);
    EXPECT_EQ(ReadFileBytes(path), expected);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(ReplacementFile, AnUncommittedFileLeavesTheOldOneAndNoTemporaryFile)
{
    CTempDir dir;
    const std::filesystem::path path = dir.Path() / "system.qsy";
    std::ofstream(path) << "old";
    {
        // The inner block ends this object's life without a Commit, and its destruction has to
        // remove the temporary file.
        CReplacementFile file;
        ASSERT_TRUE(file.Open(Wide(path)));
        CXPArchive ar(file);
        const Bytes blob(1 << 20, 0x5A);
        ar.Write(blob.data(), blob.size());
        EXPECT_EQ(EntriesIn(dir.Path()), 2u); // the temporary file beside it
    }
    EXPECT_EQ(ReadFileBytes(path), Hex({'o', 'l', 'd'}));
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);

    // One that could not be opened commits nothing and says why.
    CReplacementFile missing;
    EXPECT_FALSE(missing.Open(Wide(dir.Path() / "missing" / "file")));
    // The failed Commit must not overwrite the errno that Open recorded.
    EXPECT_FALSE(missing.Commit());
    EXPECT_EQ(missing.GetError(), ENOENT);
}

namespace {

std::string FileText(const std::filesystem::path& path)
{
    const Bytes bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

// Requests for two files, many of them before the thread gets to the first:
// each file ends with its newest bytes, every request is told how it went,
// and a failed one tells its errno.
TEST(ReplaceFileContentsAside, EachFileEndsWithItsNewestBytesAndEveryRequestIsTold)
{
    CTempDir dir;
    const std::string large(1 << 20, 'x');
    std::vector<int> told;
    std::mutex mutex;
    // The callback can run on the writing thread, hence the lock. It holds references to the
    // locals above, so FinishFileReplacements has to return before they go out of scope.
    const auto tell = [&](int error) {
        const std::lock_guard<std::mutex> lock(mutex);
        told.push_back(error);
    };
    for (int i = 0; i < 20; ++i) {
        ReplaceFileContentsAside(Wide(dir.Path() / "a"), large + std::to_string(i), tell);
        ReplaceFileContentsAside(Wide(dir.Path() / "b"), "b" + std::to_string(i));
    }
    // Queued last, so its ENOENT is also expected to be reported last, after the 20 results for
    // "a"; that makes 21.
    ReplaceFileContentsAside(Wide(dir.Path() / "missing" / "c"), "c", tell);
    FinishFileReplacements();

    EXPECT_EQ(FileText(dir.Path() / "a"), large + "19");
    EXPECT_EQ(FileText(dir.Path() / "b"), "b19");
    ASSERT_EQ(told.size(), 21u);
    EXPECT_EQ(told.back(), ENOENT);
    told.pop_back();
    // Requests for "a" whose bytes were overtaken by newer ones still report success.
    EXPECT_TRUE(std::all_of(told.begin(), told.end(), [](int error) { return error == 0; }));
    EXPECT_EQ(EntriesIn(dir.Path()), 2u);
}

// A direct replacement made while older bytes for the same file still wait
// aside, or are being written, is the one that stays.
TEST(ReplaceFileContentsAside, AnOlderRequestNeverOvertakesADirectReplacement)
{
    CTempDir dir;
    const std::filesystem::path path = dir.Path() / "prefs";
    const std::string large(1 << 20, 'o');
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 10; ++i) {
            // The 1 MiB writes to another file keep the writer busy, so that requests for "prefs"
            // are likely still waiting when the direct replacement comes.
            ReplaceFileContentsAside(Wide(dir.Path() / "other"), large);
            ReplaceFileContentsAside(Wide(path), "aside");
        }
        ASSERT_TRUE(Replace(path, "direct"));
        // Lets leftover requests run out first; a stale "aside" written after the direct call
        // would show up in the check below.
        FinishFileReplacements();
        EXPECT_EQ(FileText(path), "direct") << round;
    }
}
