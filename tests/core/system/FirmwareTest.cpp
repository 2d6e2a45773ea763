/*
 * Writes small files into temporary folders and checks the two classes that read them:
 * CFirmwareRecords, which takes a version from a 30-byte header and keeps the newest file of each
 * product line, and CFirmwareFile, which loads one file and hands it out in chunks. Failures come
 * back as plain values: version 0 with an empty path, false from Load, or a null chunk of size 0.
 * Both classes keep state between calls. A new Scan drops the earlier results, while Load and
 * Close put the chunk position back to the start.
 */
#include "core/codec/FirmwareFile.h"
#include "core/system/FirmwareRecords.h"
#include "core/codec/TextHelpers.h"
#include "platform/ExecutablePath.h"
#include "tests/support/ByteHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <sys/stat.h>

namespace {

// A header as a file stores it: the magic DE 51 FF 00 bit-reversed, 16
// unused bytes, the four stored version bytes, 6 unused bytes.
Bytes StoredHeader(Bytes storedVersion, Bytes storedMagic = Hex({0x7B, 0x8A, 0xFF, 0x00}))
{
    // The parts add up to 4 + 16 + 4 + 6 = 30 bytes. The filler is not zero, so a version read
    // from the wrong offset would not pass for an empty one.
    return Concat({storedMagic, Bytes(16, 0x5A), storedVersion, Bytes(6, 0xC3)});
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    // The temporary stream truncates an existing file and closes at the end of the statement, so a
    // test can rewrite one path and read it back at once.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

CString Wide(const std::filesystem::path& path)
{
    return Utf8ToCString(path.string());
}

// The product lines as the families register them.
const std::vector<SFirmwareLine> kLines = {
    {L"Selva"}, {L"Paxo", EFirmwareHeader::AsStored}, {L"Kora"}, {L"Loma"}, {L"Ambra"}, {L"Fenn"},
    {L"Zepa1"}, {L"Ivra"},  {L"Cusk"},                   {L"Tessa"}, {L"Quenta"},
};

// The added i / 256 keeps the pattern from repeating every 256 bytes: bytes 0, 256 and 512 are 0,
// 1 and 2. Without it every 512-byte chunk would look the same, and one handed out from the wrong
// offset would pass.
Bytes Numbered(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return bytes;
}

} // namespace

TEST(FirmwareRecords, VersionComesFromTheBitReversedHeader)
{
    CTempDir dir;
    // Version 0x00010203 is 03 02 01 00 little-endian, stored as C0 40 80 00.
    const Bytes good = StoredHeader(Hex({0xC0, 0x40, 0x80, 0x00}));
    // Both readers run on every row and differ only in how they take the four version bytes. C0 40
    // 80 00 is 0x00010203 once each byte's bits are reversed, and 0x008040C0 when read as it
    // stands. The magic must be the bit-reversed one for both of them.
    const struct {
        const char* what;
        Bytes bytes;
        uint32_t version;
        uint32_t storedVersion;
    } cases[] = {
        {"header alone", good, 0x00010203, 0x008040C0},
        {"header and body", Concat({good, Numbered(4000)}), 0x00010203, 0x008040C0},
        {"magic not reversed", StoredHeader(Hex({0xC0, 0x40, 0x80, 0x00}), Hex({0xDE, 0x51, 0xFF, 0x00})), 0, 0},
        {"other magic", StoredHeader(Hex({0xC0, 0x40, 0x80, 0x00}), Hex({0x7B, 0x8A, 0xFF, 0x01})), 0, 0},
        {"29 bytes", Bytes(good.begin(), good.end() - 1), 0, 0},
        {"empty", {}, 0, 0},
        // A line whose header is kept as stored reads the version unreversed.
        {"unreversed version", StoredHeader(Hex({0x03, 0x02, 0x01, 0x00})), 0x008040C0, 0x00010203},
    };
    for (const auto& c : cases) {
        const auto path = dir.Path() / "fw.bin";
        WriteBytes(path, c.bytes);
        EXPECT_EQ(CFirmwareRecords::ReadFirmwareVersion(Wide(path)), c.version) << c.what;
        EXPECT_EQ(CFirmwareRecords::ReadStoredFirmwareVersion(Wide(path)), c.storedVersion) << c.what;
    }
    EXPECT_EQ(CFirmwareRecords::ReadFirmwareVersion(Wide(dir.Path() / "missing.bin")), 0u);
    EXPECT_EQ(CFirmwareRecords::ReadFirmwareVersion(Wide(dir.Path())), 0u);
}

TEST(FirmwareRecords, ScanKeepsTheNewestFilePerLine)
{
    CTempDir dir;
    const auto& d = dir.Path();
    // Stored version bytes: 5 -> A0, 7 -> E0, 3 -> C0, 6 -> 60, 4 -> 20.
    WriteBytes(d / "Selva_1.bin", StoredHeader(Hex({0xA0, 0, 0, 0})));
    WriteBytes(d / "Selva_2.bin", StoredHeader(Hex({0xE0, 0, 0, 0})));
    WriteBytes(d / "Selva_3.bin", StoredHeader(Hex({0xA0, 0, 0, 0})));
    WriteBytes(d / "Selva_4.bin", StoredHeader(Hex({0xE0, 0, 0, 0}))); // equal: the first stays
    WriteBytes(d / "Kora_bad.bin", StoredHeader(Hex({0xE0, 0, 0, 0}), Hex({0, 0, 0, 0})));
    std::filesystem::create_directory(d / "Loma_dir.bin");
    // Neither the folder, whose own name matches, nor the file inside it counts: the scan does not
    // go down into folders, and the line stays at version 0.
    WriteBytes(d / "Loma_dir.bin" / "Loma_inner.bin", StoredHeader(Hex({0xE0, 0, 0, 0})));
    WriteBytes(d / "Paxo_proto.bin", StoredHeader(Hex({0x09, 0, 0, 0})));
    WriteBytes(d / "Zepa1_panel.bin", StoredHeader(Hex({0xC0, 0, 0, 0})));
    // Version 4 would beat the 3 of Zepa1, so a match on "Zepa" alone would show.
    WriteBytes(d / "Zepa2_panel.bin", StoredHeader(Hex({0x20, 0, 0, 0})));
    // This is version 6 against the 4 of the file below, so a comparison that ignored case would
    // pick the wrong one.
    WriteBytes(d / "ivra.bin", StoredHeader(Hex({0x60, 0, 0, 0})));     // the case differs
    WriteBytes(d / "Ivra", StoredHeader(Hex({0x20, 0, 0, 0})));         // the prefix alone matches
    WriteBytes(d / "Cus", StoredHeader(Hex({0x60, 0, 0, 0})));          // shorter than "Cusk"
    WriteBytes(d / "Tessa_zero.bin", StoredHeader(Hex({0, 0, 0, 0}))); // version 0 never enters
    // Too short to hold a header.
    WriteBytes(d / "Quenta_short.bin", Bytes(12, 0x7B));
    // Opening a pipe for reading waits until someone opens it for writing, which nobody does here.
    // The scan must therefore recognise that it is no regular file before opening it.
    ASSERT_EQ(::mkfifo((d / "Fenn_pipe.bin").c_str(), 0600), 0); // must not block the scan

    CFirmwareRecords records(kLines);
    records.Scan(Wide(d));
    // Checks version and path together, since they must come from the same file; a null name
    // stands for an empty path.
    const auto expect = [&](const wchar_t* line, const char* name, uint32_t version) {
        EXPECT_EQ(records.GetVersion(line), version) << StringFromCString(line);
        EXPECT_EQ(records.GetPath(line), name ? Wide(d / name) : CString()) << StringFromCString(line);
    };
    expect(L"Selva", "Selva_2.bin", 7);
    expect(L"Paxo", "Paxo_proto.bin", 9);
    expect(L"Kora", nullptr, 0);
    expect(L"Loma", nullptr, 0);
    expect(L"Ambra", nullptr, 0);
    expect(L"Fenn", nullptr, 0);
    expect(L"Zepa1", "Zepa1_panel.bin", 3);
    expect(L"Ivra", "Ivra", 4);
    expect(L"Cusk", nullptr, 0);
    expect(L"Tessa", nullptr, 0);
    expect(L"Quenta", nullptr, 0);
    expect(L"Zepa2", nullptr, 0); // no family registered it

    // A later scan starts from nothing.
    records.Scan(Wide(d / "no-such-folder"));
    // The lines themselves survive a scan of a missing folder; only what was found for them is
    // cleared.
    for (const SFirmwareLine& line : records.GetLines()) {
        EXPECT_EQ(records.GetVersion(line.prefix), 0u);
        EXPECT_TRUE(records.GetPath(line.prefix).empty());
    }
}

TEST(FirmwareRecords, PrefixesMatchTheStartOfTheName)
{
    const struct {
        const wchar_t* name;
        const wchar_t* line; // empty: none
    } cases[] = {
        {L"Selva_v2.bin", L"Selva"}, {L"Paxo", L"Paxo"},   {L"Kora4x8.bin", L"Kora"},  {L"Loma.bin", L"Loma"},
        {L"Ambra.bin", L"Ambra"},    {L"Fenn.bin", L"Fenn"}, {L"Zepa1.bin", L"Zepa1"}, {L"Ivra.bin", L"Ivra"},
        {L"Cusk.bin", L"Cusk"},      {L"Tessa.bin", L"Tessa"}, {L"Quenta.bin", L"Quenta"}, {L"Zepa.bin", L""},
        {L"xSelva.bin", L""},        {L"", L""},
    };
    const CFirmwareRecords records(kLines);
    // Turns the index from FindLine into its prefix. kNoLine is no valid index, so it has to be
    // caught before GetLines is indexed.
    const auto lineOf = [](const CFirmwareRecords& r, const CString& name) {
        const std::size_t line = r.FindLine(name);
        return line == CFirmwareRecords::kNoLine ? CString() : r.GetLines()[line].prefix;
    };
    for (const auto& c : cases)
        EXPECT_EQ(lineOf(records, c.name), c.line) << StringFromCString(c.name);

    // A line without a prefix would claim every file: it is dropped.
    const CFirmwareRecords withEmpty({{L""}, {L"Kora"}});
    ASSERT_EQ(withEmpty.GetLines().size(), 1u);
    EXPECT_EQ(lineOf(withEmpty, L"Selva.bin"), CString());
    EXPECT_EQ(lineOf(withEmpty, L"Kora.bin"), L"Kora");
}

TEST(FirmwareRecords, DefaultFolderIsBesideTheExecutable)
{
    const std::filesystem::path exe = platform::GetExecutablePath();
    // Ties the test to the name of its own executable: renaming the test program means changing
    // this line.
    EXPECT_EQ(exe.filename(), "system_tests");
    EXPECT_EQ(platform::GetExecutableFolder(), exe.parent_path().string());
    EXPECT_EQ(CFirmwareRecords::GetDefaultFolder(), Wide(exe.parent_path() / "Firmware"));
}

TEST(FirmwareFile, ChunksEndWithAShortOrEmptyLastChunk)
{
    CTempDir dir;
    // The end is marked by a chunk shorter than 512 bytes, so 1024 bytes need a third, empty one,
    // while 1000 bytes end with 488. The percentage counts whole chunks: 2 * 512 / 1000 gives
    // 102.4, above 100. The 100-byte row has no second chunk, so its percentage is not compared.
    const struct {
        std::size_t length;
        std::vector<uint32_t> sizes;
        float percentAfterSecond;
    } cases[] = {
        {1024, {512, 512, 0}, 100.0f},
        {1000, {512, 488}, 102.4f},
        {100, {100}, 0.0f},
    };
    for (const auto& c : cases) {
        const Bytes content = Numbered(c.length);
        WriteBytes(dir.Path() / "Selva.bin", content);
        CFirmwareFile file;
        ASSERT_TRUE(file.Load(Wide(dir.Path() / "Selva.bin"), 512)) << c.length;
        EXPECT_TRUE(file.IsLoaded());
        EXPECT_EQ(file.GetLength(), c.length);
        EXPECT_EQ(file.GetChunkSize(), 512u);
        std::size_t offset = 0;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            // Starts at a value no chunk has, so a size that NextChunk failed to set would show.
            uint32_t size = 99;
            const uint8_t* chunk = file.NextChunk(size);
            ASSERT_EQ(size, c.sizes[i]) << c.length << " chunk " << i;
            if (size > 0) {
                ASSERT_NE(chunk, nullptr);
                EXPECT_EQ(Bytes(chunk, chunk + size), Bytes(content.begin() + offset, content.begin() + offset + size));
            }
            offset += size;
            EXPECT_EQ(file.GetChunksSent(), i + 1);
            // With 1024 bytes all content is out after the second chunk, yet this stays false
            // until the empty third one has been taken.
            EXPECT_EQ(file.IsLastChunkSent(), i + 1 == c.sizes.size());
            if (i == 1) {
                EXPECT_FLOAT_EQ(file.GetPercent(), c.percentAfterSecond);
            }
        }
        uint32_t size = 99;
        // Asking again after the end gives nothing and does not raise the count.
        EXPECT_EQ(file.NextChunk(size), nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(file.GetChunksSent(), c.sizes.size());

        file.Close();
        EXPECT_FALSE(file.IsLoaded());
        EXPECT_FALSE(file.IsLastChunkSent());
        EXPECT_EQ(file.GetLength(), 0u);
        EXPECT_EQ(file.GetChunkSize(), 0u);
        EXPECT_EQ(file.GetChunksSent(), 0u);
        EXPECT_TRUE(file.GetPath().empty());
        EXPECT_EQ(file.NextChunk(size), nullptr);
        EXPECT_EQ(file.GetPercent(), 0.0f);
    }
}

TEST(FirmwareFile, LoadRestartsAndRefusesWhatItCannotHandOut)
{
    CTempDir dir;
    const auto path = dir.Path() / "Selva.bin";
    WriteBytes(path, Numbered(600));
    CFirmwareFile file;
    ASSERT_TRUE(file.Load(Wide(path), 512));
    uint32_t size = 0;
    // 600 bytes make chunks of 512 and 88, so two calls reach the end.
    file.NextChunk(size);
    file.NextChunk(size);
    ASSERT_TRUE(file.IsLastChunkSent());

    // Loading again starts over at chunk 0.
    ASSERT_TRUE(file.Load(Wide(path), 256));
    EXPECT_EQ(file.GetChunksSent(), 0u);
    EXPECT_FALSE(file.IsLastChunkSent());
    EXPECT_EQ(file.GetPath(), Wide(path));
    const uint8_t* first = file.NextChunk(size);
    EXPECT_EQ(size, 256u);
    // Each byte of Numbered depends on its position alone, so the first 256 bytes of the 600-byte
    // file equal Numbered(256).
    EXPECT_EQ(Bytes(first, first + size), Bytes(Numbered(256)));

    const auto tooLarge = dir.Path() / "Selva_huge.bin";
    WriteBytes(tooLarge, {});
    // Grows the file to one byte over the limit without having to build the content in memory.
    std::filesystem::resize_file(tooLarge, CFirmwareFile::kMaxFileSize + 1);
    const struct {
        const char* what;
        CString path;
        uint32_t chunkSize;
    } failures[] = {
        {"missing", Wide(dir.Path() / "missing.bin"), 512},
        {"a folder", Wide(dir.Path()), 512},
        {"too large", Wide(tooLarge), 512},
        {"chunk size 0", Wide(path), 0},
    };
    for (const auto& f : failures) {
        // On the first pass the file still holds the successful load from above, so a refused Load
        // must also drop what was loaded before.
        EXPECT_FALSE(file.Load(f.path, f.chunkSize)) << f.what;
        EXPECT_FALSE(file.IsLoaded()) << f.what;
        EXPECT_EQ(file.GetLength(), 0u) << f.what;
        EXPECT_EQ(file.NextChunk(size), nullptr) << f.what;
        EXPECT_EQ(size, 0u) << f.what;
    }
}
