// The firmware start and the update check, each model on its own line.
#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "tests/loma/LomaFixture.h"
#include "tests/support/FirmwareImage.h"

namespace {

class LomaFirmware : public LomaFixture
{
protected:
    // The base constructor has already made a core without a firmware folder, and this call
    // replaces it. Members are built before the constructor body runs, so the folder's path exists
    // here although it is declared below.
    LomaFirmware() { MakeCore(firmware.Path()); }
    CTempDir firmware;
};

} // namespace

TEST_F(LomaFirmware, EachLineStartsItsUploadOnAModelOfThatLine)
{
    const auto dir = firmware.Path();
    struct Case {
        int32_t model;
        const char* file;
    };
    const Case cases[] = {{203, "Loma_1_2.bin"}, {219, "Ambra_1_2.bin"}, {229, "Fenn_1_2.bin"}, {238, "Cusk_1_2.bin"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        WriteBitReversedFirmware(dir / c.file, 100200, 1000);
        CLomaProbe& device = AddProbe(c.model);
        EXPECT_TRUE(device.UpgradeFirmware((dir / c.file).wstring()));
        EXPECT_TRUE(device.KeepAlivesSuspended());
        EXPECT_EQ(device.GetFirmwarePath(), (dir / c.file).wstring());
        const std::vector<CMessage> queued = device.Queued();
        // Fatal, because the lines below index the first message. It ends the whole test, so the
        // models after a failing one do not run.
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].GetTarget(), -1);
        EXPECT_EQ(queued[0].GetIndex(), 0);
        EXPECT_EQ(queued[0].GetCommand(), 100);
        ASSERT_EQ(queued[0].GetPayloadLength(), 8u);
        // The image comes out 30 bytes longer than the 1000 passed to the writer, and the start
        // command announces that full size.
        EXPECT_EQ(GetU32LE(queued[0].GetPayload()), 1030u);
        EXPECT_EQ(GetU32LE(queued[0].GetPayload() + 4), 7u);
        EXPECT_TRUE(queued[0].ExpectsReply());
        EXPECT_EQ(queued[0].GetTimeout(), 1000u);
    }
    EXPECT_TRUE(window.boxes.empty());
}

TEST_F(LomaFirmware, AFileOfAnotherLineOrWithoutItsHeaderIsRefused)
{
    const auto dir = firmware.Path();
    WriteBitReversedFirmware(dir / "Fenn_1_2.bin", 100200, 1000);
    WriteBitReversedFirmware(dir / "Ambra_bad.bin", 100200, 1000, false);
    // Here only the folder carries the line's name while the file is update.bin, so the refusal
    // shows that the file name alone decides.
    WriteBitReversedFirmware(dir / "Ambra" / "update.bin", 100200, 1000);
    for (const auto& path : {dir / "Fenn_1_2.bin", dir / "Ambra_bad.bin", dir / "Ambra" / "update.bin"}) {
        SCOPED_TRACE(path.string());
        // The window outlives each pass, so earlier boxes must go for the count of one to belong
        // to this path.
        window.boxes.clear();
        CLomaProbe& device = AddProbe(219);
        EXPECT_FALSE(device.UpgradeFirmware(path.wstring()));
        EXPECT_FALSE(device.KeepAlivesSuspended());
        EXPECT_TRUE(device.Queued().empty());
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].text, "Error : Incompatible firmware file, aborting");
    }
}

TEST_F(LomaFirmware, AFileThatCannotBeReadFailsAndTurnsKeepAlivesBackOn)
{
    const auto path = firmware.Path() / "Cusk_huge.bin";
    WriteBitReversedFirmware(path, 100200, 10);
    // One byte above the limit. The name still fits model 226, so the size is what makes the
    // upload fail.
    std::filesystem::resize_file(path, CFirmwareFile::kMaxFileSize + 1); // sparse
    CLomaProbe& device = AddProbe(226);
    EXPECT_FALSE(device.UpgradeFirmware(path.wstring()));
    EXPECT_FALSE(device.KeepAlivesSuspended());
    EXPECT_TRUE(device.Queued().empty());
}

TEST_F(LomaFirmware, AnUpdateIsOfferedOnlyForANonZeroVersionBelowItsLinesNewest)
{
    WriteBitReversedFirmware(firmware.Path() / "Fenn_2_0.bin", 200100, 10);
    // The core was made while the folder was still empty, so it has to scan again to learn of the
    // file.
    core->ScanFirmwareFolder();
    struct Case {
        int32_t model;
        uint32_t version;
        bool available;
    };
    // The Fenn file sets 200100 as the newest for 223 and 229: 200099 is one below and gets the
    // offer, an equal or higher version does not, and 0 never does. Models 226 and 219 have no
    // file of their line here, so even 100 gets none.
    const Case cases[] = {
        {223, 0, false},      {223, 200099, true}, {229, 200099, true}, {223, 200100, false},
        {223, 300000, false}, {226, 100, false},   {219, 100, false},
    };
    for (const Case& c : cases) {
        CLomaDevice& device = Add(c.model);
        device.Info().firmwareVersion = c.version;
        EXPECT_EQ(device.IsFirmwareUpdateAvailable(), c.available) << c.model << " at " << c.version;
        EXPECT_EQ(device.GetStatusText(), c.available ? "Firmware update available" : "");
    }
}
