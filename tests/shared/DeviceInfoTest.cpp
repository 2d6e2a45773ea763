/*
 * Checks the device record byte by byte in its two forms, the fixed image and the archive. Both
 * share the fields from offset 52 on; before them the image has the name and two spare bytes, the
 * archive a version word and the name. Expected bytes are built by hand and compared with what the
 * record writes, then read back. Further tests cover refused records, the name's length limit and
 * the lock test.
 */
#include "devices/shared/DeviceInfo.h"

#include <gtest/gtest.h>

#include "core/codec/XPArchive.h"
#include "tests/support/RecordBytes.h"

namespace {

CDeviceInfo Sample()
{
    // The fields get differing values, so that a swapped or shifted one shows up in the byte
    // comparison.
    CDeviceInfo info;
    info.SetName("Stage Left");
    info.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    info.spare58 = {0x77, 0x88};
    info.firmwareVersion = 100170;
    info.sampleRate = 48000;
    info.globalToggle = 1;
    info.lockWord = 0x21234;
    info.accessBits = 0x80000001;
    info.reserved80 = 9;
    info.aesPairs = 0x3F;
    info.reserved82 = 0x41;
    info.currentPreset = 0x85;
    return info;
}

// The fields from offset 52 on, as the layout table gives them.
CRecordBytes Tail(CRecordBytes b)
{
    // 8 bytes, five words and 4 bytes make 32: the image is 52 + 32 = 84 bytes long, the archive 4
    // + 50 + 32 = 86.
    b.U8(0x00).U8(0x1A).U8(0x2B).U8(0x3C).U8(0x4D).U8(0x5E).U8(0x77).U8(0x88);
    b.U32(100170).U32(48000).U32(1).U32(0x21234).U32(0x80000001);
    b.U8(9).U8(0x3F).U8(0x41).U8(0x85);
    return b;
}

} // namespace

TEST(DeviceInfo, ImageAndArchiveFollowTheLayout)
{
    const CDeviceInfo info = Sample();
    CRecordBytes image;
    image.Text("Stage Left", 50).U8(0).U8(0);
    image = Tail(image);
    ASSERT_EQ(image.bytes.size(), CDeviceInfo::kImageSize);
    uint8_t written[CDeviceInfo::kImageSize];
    info.SaveToImage(written);
    EXPECT_EQ(Bytes(written, written + sizeof written), image.bytes);

    CRecordBytes archive;
    archive.U32(1).Text("Stage Left", 50);
    archive = Tail(archive);
    ASSERT_EQ(archive.bytes.size(), 86u);
    CXPArchive ar;
    // Serialize both writes and reads, so it cannot be called on the const sample.
    CDeviceInfo copy = info;
    EXPECT_TRUE(copy.Serialize(ar));
    EXPECT_EQ(RecordWritten(ar), archive.bytes);

    const Bytes stream = archive.AsArchive();
    CXPArchive in(stream.data(), stream.size());
    CDeviceInfo read;
    ASSERT_TRUE(read.Serialize(in));
    // Comparing through the image covers all the fields at once. The two spare bytes are not in
    // the archive and must come out as 0.
    read.SaveToImage(written);
    EXPECT_EQ(Bytes(written, written + sizeof written), image.bytes);
    EXPECT_EQ(read.GetName(), "Stage Left");
    EXPECT_TRUE(read.IsLocked());
}

TEST(DeviceInfo, AnUnknownVersionOrAShortRecordChangesNothing)
{
    CRecordBytes other;
    // Complete except for the version 2, so the version alone must cause the refusal.
    other.U32(2).Text("Other", 50);
    other = Tail(other);
    CRecordBytes shortRecord;
    // The right version, but the data ends 4 bytes into the 32-byte tail.
    shortRecord.U32(1).Text("Other", 50).U32(7);
    for (const Bytes& stream : {other.AsArchive(), shortRecord.AsArchive()}) {
        CXPArchive in(stream.data(), stream.size());
        CDeviceInfo info = Sample();
        EXPECT_FALSE(info.Serialize(in));
        // Both streams hold the name "Other" ahead of the point of failure, so a partly applied
        // read would show here.
        EXPECT_EQ(info.GetName(), "Stage Left");
        EXPECT_EQ(info.firmwareVersion, 100170u);
        EXPECT_EQ(info.currentPreset, 0x85);
    }
}

TEST(DeviceInfo, ANameFillingItsFieldReadsWithinIt)
{
    CDeviceInfo info;
    info.name.fill('n');
    // The name field has no terminator and these bytes follow it; a read past the field would pick
    // up the x's.
    info.spare50 = {'x', 'x'};
    EXPECT_EQ(info.GetName(), std::string(50, 'n'));
    info.SetName(std::string(60, 'm'));
    // 60 characters are cut to 49, which leaves the last of the 50 bytes for the terminator.
    EXPECT_EQ(info.GetName(), std::string(49, 'm'));
}

TEST(DeviceInfo, OnlyThePinBitsLock)
{
    CDeviceInfo info;
    // Bits 16 and 17 alone do not lock; below, bit 0 does.
    info.lockWord = 0x30000;
    EXPECT_FALSE(info.IsLocked());
    info.lockWord = 0x10001;
    EXPECT_TRUE(info.IsLocked());
}
