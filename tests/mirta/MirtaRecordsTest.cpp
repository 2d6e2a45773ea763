/*
 * Pins down the byte layout of two device records, the preset header and the device info, and how
 * their accessors read it. A record is filled with values that differ from field to field,
 * serialized through an archive, compared with bytes assembled by hand, then read back from those
 * same bytes. A wrong version or a missing last byte has to be refused with the target object
 * unchanged. Further tests cover the recall flags, the partial copy made on recall, and names that
 * overrun their fields.
 */
#include <gtest/gtest.h>

#include "core/codec/XPArchive.h"
#include "devices/mirta/MirtaDeviceInfo.h"
#include "devices/mirta/MirtaPresetHeader.h"
#include "tests/support/RecordBytes.h"

namespace {

CMirtaPresetHeader MarkedHeader()
{
    CMirtaPresetHeader h;
    h.SetName("Show");
    h.SetChannelName(0, "Vocal");
    const std::string twelve = "Sub Right 12"; // fills its field: no terminator
    std::copy(twelve.begin(), twelve.end(), h.channelNames[15].begin());
    h.sampleRate = 48000;
    h.reserved260 = 0x11223344;
    h.recallFlags = 0x1A;
    h.reserved268 = 7;
    h.modeBytes = {1, 2, 3, 4};
    // The bases 0x10, 0x40 and 0x80 keep the three mask tables from sharing a value, so a swapped
    // table or channel shows up in the byte comparison.
    for (int c = 0; c < 16; ++c) {
        h.linkMasks[c] = static_cast<uint8_t>(0x10 + c);
        h.secondMasks[c] = static_cast<uint8_t>(0x40 + c);
        h.thirdMasks[c] = static_cast<uint8_t>(0x80 + c);
    }
    // The first and last byte of the 188-byte tail are marked, which catches a tail that starts
    // late or ends early.
    h.tail[0] = 0xAA;
    h.tail[187] = 0xBB;
    return h;
}

template <class Record>
Bytes Store(Record& r)
{
    // An archive built without a buffer takes the record in; the ones built over a byte range
    // further down give it out through the same Serialize call.
    CXPArchive ar;
    EXPECT_TRUE(r.Serialize(ar));
    return RecordWritten(ar);
}

} // namespace

TEST(MirtaPresetHeader, StoresEveryFieldInTableOrderMasksInterleaved)
{
    CMirtaPresetHeader h = MarkedHeader();
    CRecordBytes want;
    want.U32(1).Text("Show", 64).Text("Vocal", 12);
    for (int c = 1; c < 15; ++c)
        want.Repeat(0, 12);
    want.Text("Sub Right 12", 12);
    want.U32(48000).U32(0x11223344).U32(0x1A).U32(7).U8(1).U8(2).U8(3).U8(4);
    // The masks go out channel by channel, not table by table: 0x10, 0x40, 0x80, then 0x11, 0x41,
    // 0x81, and so on.
    for (int c = 0; c < 16; ++c)
        want.U8(static_cast<uint8_t>(0x10 + c)).U8(static_cast<uint8_t>(0x40 + c)).U8(static_cast<uint8_t>(0x80 + c));
    want.U8(0xAA).Repeat(0, 186).U8(0xBB);
    // The sum is 4 for the version, 64 + 16 * 12 for the names, four words, 4 mode bytes, 48 masks
    // and a 188-byte tail. The numbers in reserved260 and reserved268 are offsets counted without
    // the version word.
    ASSERT_EQ(want.bytes.size(), 516u);
    EXPECT_EQ(Store(h), want.bytes);

    CMirtaPresetHeader read;
    const Bytes stream = want.AsArchive();
    CXPArchive in(stream.data(), stream.size());
    ASSERT_TRUE(read.Serialize(in));
    EXPECT_EQ(read, h);
    EXPECT_EQ(read.GetChannelName(15), "Sub Right 12");
    EXPECT_EQ(read.RoutingMode(), 2);
}

