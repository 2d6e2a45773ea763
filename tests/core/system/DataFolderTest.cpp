// The data folder takes its folders and its clock from the environment alone.
#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "core/codec/TextHelpers.h"
#include "core/system/DataFolder.h"
#include "tests/core/system/SystemFixture.h"
#include "tests/support/ByteHelpers.h"

namespace {

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read at once. Binary mode keeps line ends as given, and an existing file is overwritten.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(DataFolder, TheFoldersAndTheClockComeFromTheEnvironment)
{
    CTempDir temp;
    // Has to exist before the file is written, since opening a stream creates no folders.
    std::filesystem::create_directory(temp.Path() / "Firmware");
    // A Selva file of version 7: the magic and the version stored bit-reversed.
    WriteBytes(temp.Path() / "Firmware" / "Selva_7.bin",
               Concat({Hex({0x7B, 0x8A, 0xFF, 0x00}), Bytes(16, 0), Hex({0xE0, 0, 0, 0}), Bytes(6, 0)}));
    boost::posix_time::ptime now = boost::posix_time::time_from_string("2024-03-05 14:07:09");
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(temp.Path().string());
    environment.firmwareFolder = Utf8ToCString((temp.Path() / "Firmware").string());
    // The clock refers to the local variable, so a later change to now moves the time the data
    // folder sees. The variable is declared before data and therefore outlives it.
    environment.clock = [&now] { return now; };

    // The environment gives only the base; the data folder adds these two levels itself.
    const std::filesystem::path folder = temp.Path() / "Quorvale" / "QuorvaleControl";
    CDataFolder data(environment, {{L"Selva"}});
    EXPECT_EQ(StringFromCString(data.GetAppDataFolder()), folder.string());
    EXPECT_EQ(StringFromCString(data.GetAppPrefsPath()), (folder / "AppPrefs.dat").string());
    EXPECT_EQ(StringFromCString(data.GetLog().GetPath()), (folder / "Logfile.txt").string());
    EXPECT_EQ(StringFromCString(data.GetPinLockoutTable().GetPath()), (folder / "ErrorLog.bin").string());
    // The byte 0xE0 with its bits reversed is 0x07, hence version 7.
    EXPECT_EQ(data.GetFirmwareRecords().GetVersion(L"Selva"), 7u);

    data.WriteLog("Tervin Started");
    // The stamp is the fixed clock's time with the month as a name, and the line ends in CR LF.
    EXPECT_EQ(data.GetLog().GetText(), "2024-Mar-05 14:07:09 - Tervin Started\r\n");

    const CMacAddress mac = MacEndingIn(3);
    // Exactly as many wrong PINs as it takes to lock this address out.
    for (uint32_t i = 0; i < CPinLockoutTable::kAttemptsPerLockout; ++i)
        data.RecordWrongPin(mac);
    EXPECT_TRUE(data.IsPinLockedOut(mac));
    // Moves the clock instead of waiting. The extra second steps clear of the boundary, so the
    // test does not say whether the lockout still holds at exactly kLockoutSeconds.
    now += boost::posix_time::seconds(CPinLockoutTable::kLockoutSeconds + 1);
    EXPECT_FALSE(data.IsPinLockedOut(mac));
}

TEST(DataFolder, EmptyFieldsAreTheDefaultFolders)
{
    const CDataFolder data{CCoreEnvironment()};
    EXPECT_EQ(data.GetFirmwareFolder(), CFirmwareRecords::GetDefaultFolder());
    // The static lookups, given an empty base, must agree with what an object built from a default
    // environment reports.
    EXPECT_EQ(data.GetAppDataFolder(), CDataFolder::FindAppDataFolder({}));
    EXPECT_FALSE(data.GetAppDataFolder().empty()); // the test run's own XDG data home
    EXPECT_EQ(data.GetLog().GetPath(), CDataFolder::PathInAppDataFolder({}, CDataFolder::kLogFile));
}

TEST(DataFolder, TwoFoldersOfTwoEnvironmentsStayApart)
{
    CTempDir first;
    CTempDir second;
    CCoreEnvironment a;
    a.dataFolderBase = Utf8ToCString(first.Path().string());
    CCoreEnvironment b;
    b.dataFolderBase = Utf8ToCString(second.Path().string());
    // Both objects are alive at the same time, so a path or log shared between them would put both
    // lines into one file.
    CDataFolder one(a);
    CDataFolder two(b);
    one.WriteLog("one");
    two.WriteLog("two");
    const auto logOf = [](const CTempDir& base) {
        const Bytes bytes = ReadFileBytes(base.Path() / "Quorvale" / "QuorvaleControl" / "Logfile.txt");
        return std::string(bytes.begin(), bytes.end());
    };
    // Neither environment sets a clock, so the stamp is not known in advance and only the end of
    // the line is compared.
    EXPECT_TRUE(logOf(first).ends_with(" - one\r\n")) << logOf(first);
    EXPECT_TRUE(logOf(second).ends_with(" - two\r\n")) << logOf(second);
    EXPECT_EQ(logOf(first).find("two"), std::string::npos);
}

TEST(DataFolder, TheFormerDoubledFolderIsMovedOnceWithEveryFile)
{
    CTempDir temp;
    const std::filesystem::path former = temp.Path() / "Quorvale" / "Quorvale";
    const std::filesystem::path folder = temp.Path() / "Quorvale" / "QuorvaleControl";
    // Only the former folder exists at this point; the new one is left out so that there is
    // something to move.
    std::filesystem::create_directories(former);
    const Bytes prefs = Hex({0x01, 0, 0, 0, 0x07, 0, 0, 0});
    WriteBytes(former / "AppPrefs.dat", prefs);
    WriteBytes(former / "Logfile.txt", Bytes{'o', 'l', 'd', '\r', '\n'});
    const CString base = Utf8ToCString(temp.Path().string());

    // The lookup itself performs the move. The former folder must disappear as a whole, and its
    // files must arrive unchanged.
    EXPECT_EQ(StringFromCString(CDataFolder::FindAppDataFolder(base)), folder.string());
    EXPECT_FALSE(std::filesystem::exists(former));
    EXPECT_EQ(ReadFileBytes(folder / "AppPrefs.dat"), prefs);
    CCoreEnvironment environment;
    environment.dataFolderBase = base;
    CDataFolder data(environment);
    data.WriteLog("new");
    const Bytes log = ReadFileBytes(folder / "Logfile.txt");
    // New lines are appended to the moved log, so the old text still comes first.
    EXPECT_TRUE(std::string(log.begin(), log.end()).starts_with("old\r\n")) << std::string(log.begin(), log.end());

    // Once moved, a doubled folder made again later is left alone.
    std::filesystem::create_directories(former);
    // The content differs from prefs, so a second move or a copy in either direction would show in
    // the comparisons below.
    WriteBytes(former / "AppPrefs.dat", Bytes{9});
    EXPECT_EQ(StringFromCString(data.GetAppDataFolder()), folder.string());
    EXPECT_EQ(ReadFileBytes(folder / "AppPrefs.dat"), prefs);
    EXPECT_EQ(ReadFileBytes(former / "AppPrefs.dat"), Bytes{9});
}
