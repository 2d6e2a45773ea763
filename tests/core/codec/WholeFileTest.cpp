#include "core/codec/TextHelpers.h"
#include "core/codec/WholeFile.h"
#include "tests/support/ByteHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>

namespace {

CString Wide(const std::filesystem::path& path)
{
    return Utf8ToCString(path.string());
}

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
    std::ofstream(kept) << "old";
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    ASSERT_TRUE(Replace(kept, "new"));
    EXPECT_EQ(ReadFileBytes(kept), Hex({'n', 'e', 'w'}));
    EXPECT_EQ(ModeOf(kept), 0640u);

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
    error = 0;
    EXPECT_FALSE(Replace(dir.Path() / "folder", "x", &error));
    EXPECT_NE(error, 0);
    EXPECT_EQ(ReadFileBytes(dir.Path() / "folder" / "inside"), Hex({'k', 'e', 'p', 't'}));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
}
