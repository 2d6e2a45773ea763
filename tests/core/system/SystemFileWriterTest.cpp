// The writer needs only a model: no core, no families.
#include "core/system/SystemFileWriter.h"
#include "core/system/SystemImage.h"
#include "core/system/SystemModel.h"
#include "tests/core/system/SystemFixture.h"
#include "tests/support/ByteHelpers.h"

TEST(SystemFileWriter, AModelIsWrittenAsVersion4ByteForByte)
{
    CSystemModel model;
    model.AppendDevice(std::make_unique<CTestDevice>(nullptr, TestModel::Selva, 1, "Left"));
    model.EnsureFirstRack(nullptr).AddDevice(model.GetDevices()[0].get());

    CXPArchive ar;
    ASSERT_EQ(CSystemFileWriter(model, SIZE_MAX).Write(ar), CSystemFileWriter::EResult::Written);
    const Bytes expected = Concat({
        Hex({0x01, 0, 0, 0, 0x04, 0, 0, 0}), // the archive version, the file version
        // Properties: version 1, flags 0 and 1, C 0, D FF FF FF FF, E 0, next id 1.
        Hex({0x01, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x01, 0, 0, 0}),
        // One device: model 301, id 1, its record (version 1, "Left", 301).
        Hex({0x01, 0, 0, 0, 0x2D, 0x01, 0, 0, 0x01, 0, 0, 0,
             0x01, 0, 0, 0, 0x04, 0, 0, 0, 'L', 'e', 'f', 't', 0x2D, 0x01, 0, 0}),
        Hex({0, 0, 0, 0}), // no link groups
        // One rack: version 1, its name record, open, the second flag, device 1.
        Hex({0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x09, 0, 0, 0,
             'M', 'a', 'i', 'n', ' ', 'R', 'a', 'c', 'k', 0x00, 0x00, 0x01, 0, 0, 0, 0x01, 0, 0, 0}),
        Hex({0, 0, 0, 0}), // no snapshots
    });
    EXPECT_EQ(Written(ar), expected);
}

// A file holds as many devices as the reader takes, and no more: the writer
// refuses before it writes.
TEST(SystemFileWriter, MoreDevicesThanTheReaderTakesAreRefused)
{
    CSystemModel model;
    for (uint32_t id = 1; id <= SSystemImage::kMaxDevices; ++id)
        model.AppendDevice(std::make_unique<CTestDevice>(nullptr, TestModel::Selva, static_cast<int32_t>(id), "D"));
    CXPArchive fits;
    EXPECT_EQ(CSystemFileWriter(model, SIZE_MAX).Write(fits), CSystemFileWriter::EResult::Written);

    model.AppendDevice(std::make_unique<CTestDevice>(nullptr, TestModel::Selva, 0, "D"));
    CXPArchive over;
    EXPECT_EQ(CSystemFileWriter(model, SIZE_MAX).Write(over), CSystemFileWriter::EResult::TooLarge);
    EXPECT_EQ(over.GetPosition(), 4); // the archive's version alone
}
