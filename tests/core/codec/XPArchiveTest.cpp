/*
 * Fixes the byte format of CXPArchive and how it behaves on damaged input. A storing archive
 * begins with a little-endian version word, and a loading one consumes that word in its
 * constructor, so fields start at offset 4. Records add a version word of their own but no total
 * length, so reads must follow the order of the writes exactly. A failed read leaves its target
 * unchanged and makes IsGood false. The same streams are read from memory, from files and through
 * a CFileReadWindow, and the results must agree.
 */
#include "core/codec/Colour.h"
#include "core/codec/FileReadWindow.h"
#include "core/codec/PointValue.h"
#include "core/codec/Rectangle.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/WholeFile.h"
#include "core/codec/XPArchive.h"
#include "tests/support/ByteHelpers.h"

#include <gtest/gtest.h>

namespace {

// Serves as the archive's leading word and, where a test builds a record by hand, as a record
// version of 1, since both are the same four bytes.
const Bytes kVersionWord = Hex({0x01, 0x00, 0x00, 0x00});

} // namespace

TEST(XPArchive, MemoryStoreWritesPrimitivesLittleEndian)
{
    CXPArchive ar;
    EXPECT_TRUE(ar.IsStoring());
    EXPECT_EQ(ar.GetArchiveVersion(), 1u);
    // The braced types pick the signed and the unsigned overload; both write four bytes, lowest
    // first.
    ar.WriteInt(int32_t{-2});
    ar.WriteInt(uint32_t{0x01020304});
    ar.WriteByte(0xAB);
    ar.WriteByte(true);
    const uint8_t raw[4] = {0xFF, 0x28, 0x28, 0x28};
    ar.Write(raw, 4);
    // WriteString gives a length and the bytes, while SerializeString puts a record version in
    // front: "ab" takes 6 bytes, the record "xyz" takes 11. An empty string still writes its
    // length word.
    ar.WriteString("ab");
    ar.WriteString("");
    std::string record = "xyz";
    std::string emptyRecord;
    EXPECT_TRUE(SerializeString(record, ar));
    EXPECT_TRUE(SerializeString(emptyRecord, ar));
    EXPECT_TRUE(ar.IsGood());

    const Bytes expected = Concat({
        kVersionWord,
        Hex({0xFE, 0xFF, 0xFF, 0xFF}),
        Hex({0x04, 0x03, 0x02, 0x01}),
        Hex({0xAB, 0x01}),
        Hex({0xFF, 0x28, 0x28, 0x28}),
        Hex({0x02, 0x00, 0x00, 0x00, 'a', 'b'}),
        Hex({0x00, 0x00, 0x00, 0x00}),
        Hex({0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 'x', 'y', 'z'}),
        Hex({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
    });
    EXPECT_EQ(Written(ar), expected);
}

TEST(XPArchive, MemoryLoadReadsEveryPrimitiveBack)
{
    const Bytes stream = Concat({
        Hex({0x07, 0x00, 0x00, 0x00}), // an archive version other than 1 is kept, not compared
        Hex({0xFE, 0xFF, 0xFF, 0xFF}),
        Hex({0x04, 0x03, 0x02, 0x01}),
        Hex({0xAB, 0x02}),
        Hex({0xFF, 0x28, 0x30, 0x38}),
        Hex({0x02, 0x00, 0x00, 0x00, 'a', 'b'}),
        Hex({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
    });
    CXPArchive ar(stream.data(), stream.size());
    EXPECT_TRUE(ar.IsLoading());
    EXPECT_EQ(ar.GetArchiveVersion(), 7u);
    // The constructor has already taken the version word.
    EXPECT_EQ(ar.GetPosition(), 4);

    int32_t i = 0;
    uint32_t u = 0;
    uint8_t byte = 0;
    // The stored byte is 2, so the check below shows that a nonzero value other than 1 also reads
    // as true.
    bool flag = false;
    uint8_t quad[4] = {};
    std::string plain;
    // Starts non-empty so that reading a record of length 0 is seen to clear it.
    std::string record = "old";
    EXPECT_TRUE(ar.ReadInt(i));
    EXPECT_TRUE(ar.ReadInt(u));
    EXPECT_TRUE(ar.ReadByte(byte));
    EXPECT_TRUE(ar.ReadByte(flag));
    EXPECT_TRUE(ar.Read4(quad));
    EXPECT_TRUE(ar.ReadString(plain));
    EXPECT_TRUE(SerializeString(record, ar));
    EXPECT_EQ(i, -2);
    EXPECT_EQ(u, 0x01020304u);
    EXPECT_EQ(byte, 0xAB);
    EXPECT_TRUE(flag);
    EXPECT_EQ(Bytes(quad, quad + 4), Hex({0xFF, 0x28, 0x30, 0x38}));
    EXPECT_EQ(plain, "ab");
    EXPECT_EQ(record, "");
    EXPECT_TRUE(ar.IsGood());

    // The stream is exhausted: reads fail and leave their targets alone.
    i = 99;
    EXPECT_FALSE(ar.ReadInt(i));
    EXPECT_EQ(i, 99);
    EXPECT_FALSE(ar.IsGood());
}

TEST(XPArchive, GetBytesOnlyFromTheMemoryStoreArchive)
{
    CXPArchive ar;
    ar.WriteInt(0x11223344);
    auto head = ar.GetBytes(4, 0);
    ASSERT_TRUE(head);
    EXPECT_EQ(Bytes(head.get(), head.get() + 4), kVersionWord);
    // The arguments are count, then offset. The integer lies at offsets 4 to 7 as 44 33 22 11, so
    // two bytes from 6 are 22 11.
    auto tail = ar.GetBytes(2, 6);
    ASSERT_TRUE(tail);
    EXPECT_EQ(Bytes(tail.get(), tail.get() + 2), Hex({0x22, 0x11}));
    EXPECT_FALSE(ar.GetBytes(4, 5)); // beyond what was written
    // In 32 bits, 1 + 0xFFFFFFFF wraps to 0, so a bounds check on a wrapped sum would let this
    // through.
    EXPECT_FALSE(ar.GetBytes(1, 0xFFFFFFFF));

    const Bytes stream = kVersionWord;
    CXPArchive load(stream.data(), stream.size());
    EXPECT_FALSE(load.GetBytes(4, 0));

    CTempDir dir;
    CXPArchive file((dir.Path() / "a.bin").string(), CXPArchive::kStore);
    EXPECT_FALSE(file.GetBytes(4, 0));
}

TEST(XPArchive, FileStoreAndLoadWithAWidePath)
{
    CTempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string utf8Name = "Einstellung \xC3\x84\xE2\x9C\x93.bin";
    const CString widePath = Utf8ToCString((dir.Path() / utf8Name).string());
    {
        CXPArchive ar(widePath, CXPArchive::kStore);
        ar.WriteInt(42);
        std::string text = "Main Rack";
        SerializeString(text, ar);
        EXPECT_TRUE(ar.Close());
    }
    const Bytes expected = Concat({kVersionWord, Hex({42, 0, 0, 0}),
                                   Hex({1, 0, 0, 0, 9, 0, 0, 0, 'M', 'a', 'i', 'n', ' ', 'R', 'a', 'c', 'k'})});
    EXPECT_EQ(ReadFileBytes(dir.Path() / utf8Name), expected);

    CXPArchive load(widePath, CXPArchive::kLoad);
    EXPECT_EQ(load.GetArchiveVersion(), 1u);
    int32_t value = 0;
    std::string text;
    EXPECT_TRUE(load.ReadInt(value));
    EXPECT_TRUE(SerializeString(text, load));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(text, "Main Rack");

    // The whole stream, the version word the constructor consumed included.
    uint32_t length = 0;
    // ReadAll starts from the beginning although the fields before it were already read: 4 bytes
    // of version, 4 of integer and 17 of string record make 25.
    auto all = load.ReadAll(length);
    ASSERT_TRUE(all);
    EXPECT_EQ(Bytes(all.get(), all.get() + length), expected);

    // A blob taken that way reads back through the memory constructor.
    CXPArchive blob(all.get(), length);
    // Reset so that the 42 below has to come from the blob and not from the earlier read.
    value = 0;
    EXPECT_TRUE(blob.ReadInt(value));
    EXPECT_EQ(value, 42);
}

TEST(XPArchive, ReadAllOfAMemoryLoadArchive)
{
    const Bytes stream = Hex({1, 0, 0, 0, 5, 6, 7});
    CXPArchive ar(stream.data(), stream.size());
    uint8_t b = 0;
    // Moves the position to 5, to show that ReadAll returns all 7 bytes regardless of it.
    ar.ReadByte(b);
    uint32_t length = 0;
    auto all = ar.ReadAll(length);
    ASSERT_TRUE(all);
    EXPECT_EQ(Bytes(all.get(), all.get() + length), stream);

    CXPArchive store;
    // length still holds 7 from the call above, so the 0 shows that a refused ReadAll resets it.
    EXPECT_FALSE(store.ReadAll(length));
    EXPECT_EQ(length, 0u);
}

TEST(XPArchive, MissingOrUnwritableFileFailsCleanly)
{
    CTempDir dir;
    // A failed open does not throw; it shows in IsGood and in a version of 0, and a record read
    // afterwards keeps its old values.
    CXPArchive load((dir.Path() / "missing.bin").string(), CXPArchive::kLoad);
    EXPECT_FALSE(load.IsGood());
    EXPECT_EQ(load.GetArchiveVersion(), 0u);
    CRectangle r(1, 2, 3, 4);
    EXPECT_FALSE(r.Serialize(load));
    EXPECT_EQ(r, CRectangle(1, 2, 3, 4));
    uint32_t length = 7;
    EXPECT_FALSE(load.ReadAll(length));
    EXPECT_EQ(length, 0u);

    // The folder is not created on demand, and the failure still stands when Close is called, so a
    // caller that checks Close alone learns of it.
    CXPArchive store((dir.Path() / "no-such-dir" / "x.bin").string(), CXPArchive::kStore);
    store.WriteInt(1);
    EXPECT_FALSE(store.IsGood());
    EXPECT_FALSE(store.Close());
}

TEST(XPArchive, UnknownRecordVersionReadsNothingMoreAndKeepsDefaults)
{
    // A rectangle record of version 2, then a point record of version 1.
    const Bytes stream = Concat({kVersionWord, Hex({2, 0, 0, 0, 9, 0, 0, 0, 8, 0, 0, 0}),
                                 Hex({1, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0})});
    CXPArchive ar(stream.data(), stream.size());
    CRectangle r(10, 20, 30, 40);
    // Version 2 is refused before the fields are touched. The position moves from 4 to 8, past the
    // record's version but not past its data.
    EXPECT_FALSE(r.Serialize(ar));
    EXPECT_EQ(r, CRectangle(10, 20, 30, 40));
    EXPECT_EQ(ar.GetPosition(), 8); // the version word alone was consumed

    // Records carry no length, so the next one is read out of place.
    CPointValue p(1, 1);
    EXPECT_FALSE(p.Serialize(ar)); // reads 9 as its version
    EXPECT_EQ(p, CPointValue(1, 1));

    std::string s = "kept";
    const Bytes stringRecord = Concat({kVersionWord, Hex({2, 0, 0, 0, 1, 0, 0, 0, 'x'})});
    CXPArchive sr(stringRecord.data(), stringRecord.size());
    EXPECT_FALSE(SerializeString(s, sr));
    EXPECT_EQ(s, "kept");
}

TEST(XPArchive, SmallRecordsMatchTheirByteLayouts)
{
    CXPArchive ar;
    // Fields are set by name because the file order is left, right, top, bottom; distinct values
    // make a swapped pair visible.
    CRectangle r;
    r.left = 1;
    r.top = 2;
    r.right = 3;
    r.bottom = 4;
    // 300 is 0x012C, stored as 2C 01 00 00, and -1 is stored as four FF bytes.
    CPointValue p(-1, 300);
    CColour c(0x80, 0x11, 0x22, 0x33);
    EXPECT_TRUE(r.Serialize(ar));
    EXPECT_TRUE(p.Serialize(ar));
    EXPECT_TRUE(c.Serialize(ar));
    const Bytes expected = Concat({
        kVersionWord,
        Hex({1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0}), // left, right, top, bottom
        Hex({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x2C, 0x01, 0, 0}),
        Hex({1, 0, 0, 0, 0x80, 0x11, 0x22, 0x33}), // A, R, G, B
    });
    const Bytes written = Written(ar);
    EXPECT_EQ(written, expected);

    // A stored rectangle that was never normalised reads back as it stood.
    const Bytes odd = Concat({kVersionWord, Hex({1, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0})});
    CXPArchive oddLoad(odd.data(), odd.size());
    // Left 9 with right 1, and top 7 with bottom 2, are inverted edges; loading must not swap
    // them, or saving again would change the bytes.
    CRectangle o;
    EXPECT_TRUE(o.Serialize(oddLoad));
    EXPECT_EQ(o.left, 9);
    EXPECT_EQ(o.right, 1);
    EXPECT_EQ(o.top, 7);
    EXPECT_EQ(o.bottom, 2);

    CXPArchive load(written.data(), written.size());
    CRectangle r2;
    CPointValue p2;
    CColour c2;
    EXPECT_TRUE(r2.Serialize(load));
    EXPECT_TRUE(p2.Serialize(load));
    EXPECT_TRUE(c2.Serialize(load));
    EXPECT_EQ(r2, r);
    EXPECT_EQ(p2, p);
    EXPECT_EQ(c2, c);
}

TEST(XPArchive, EveryTruncationEndsAsACleanFailure)
{
    CXPArchive store;
    CRectangle r(1, 2, 3, 4);
    std::string text = "hello";
    CColour c(1, 2, 3, 4);
    r.Serialize(store);
    SerializeString(text, store);
    store.WriteString("plain");
    c.Serialize(store);
    const Bytes full = Written(store);

    // The full stream is 4 + 20 + 13 + 9 + 8 = 54 bytes, so the cuts run from 0, where even the
    // version word is missing, to 53, where the colour lacks its last byte.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        const Bytes part(full.begin(), full.begin() + cut);
        CXPArchive ar(part.data(), part.size());
        CRectangle r2(5, 6, 7, 8);
        std::string t2 = "before";
        std::string p2 = "before";
        CColour c2(9, 9, 9, 9);
        // & instead of && runs all four reads even when one has failed, so the checks below also
        // cover targets read from an archive that is already bad.
        const bool ok = r2.Serialize(ar) & SerializeString(t2, ar) & ar.ReadString(p2) & c2.Serialize(ar);
        EXPECT_FALSE(ok) << cut;
        EXPECT_FALSE(ar.IsGood()) << cut;
        // Each record is either read whole or left as it was.
        EXPECT_TRUE(r2 == r || r2 == CRectangle(5, 6, 7, 8)) << cut;
        EXPECT_TRUE(t2 == text || t2 == "before") << cut;
        EXPECT_TRUE(p2 == "plain" || p2 == "before") << cut;
        EXPECT_TRUE(c2 == c || c2 == CColour(9, 9, 9, 9)) << cut;
    }
}

TEST(XPArchive, StringLengthsBeyondTheStreamAreRefusedBeforeAllocating)
{
    struct Case {
        const char* name;
        Bytes stream;
    };
    // The lengths are 0xFFFFFFF0, then 0x04000001, which is 64 MiB plus one byte, and then 3 with
    // two bytes left. Believing any of them would mean a needless allocation or a read past the
    // end.
    const Case cases[] = {
        {"huge", Concat({kVersionWord, Hex({0xF0, 0xFF, 0xFF, 0xFF, 'a', 'b'})})},
        {"over the cap", Concat({kVersionWord, Hex({0x01, 0x00, 0x00, 0x04, 'a'})})},
        {"one past the end", Concat({kVersionWord, Hex({0x03, 0x00, 0x00, 0x00, 'a', 'b'})})},
    };
    for (const Case& c : cases) {
        CXPArchive ar(c.stream.data(), c.stream.size());
        std::string s = "unchanged";
        EXPECT_FALSE(ar.ReadString(s)) << c.name;
        EXPECT_EQ(s, "unchanged") << c.name;
        EXPECT_FALSE(ar.IsGood()) << c.name;

        // The record form refuses the same way.
        Bytes record = kVersionWord;
        record.insert(record.end(), kVersionWord.begin(), kVersionWord.end());
        record.insert(record.end(), c.stream.begin() + 4, c.stream.end());
        CXPArchive rar(record.data(), record.size());
        EXPECT_FALSE(SerializeString(s, rar)) << c.name;
        EXPECT_EQ(s, "unchanged") << c.name;
    }

    // A file knows its remaining size too.
    CTempDir dir;
    const std::string path = (dir.Path() / "corrupt.bin").string();
    {
        std::ofstream out(path, std::ios::binary);
        // The length is 0x02000000, or 32 MiB, below the one in the cap case, while 3 bytes
        // follow; the remaining size has to rule it out.
        const Bytes bytes = Concat({kVersionWord, Hex({0x00, 0x00, 0x00, 0x02, 'a', 'b', 'c'})});
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    CXPArchive file(path, CXPArchive::kLoad);
    std::string s;
    EXPECT_FALSE(file.ReadString(s));
    EXPECT_TRUE(s.empty());
}

TEST(XPArchive, OtherModesHaveNoStream)
{
    CTempDir dir;
    // Mode 2 must neither create the file nor open a stream: the write has no effect, the read
    // fails, and the position stays at 0 with not even a version word.
    CXPArchive ar((dir.Path() / "x.bin").string(), 2);
    ar.WriteInt(5);
    int32_t v = 3;
    EXPECT_FALSE(ar.ReadInt(v));
    EXPECT_EQ(v, 3);
    EXPECT_EQ(ar.GetPosition(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "x.bin"));
}

// A memory block is read in place and a file through its stream: both give
// the same fields, the empty ones and the last one flush with the end too.
TEST(XPArchive, AMemoryBlockAndAFileReadTheSameStringsAndBlobs)
{
    // Holds "hi", an empty string, three raw bytes and a last field that ends exactly at the end
    // of the stream.
    const Bytes stream = Concat({kVersionWord, Hex({0x02, 0x00, 0x00, 0x00, 'h', 'i', 0x00, 0x00, 0x00, 0x00}),
                                 Hex({0x01, 0x02, 0x03}), Hex({'x', 'y', 'z'})});
    CTempDir dir;
    const std::string path = (dir.Path() / "fields.bin").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
    }
    CXPArchive memory(stream.data(), stream.size());
    CXPArchive file(path, CXPArchive::kLoad);
    for (CXPArchive* ar : {&memory, &file}) {
        std::string text;
        std::string empty = "before";
        Bytes three;
        Bytes last;
        ASSERT_TRUE(ar->ReadString(text));
        ASSERT_TRUE(ar->ReadString(empty));
        ASSERT_TRUE(ar->ReadBytes(three, 3));
        ASSERT_TRUE(ar->ReadBytes(last, 3));
        EXPECT_EQ(text, "hi");
        EXPECT_EQ(empty, "");
        EXPECT_EQ(three, Hex({0x01, 0x02, 0x03}));
        EXPECT_EQ(last, Hex({'x', 'y', 'z'}));
        // Reaching the end exactly is not a failure; the one-byte read after it is what turns the
        // archive bad.
        EXPECT_EQ(ar->GetRemaining(), 0);
        // Holds a byte beforehand to show that a refused ReadBytes neither clears nor resizes its
        // target.
        Bytes past = {0x09};
        EXPECT_FALSE(ar->ReadBytes(past, 1));
        EXPECT_EQ(past, Hex({0x09}));
        EXPECT_FALSE(ar->IsGood());
    }
}

// Arrays move in one copy but keep the bytes WriteInt and Write give; a
// stream one byte short of the array refuses it whole, from memory or a file.
TEST(XPArchive, ArraysOfIntsAndBytesMoveWholeInTheFileByteOrder)
{
    const int32_t values[3] = {-2, 0x01020304, 0};
    const uint8_t raw[3] = {0xAB, 0x00, 0x7F};
    CXPArchive store;
    // No count is written, so the reader has to know it: 3 integers take exactly 12 bytes.
    store.WriteInts(values, 3);
    store.Write(raw, 3);
    const Bytes expected = Concat({kVersionWord, Hex({0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0}),
                                   Hex({0xAB, 0x00, 0x7F})});
    ASSERT_EQ(Written(store), expected);

    CTempDir dir;
    // The stream is 19 bytes whole and 18 when cut. The integers fit both times, and with the cut
    // the byte array finds 2 of its 3 bytes.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}}) {
        const Bytes stream(expected.begin(), expected.end() - static_cast<std::ptrdiff_t>(cut));
        const std::string path = (dir.Path() / "arrays.bin").string();
        {
            // The path is reused in both rounds, so truncation keeps the longer first file from
            // leaving its last byte behind.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
        }
        CXPArchive memory(stream.data(), stream.size());
        CXPArchive file(path, CXPArchive::kLoad);
        for (CXPArchive* ar : {&memory, &file}) {
            int32_t ints[3] = {7, 7, 7};
            uint8_t bytes[3] = {9, 9, 9};
            ASSERT_TRUE(ar->ReadInts(ints, 3));
            EXPECT_EQ(ints[0], -2);
            EXPECT_EQ(ints[1], 0x01020304);
            EXPECT_EQ(ints[2], 0);
            if (cut == 0) {
                ASSERT_TRUE(ar->Read(bytes, 3));
                EXPECT_EQ(Bytes(bytes, bytes + 3), Hex({0xAB, 0x00, 0x7F}));
                EXPECT_TRUE(ar->IsGood());
            } else {
                EXPECT_FALSE(ar->Read(bytes, 3)) << "short by " << cut;
                EXPECT_EQ(Bytes(bytes, bytes + 3), Hex({9, 9, 9}));
                EXPECT_FALSE(ar->IsGood());
                // Once the archive has failed, even a request for zero integers reports failure.
                EXPECT_FALSE(ar->ReadInts(ints, 0));
            }
        }
    }

    // An array cut inside its last value is refused whole.
    const Bytes cutInts(expected.begin(), expected.begin() + 4 + 11);
    CXPArchive shortInts(cutInts.data(), cutInts.size());
    int32_t ints[3] = {7, 7, 7};
    EXPECT_FALSE(shortInts.ReadInts(ints, 3));
    EXPECT_EQ(ints[0], 7);
    EXPECT_EQ(ints[2], 7);
    EXPECT_FALSE(shortInts.IsGood());

    // A count past what any stream may hold is refused before it is sized.
    CXPArchive ar(expected.data(), expected.size());
    int32_t one = 5;
    // 2^62 integers of 4 bytes come to 2^64, which wraps to 0 in a 64-bit size. The count must be
    // checked before it is multiplied, or the request would look empty and succeed.
    EXPECT_FALSE(ar.ReadInts(&one, std::size_t{1} << 62));
    EXPECT_EQ(one, 5);
    EXPECT_FALSE(ar.IsGood());
}

// A file larger than the window reads as the same bytes from memory would:
// a value across the window's edge, a string wider than the window, the
// positions, a read of the whole stream and a read past the end.
TEST(XPArchive, AFileReadThroughAWindowReadsAsItsBytesInMemory)
{
    const std::size_t window = CFileReadWindow::kWindowSize;
    CXPArchive store;
    // The version word and the string's length word take 8 bytes, so window - 10 characters end at
    // window - 2, and the next integer has two bytes on either side of the edge.
    const std::string filler(window - 10, 'f');
    // At 100 bytes wider than the window, this string cannot be served from one filling of it.
    const std::string wide(window + 100, 'w');
    const int32_t values[3] = {-2, 0x01020304, 7};
    store.WriteString(filler);
    store.WriteInt(0x0A0B0C0D); // bytes window-2 to window+1 of the file
    store.WriteString(wide);
    store.WriteInts(values, 3);
    const Bytes file = Written(store);
    CTempDir dir;
    const CString path = Utf8ToCString((dir.Path() / "large.bin").string());
    ASSERT_TRUE(ReplaceFileContents(path, file.data(), file.size()));

    auto source = std::make_unique<CFileReadWindow>();
    ASSERT_TRUE(source->Open(path, file.size()));
    // The archive takes ownership of the opened window and is told the stream's size separately;
    // GetRemaining depends on that size being right.
    CXPArchive ar(std::move(source), static_cast<int64_t>(file.size()));
    CXPArchive memory(file.data(), file.size());
    for (CXPArchive* in : {&ar, &memory}) {
        std::string text;
        uint32_t word = 0;
        int32_t read[3] = {};
        ASSERT_TRUE(in->ReadString(text));
        EXPECT_EQ(text, filler);
        ASSERT_TRUE(in->ReadInt(word));
        EXPECT_EQ(word, 0x0A0B0C0Du);
        EXPECT_EQ(in->GetPosition(), static_cast<int64_t>(window + 2));
        ASSERT_TRUE(in->ReadString(text));
        EXPECT_EQ(text, wide);
        ASSERT_TRUE(in->ReadInts(read, 3));
        EXPECT_EQ(std::vector<int32_t>(read, read + 3), std::vector<int32_t>(values, values + 3));
        EXPECT_EQ(in->GetRemaining(), 0);
        // word keeps the value read earlier, which the next check relies on to show that the
        // failed read wrote nothing.
        EXPECT_FALSE(in->ReadInt(word));
        EXPECT_EQ(word, 0x0A0B0C0Du);
        EXPECT_FALSE(in->IsGood());
        uint32_t length = 0;
        // ReadAll still returns the whole stream, although the read past the end has just made the
        // archive bad.
        const std::unique_ptr<uint8_t[]> all = in->ReadAll(length);
        ASSERT_TRUE(all);
        EXPECT_EQ(Bytes(all.get(), all.get() + length), file);
    }
}

// A file the window cannot take is refused when opened; one that shrinks
// while it is read fails the read that runs short, leaving its target.
TEST(XPArchive, AFileWindowRefusesWhatItCannotReadAndFailsWhenTheFileShrinks)
{
    CTempDir dir;
    const Bytes file(CFileReadWindow::kWindowSize * 2, 0x11);
    const CString path = Utf8ToCString((dir.Path() / "shrinks.bin").string());
    ASSERT_TRUE(ReplaceFileContents(path, file.data(), file.size()));
    // The second argument is the largest size accepted: one byte less than the file is refused,
    // while the exact size opens further down.
    EXPECT_FALSE(CFileReadWindow().Open(path, file.size() - 1)) << "larger than allowed";
    EXPECT_FALSE(CFileReadWindow().Open(Utf8ToCString(dir.Path().string()), file.size())) << "a folder";
    EXPECT_FALSE(CFileReadWindow().Open(Utf8ToCString((dir.Path() / "missing").string()), file.size()));

    auto source = std::make_unique<CFileReadWindow>();
    ASSERT_TRUE(source->Open(path, file.size()));
    CXPArchive ar(std::move(source), static_cast<int64_t>(file.size()));
    // Shrinks the file after the archive has been given its full size, so the length check still
    // passes and the shortage appears when the bytes are fetched.
    std::filesystem::resize_file(dir.Path() / "shrinks.bin", CFileReadWindow::kWindowSize / 2);
    // Asks for one window's worth of bytes starting at offset 4, so the request ends 4 bytes past
    // the first window. It must fail even if that window was buffered before the file shrank.
    std::vector<int32_t> ints(CFileReadWindow::kWindowSize / 4, 5);
    EXPECT_FALSE(ar.ReadInts(ints.data(), ints.size()));
    // The first value stays 5, so bytes that could still be read were not copied into the start of
    // the target.
    EXPECT_EQ(ints.front(), 5);
    EXPECT_FALSE(ar.IsGood());
}