TEST(MirtaPresetHeader, AnotherVersionOrAShortRecordChangesNothing)
{
    CMirtaPresetHeader source = MarkedHeader();
    Bytes full = Store(source);
    Bytes otherVersion = full;
    otherVersion[0] = 2;
    // The first record has its full length but version 2, the second has version 1 but 515 of 516
    // bytes, so each refusal has one cause.
    for (const Bytes& record : {otherVersion, Bytes(full.begin(), full.end() - 1)}) {
        CRecordBytes stream;
        stream.Append(record);
        const Bytes bytes = stream.AsArchive();
        CXPArchive in(bytes.data(), bytes.size());
        CMirtaPresetHeader h;
        h.SetName("Kept");
        const CMirtaPresetHeader before = h;
        EXPECT_FALSE(h.Serialize(in));
        EXPECT_EQ(h, before);
        if (record[0] == 2) { // only the version word is consumed
            uint8_t next = 0;
            ASSERT_TRUE(in.ReadByte(next));
            EXPECT_EQ(next, 'S');
        }
    }
}

TEST(MirtaPresetHeader, RecallFlagsAndCopyForRecall)
{
    struct Case {
        uint32_t flags;
        bool inputs, matrix, outputs;
    };
    // A set bit holds a section back: 0x2 the inputs, 0x4 the matrix, 0x8 the outputs. 0x1F
    // contains all three.
    for (const Case& c : {Case{0, true, true, true}, Case{0x2, false, true, true}, Case{0x4, true, false, true},
                          Case{0x8, true, true, false}, Case{0x1F, false, false, false}}) {
        CMirtaPresetHeader h;
        h.recallFlags = c.flags;
        EXPECT_EQ(h.RecallsInputs(), c.inputs) << c.flags;
        EXPECT_EQ(h.RecallsMatrix(), c.matrix) << c.flags;
        EXPECT_EQ(h.RecallsOutputs(), c.outputs) << c.flags;
    }

    const CMirtaPresetHeader stored = MarkedHeader();
    CMirtaPresetHeader current;
    current.SetChannelName(0, "Mine");
    current.SetChannelName(8, "Mine Out");
    current.linkMasks[0] = 0x01;
    current.thirdMasks[7] = 0x80;
    // The mask passed in decides, not the one stored. MarkedHeader stores 0x1A, which has the
    // outputs bit 0x8 set, yet the outputs are copied because 0x2 names the inputs alone. Output
    // 1's stored name is empty and still replaces "Mine Out".
    current.CopyForRecall(stored, 0x2);
    EXPECT_EQ(current.GetChannelName(0), "Mine");
    EXPECT_EQ(current.linkMasks[0], 0x01);
    EXPECT_EQ(current.thirdMasks[7], 0x80);
    EXPECT_EQ(current.GetChannelName(15), "Sub Right 12");
    EXPECT_EQ(current.GetChannelName(8), "");
    EXPECT_EQ(current.linkMasks[8], stored.linkMasks[8]);
    EXPECT_EQ(current.secondMasks[15], stored.secondMasks[15]);
    EXPECT_EQ(current.GetName(), "Show");
    EXPECT_EQ(current.sampleRate, 48000u);
    EXPECT_EQ(current.recallFlags, 0x1Au);
    EXPECT_EQ(current.reserved260, stored.reserved260);
    EXPECT_EQ(current.reserved268, 7u);
    EXPECT_EQ(current.modeBytes, stored.modeBytes);
    EXPECT_EQ(current.tail, stored.tail);
}

TEST(MirtaPresetHeader, NamesStayInsideTheirFields)
{
    CMirtaPresetHeader h;
    // The setter leaves room for a terminator, so 11 of the 12 bytes hold text. Below, the
    // two-byte character would straddle byte 11 and is dropped whole.
    h.SetChannelName(3, "A name far longer than twelve");
    EXPECT_EQ(h.GetChannelName(3), "A name far ");
    h.SetChannelName(4, "abcdefghij\xC3\xBC"); // a two-byte character across the cut
    EXPECT_EQ(h.GetChannelName(4), "abcdefghij");
    h.channelNames[5].fill('x'); // no NUL anywhere
    EXPECT_EQ(h.GetChannelName(5), std::string(12, 'x'));
    h.SetChannelName(16, "ignored");
    h.SetChannelName(-1, "ignored");
    EXPECT_EQ(h.GetChannelName(16), "");
    EXPECT_EQ(h.GetChannelName(-1), "");
    h.SetName(std::string(80, 'n'));
    EXPECT_EQ(h.GetName(), std::string(63, 'n'));
}

