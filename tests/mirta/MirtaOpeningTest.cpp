// The firmware start, the update notice and the opening of the control panel.
#include <filesystem>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/system/MainWindowMessages.h"
#include "tests/mirta/MirtaFixture.h"
#include "tests/support/FakePinEntry.h"
#include "tests/support/FirmwareImage.h"

namespace {

// The version stored in the images written here. The update notice test uses it as the boundary:
// 200099 counts as older, 200100 does not.
constexpr uint32_t kFileVersion = 200100;

void WriteFirmware(const std::filesystem::path& path, std::size_t bodySize)
{
    WriteBitReversedFirmware(path, kFileVersion, bodySize);
}

// Replaces the base fixture's core with one that takes its firmware from a temporary folder. The
// image is written first, so it is already there when the new core is built.
class MirtaFirmware : public MirtaFixture
{
protected:
    MirtaFirmware()
    {
        WriteFirmware(firmware.Path() / "Tessa_2_1.bin", 1000);
        // The old core is destroyed before its successor is built, because both use the same
        // registry and data folder.
        core.reset();
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        environment.firmwareFolder = firmware.Path().wstring();
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
    }
    CTempDir firmware;
};

class MirtaOpening : public MirtaFixture
{
protected:
    MirtaOpening() { SetPinEntry(&entry); }
    // The PIN entry is registered outside the fixture, so the pointer is cleared before the entry
    // member is destroyed.
    ~MirtaOpening() override { SetPinEntry(nullptr); }

    CMirtaDevice& Locked(uint32_t lockWord)
    {
        CMirtaDevice& device = Add(501);
        GivePanel(device);
        device.Info().lockWord = lockWord;
        return device;
    }
    // Counts the open messages that carry this device's panel pointer, so the messages of another
    // device in the same test do not add to the result.
    int Opened(CMirtaDevice& device) const
    {
        int n = 0;
        for (const auto& m : window.sent)
            n += m.message == UWM_OPEN_CONTROL_DIALOG &&
                 m.wParam == reinterpret_cast<uintptr_t>(device.GetControlPanel());
        return n;
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> out;
        for (const auto& box : window.boxes)
            out.push_back(box.text);
        return out;
    }

    CFakePinEntry entry;
};

} // namespace

TEST_F(MirtaFirmware, TheUploadStartsOnlyForAFileOfTheTessaLine)
{
    const auto dir = firmware.Path();
    // On a file system that ignores case this rewrites Tessa_2_1.bin with the same version and
    // size. The cases still differ, since they compare the path that is passed in.
    WriteFirmware(dir / "tessa_2_1.bin", 1000);
    WriteFirmware(dir / "Tessa" / "update.bin", 1000);
    WriteFirmware(dir / "Quenta_2_1.bin", 1000);
    const struct {
        std::filesystem::path path;
        bool starts;
    } cases[] = {
        {dir / "Tessa_2_1.bin", true},
        {dir / "tessa_2_1.bin", false},       // the line is case-sensitive
        {dir / "Tessa" / "update.bin", false}, // the folder's name is not the file's
        {dir / "Quenta_2_1.bin", false},
    };
    int id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        // A new device per case starts with an empty queue and its own keep-alive state. The
        // window is shared, so its boxes are cleared by hand.
        CProbeMirta device(core.get(), 501, id++);
        window.boxes.clear();
        EXPECT_EQ(device.UpgradeFirmware(c.path.wstring()), c.starts);
        EXPECT_EQ(device.probe->keepAlivesSuspended, c.starts);
        const std::vector<CMessage> queued = device.Queued();
        if (!c.starts) {
            EXPECT_TRUE(queued.empty());
            EXPECT_EQ(window.boxes.size(), 1u);
            continue;
        }
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].GetCommand(), 100);
        EXPECT_EQ(queued[0].GetTarget(), -1);
        ASSERT_EQ(queued[0].GetPayloadLength(), 8u);
        // Two little-endian words fill the 8 bytes. The first is 1030, which is 30 more than the
        // 1000-byte body given to WriteFirmware.
        EXPECT_EQ(GetU32LE(queued[0].GetPayload()), 1030u);
        EXPECT_EQ(GetU32LE(queued[0].GetPayload() + 4), 7u);
        EXPECT_TRUE(queued[0].ExpectsReply());
        EXPECT_EQ(queued[0].GetTimeout(), 1000u);
    }
}

TEST_F(MirtaFirmware, AnUnreadableFileFailsAndTurnsKeepAlivesBackOn)
{
    const auto path = firmware.Path() / "Tessa_huge.bin";
    WriteFirmware(path, 10);
    // One byte over the limit. The name begins like the accepted file's, so that the size is what
    // makes the upload fail.
    std::filesystem::resize_file(path, CFirmwareFile::kMaxFileSize + 1); // sparse
    CProbeMirta device(core.get(), 501, 3);
    EXPECT_FALSE(device.UpgradeFirmware(path.wstring()));
    EXPECT_FALSE(device.probe->keepAlivesSuspended);
    EXPECT_TRUE(device.Queued().empty());
}

TEST_F(MirtaFirmware, TheUpdateNoticeNeedsAKnownOlderFirmware)
{
    CMirtaDevice& device = Add(501);
    // Zero is numerically lower than the file's version but stands for an unknown one, so it gives
    // no notice. An equal version gives none either.
    for (const auto& [version, available] :
         {std::pair{0u, false}, std::pair{kFileVersion - 1, true}, std::pair{kFileVersion, false}}) {
        device.Info().firmwareVersion = version;
        EXPECT_EQ(device.IsFirmwareUpdateAvailable(), available) << version;
    }
}

TEST_F(MirtaOpening, UnlockedOrRestrictedDevicesOpenWithoutAPin)
{
    // 0x21234 is the lock word 0x1234, which does ask for a PIN in the next test, with the bit
    // 0x20000 added. That bit alone removes the prompt.
    for (const uint32_t lockWord : {0x0u, 0x21234u}) {
        CMirtaDevice& device = Locked(lockWord);
        device.ShowControlPanel();
        EXPECT_EQ(Opened(device), 1) << lockWord;
    }
    EXPECT_TRUE(entry.prompts.empty());
}

TEST_F(MirtaOpening, ALockedDeviceAsksForThePinAndCountsWrongOnes)
{
    CMirtaDevice& device = Locked(0x1234);
    device.SetMac(CMacAddress(std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}.data())); // the count is kept by MAC
    // One answer is used up per prompt: a cancel, the right PIN, then three wrong ones. The sixth
    // stays unused, because the last attempt is refused before it prompts. That is why five
    // prompts are expected for six calls.
    entry.answers = {std::nullopt, 0x1234, 1, 2, 3, 0x1234};
    device.ShowControlPanel(); // cancelled
    EXPECT_EQ(Opened(device), 0);
    device.ShowControlPanel();
    EXPECT_EQ(Opened(device), 1);
    for (int i = 0; i < 3; ++i)
        device.ShowControlPanel();
    // Three boxes for five attempts: neither the cancelled prompt nor the correct PIN shows one.
    EXPECT_EQ(Boxes(), std::vector<std::string>(3, "Wrong PIN number"));
    window.boxes.clear();
    device.ShowControlPanel();
    EXPECT_EQ(entry.prompts, std::vector<std::string>(5, "Enter PIN number to open control panel"));
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes."});
    EXPECT_EQ(Opened(device), 1);
}