TEST(MirtaDeviceInfo, StoresTheBlockAndTheCurrentPresetNameStart)
{
    CMirtaDeviceInfo info;
    EXPECT_EQ(info.reserved86, 64);
    EXPECT_EQ(info.networkRouting[0], 0x10000u);
    EXPECT_EQ(info.networkRouting[7], 0x10007u);
    const std::string name = "Stage Left";
    std::copy(name.begin(), name.end(), info.name.begin());
    // These two bytes are set to show that they stay out of the stream. They are cleared again
    // before the comparison, since a record read back cannot carry them.
    info.reserved50 = {0xEE, 0xEE}; // not part of the record
    info.mac = {0x00, 0x1D, 0xC1, 0x02, 0x03, 0x04};
    info.reserved58 = {5, 6};
    info.firmwareVersion = 0x01020304;
    info.sampleRate = 48000;
    info.secondRate = 44100;
    info.globalToggle = 1;
    // Pin() must strip the higher bit and return 1234, just as CurrentPreset() strips 0x80 from
    // 0x80 | 42.
    info.lockWord = 0x20000 | 1234;
    info.accessBits = 0x80000001;
    info.reserved84 = 9;
    info.failover = 1;
    info.currentPreset = 0x80 | 42;
    info.networkRouting[3] = 0x20005;
    info.gpio = {0x11, 0x22, 0x33, 0x44};
    info.reserved124 = {1, 2, 3, 4, 5, 6, 7, 8};
    std::array<uint8_t, 64> presetName{'P', 'a', 'r', 't', 'y'};

    CRecordBytes want;
    want.U32(1).Text(name, 50);
    want.U8(0x00).U8(0x1D).U8(0xC1).U8(0x02).U8(0x03).U8(0x04).U8(5).U8(6);
    want.U32(0x01020304).U32(48000).U32(44100).U32(1).U32(0x20000 | 1234).U32(0x80000001);
    want.U8(9).U8(1).U8(64).U8(0x80 | 42);
    for (uint32_t n = 0; n < 8; ++n)
        want.U32(n == 3 ? 0x20005 : 0x10000 + n);
    want.U8(0x11).U8(0x22).U8(0x33).U8(0x44).U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(7).U8(8).U8('P').U8('a');
    ASSERT_EQ(want.bytes.size(), 136u);
    CXPArchive out;
    ASSERT_TRUE(info.Serialize(out, presetName));
    EXPECT_EQ(RecordWritten(out), want.bytes);

    CMirtaDeviceInfo read;
    // The record ends with two bytes of the preset name, so reading replaces 'x' and 'y' while 'z'
    // stays.
    std::array<uint8_t, 64> readName{'x', 'y', 'z'};
    const Bytes stream = want.AsArchive();
    CXPArchive in(stream.data(), stream.size());
    ASSERT_TRUE(read.Serialize(in, readName));
    info.reserved50 = {};
    EXPECT_EQ(read, info);
    EXPECT_EQ(read.GetName(), name);
    EXPECT_EQ(read.Pin(), 1234);
    EXPECT_EQ(read.CurrentPreset(), 42);
    EXPECT_EQ(readName[0], 'P');
    EXPECT_EQ(readName[1], 'a');
    EXPECT_EQ(readName[2], 'z');

    // Short or of another version: nothing changes, the name neither.
    for (std::size_t cut : {std::size_t{0}, want.bytes.size() - 1}) {
        // A cut of 0 stands for the full 136 bytes with the version altered; the other pass keeps
        // version 1 and drops the last byte.
        Bytes record(want.bytes.begin(), want.bytes.begin() + static_cast<std::ptrdiff_t>(cut == 0 ? 136 : cut));
        if (cut == 0)
            record[0] = 2;
        CRecordBytes s;
        s.Append(record);
        const Bytes bad = s.AsArchive();
        CXPArchive badIn(bad.data(), bad.size());
        CMirtaDeviceInfo kept;
        std::array<uint8_t, 64> keptName{'q', 'r'};
        EXPECT_FALSE(kept.Serialize(badIn, keptName));
        EXPECT_EQ(kept, CMirtaDeviceInfo());
        EXPECT_EQ(keptName[0], 'q');
        EXPECT_EQ(keptName[1], 'r');
    }
}
