// The panel's firmware upload, PIN gate, information text and rack tile.
#include "tests/zepa/ZepaFixture.h"

#include <fstream>

#include "core/codec/ByteOrder.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/MessageWindowInterface.h"
#include "devices/shared/UpdateIcon.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
#include "tests/support/FakePinEntry.h"
#include "tests/support/FirmwareImage.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RemoteRecordBytes.h"

namespace {

// Stands in for the progress window. Posted messages are kept in order with their wParam, the
// lParam is dropped, and sent messages are answered with 0 without being recorded.
class CRecordingWindow : public CMessageWindowInterface
{
public:
    bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t) override
    {
        posts.emplace_back(message, wParam);
        // Reports the message as posted, so the caller sees a window that accepts everything.
        return true;
    }
    intptr_t SendMessage(uint32_t, uintptr_t, intptr_t) override { return 0; }
    std::vector<std::pair<uint32_t, uintptr_t>> posts;
};

// The PIN entry is installed as a pointer to a member of the fixture. The destructor body runs
// before members are destroyed, so the pointer is gone before the entry it refers to.
class ZepaDeviceLevel : public ZepaFixture
{
protected:
    ZepaDeviceLevel() { SetPinEntry(&entry); }
    ~ZepaDeviceLevel() override { SetPinEntry(nullptr); }

    // Counts opening and bringing to the top alike, because a second ShowControlPanel may find the
    // dialog already open. Messages about another panel don't count, since wParam must be this
    // one's address.
    int Opened() const
    {
        int n = 0;
        for (const auto& m : window.sent)
            n += (m.message == UWM_OPEN_CONTROL_DIALOG || m.message == UWM_BRING_CONTROL_DIALOG_TO_TOP) &&
                 m.wParam == reinterpret_cast<uintptr_t>(zepa->GetControlPanel());
        return n;
    }
    // Replaces the word at offset 60 in a copy of the current image and reads it back, so nothing
    // but the version changes.
    void SetFirmwareVersion(uint32_t version)
    {
        Bytes image(zepa->Info().GetImage().begin(), zepa->Info().GetImage().end());
        PutU32LE(image.data() + 60, version);
        zepa->Info().ReadImage(image.data(), image.size());
    }

    CFakePinEntry entry;
};

} // namespace

TEST_F(ZepaDeviceLevel, OnlyAFileOfTheLineStartsTheUploadAndItsRepliesCarryItOn)
{
    const auto dir = firmware.Path();
    WriteBitReversedFirmware(dir / "Zepa1_2_0.bin", 1020000, 1000);
    WriteBitReversedFirmware(dir / "Zepa1_magic.bin", 1020000, 1000);
    {
        // The magic's last byte off.
        std::fstream file(dir / "Zepa1_magic.bin", std::ios::in | std::ios::out | std::ios::binary);
        // Opening with in and out keeps the existing content, so one byte at offset 3 is changed
        // in place. The file holds its bytes bit-reversed, so the wrong value 0x01 is reversed as
        // well before it is written.
        file.seekp(3);
        file.put(static_cast<char>(BitReversed(0x01)));
    }
    WriteBitReversedFirmware(dir / "Panel_Zepa1.bin", 1020000, 1000);
    // The refused files come first: a good image whose name doesn't begin with Zepa1, a damaged
    // one and one that doesn't exist. The accepted file must stay last, because the rest of the
    // test carries on the upload it starts.
    const struct {
        std::filesystem::path path;
        bool starts;
    } cases[] = {
        {dir / "Panel_Zepa1.bin", false},
        {dir / "Zepa1_magic.bin", false},
        {dir / "Zepa1_none.bin", false},
        {dir / "Zepa1_2_0.bin", true},
    };
    for (const auto& c : cases) {
        // Boxes and queue are emptied for each file, so the counts below belong to this case
        // alone.
        window.boxes.clear();
        zepa->ClearQueue();
        EXPECT_EQ(zepa->UpgradeFirmware(c.path.wstring()), c.starts) << c.path;
        // Keep-alives pause just when an upload really starts; a refused file must leave them
        // running.
        EXPECT_EQ(zepa->KeepAlivesSuspended(), c.starts) << c.path;
        if (!c.starts) {
            EXPECT_TRUE(zepa->Queued().empty()) << c.path;
            ASSERT_EQ(window.boxes.size(), 1u) << c.path;
            EXPECT_EQ(window.boxes[0].text, "Error : Incompatible firmware file, aborting");
        }
    }
    std::vector<CMessage> queued = zepa->Queued();
    ASSERT_EQ(queued.size(), 1u);
    const Bytes frame(queued[0].GetFrame(), queued[0].GetFrame() + queued[0].GetTotalLength());
    // {-1, 0, 100, 8} {file length 1030, 7}
    EXPECT_EQ(frame, Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 100, 0, 0, 0, 8, 0, 0, 0, 0x06, 0x04, 0, 0, 7, 0, 0, 0}));
    EXPECT_EQ(queued[0].GetTimeout(), 1000u);

    CRecordingWindow progress;
    // The window is attached before the first reply so that it sees the progress of the whole
    // transfer.
    zepa->AttachFirmwareWindow(&progress);
    zepa->ClearQueue();
    // The panel's replies drive the upload: the answer to the start message queues the first
    // chunk, with index 0 and 512 bytes.
    zepa->Frame(Command::FirmwareStart, Le32(0));
    queued = zepa->Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetCommand(), Command::FirmwareChunk);
    EXPECT_EQ(queued[0].GetIndex(), 0);
    EXPECT_EQ(queued[0].GetPayloadLength(), 512u);
    // 1030 bytes make three chunks of 512, 512 and 6 bytes. The first two replies bring the second
    // and third chunk, and the third reply leaves nothing to send, so the finished message
    // follows.
    zepa->Frame(Command::FirmwareChunk, Le32(0));
    zepa->Frame(Command::FirmwareChunk, Le32(0));
    zepa->Frame(Command::FirmwareChunk, Le32(0));
    EXPECT_EQ(zepa->Queued().back().GetCommand(), Command::FirmwareFinished);
    // The last reply queues the closing message and ends the pause of the keep-alives.
    zepa->Frame(Command::FirmwareFinished, {});
    EXPECT_EQ(zepa->Queued().back().GetCommand(), Command::FirmwareComplete);
    EXPECT_FALSE(zepa->KeepAlivesSuspended());
    ASSERT_FALSE(progress.posts.empty());
    EXPECT_EQ(progress.posts.back(), std::make_pair(UWM_FIRMWARE_PROGRESS, uintptr_t{10000}));
    // The window is a local of this test and the device lives on in the fixture, so it must be
    // detached before it goes out of scope.
    zepa->AttachFirmwareWindow(nullptr);
}

TEST_F(ZepaDeviceLevel, AnUpdateIsAvailableForThePanelBelowTheNewestFile)
{
    EXPECT_FALSE(zepa->IsFirmwareUpdateAvailable()) << "no file";
    WriteBitReversedFirmware(firmware.Path() / "Zepa1_2_0.bin", 1020000, 100);
    core->ScanFirmwareFolder();
    // An update needs a version that is strictly below the file's 1020000, so the same version
    // gives none. Version 0 gives none either, although it is the lower number.
    const struct {
        uint32_t version;
        bool available;
    } cases[] = {{0, false}, {1010000, true}, {1020000, false}, {1030000, false}};
    for (const auto& c : cases) {
        SetFirmwareVersion(c.version);
        EXPECT_EQ(zepa->IsFirmwareUpdateAvailable(), c.available) << c.version;
    }
    CZepaDevice otherModel(core.get(), 402, 9, "Other", CMacAddress());
    EXPECT_FALSE(otherModel.IsFirmwareUpdateAvailable());
}

TEST_F(ZepaDeviceLevel, ALockedPanelAsksForThePinWhateverItsFlags)
{
    zepa->ShowControlPanel();
    EXPECT_EQ(Opened(), 1) << "not locked";
    EXPECT_FALSE(zepa->IsLocked());

    // The word holds the PIN 1234 with a further bit above it. The panel has to count as locked
    // and accept 1234 whatever that bit is.
    zepa->Info().SetLockWord(0x20000 | 1234);
    EXPECT_TRUE(zepa->IsLocked());
    // An empty answer stands for a cancelled question: the panel stays closed and no message box
    // appears. The second answer is the right PIN and raises the count to 2.
    entry.answers = {std::nullopt, 1234};
    zepa->ShowControlPanel(); // cancelled
    EXPECT_EQ(Opened(), 1);
    zepa->ShowControlPanel();
    EXPECT_EQ(Opened(), 2);
    EXPECT_EQ(entry.prompts, (std::vector<std::string>(2, "Enter PIN number to open control panel")));
    EXPECT_TRUE(window.boxes.empty());

    // Three wrong answers use up the attempts. The right PIN waits as the fourth answer but is
    // never asked for, so the prompts stop at 2 + 3 = 5 and the panel stays closed.
    entry.answers = {1, 2, 3, 1234};
    for (int i = 0; i < 3; ++i)
        zepa->ShowControlPanel();
    ASSERT_EQ(window.boxes.size(), 3u);
    EXPECT_EQ(window.boxes[0].text, "Wrong PIN number");
    zepa->ShowControlPanel();
    EXPECT_EQ(Opened(), 2);
    EXPECT_EQ(entry.prompts.size(), 5u) << "no question while locked out";
    EXPECT_EQ(window.boxes.back().text, "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.");
    const std::string log = core->GetLog().GetText();
    EXPECT_EQ(log.find("1234"), std::string::npos) << "the lock word is never logged";
}

TEST_F(ZepaDeviceLevel, TheInformationTextGivesAddressMacAndVersion)
{
    Bytes image(108, 0);
    std::copy(kZepaMac, kZepaMac + 6, image.begin() + 52);
    // The version packs its parts into one decimal number: 10000000 + 200000 + 3000 + 4 =
    // 10203004, read back as 1, 02, 03 and 004, which gives 1.2.3.4.
    PutU32LE(image.data() + 60, 1 * 10000000 + 2 * 100000 + 3 * 1000 + 4);
    zepa->Info().ReadImage(image.data(), image.size());
    zepa->SetIpAddress("10.0.0.7");
    // The MAC appears twice, in decimal without padding and in two-digit hexadecimal: 171, 205 and
    // 239 are AB, CD and EF.
    EXPECT_EQ(zepa->GetInfoText(),
              "IP : 10.0.0.7\nMAC : 0:1:2:171:205:239 / 00:01:02:AB:CD:EF\nFirmware Version : 1.2.3.4\n");
}

namespace {

// The surface is declared before the graphics because members are constructed in that order and
// the graphics is built on the surface.
class ZepaTile : public ZepaFixture
{
protected:
    ZepaTile() : surface(300, 40), graphics(surface) {}

    CSurface surface;
    CGraphics graphics;
};

// Counts bright pixels, which stand for text, in the rows from top up to but not including bottom.
// The dark grey header has a red value near 70, well below the limit of 150, and the columns 60 to
// 259 leave out the lamp at 285.
int InkPixels(const CSurface& surface, int top, int bottom)
{
    int n = 0;
    for (int py = top; py < bottom; ++py)
        for (int px = 60; px < 260; ++px)
            n += Red(surface.GetPixel(px, py)) > 150;
    return n;
}

} // namespace

TEST_F(ZepaTile, TheHeaderIsDarkGreyWithTheModelBelowTheNameAndALamp)
{
    const CRectangle tile(0, 0, 300, 40);
    // The black ground makes any drawing visible. The call without graphics must leave it
    // untouched and still return the tile's height of 40.
    graphics.FillRectangle(CBrush(0xFF000000u), CRectF(0, 0, 300, 40));
    EXPECT_EQ(zepa->DrawTile(nullptr, tile), 40);
    EXPECT_EQ(surface.GetPixel(150, 20), 0xFF000000u) << "nothing drawn without graphics";
    EXPECT_EQ(zepa->DrawTileChannelNames(&graphics, false, CPointValue(0, 0)), 0);

    // With an empty name the upper half has to be free of text, so whatever is found below the
    // middle is the model's label.
    zepa->SetName("");
    EXPECT_EQ(zepa->DrawTile(&graphics, tile), 40);
    const uint32_t middle = surface.GetPixel(250, 20);
    EXPECT_NEAR(Red(middle), 70, 8);
    EXPECT_NEAR(Green(middle), 70, 8);
    // Inside the outline: no name above the middle, the model's label below.
    EXPECT_EQ(InkPixels(surface, 1, 19), 0);
    EXPECT_GT(InkPixels(surface, 21, 38), 0);
    const uint32_t offline = surface.GetPixel(285, 30);
    EXPECT_GT(Red(offline), Green(offline) + 60);

    zepa->SetName("Bar");
    zepa->SetConnected(true);
    zepa->DrawTile(&graphics, tile);
    EXPECT_GT(InkPixels(surface, 1, 19), 0) << "the name";
    const uint32_t online = surface.GetPixel(285, 30);
    EXPECT_GT(Green(online), Red(online) + 60);

    // An update available: a yellow lamp, the icon in the 22 x 20 px left of it.
    std::vector<uint32_t> before;
    // The area is remembered after the name and the connection have been set, so a difference
    // found later comes from the update alone.
    for (int py = 19; py < 39; ++py)
        for (int px = 256; px < 278; ++px)
            before.push_back(surface.GetPixel(px, py));
    WriteBitReversedFirmware(firmware.Path() / "Zepa1_2_0.bin", 1020000, 100);
    core->ScanFirmwareFolder();
    Bytes image(zepa->Info().GetImage().begin(), zepa->Info().GetImage().end());
    PutU32LE(image.data() + 60, 1010000);
    zepa->Info().ReadImage(image.data(), image.size());
    zepa->DrawTile(&graphics, tile);
    const uint32_t update = surface.GetPixel(285, 30);
    EXPECT_GT(Red(update), 150);
    EXPECT_GT(Green(update), 150);
    EXPECT_LT(Blue(update), 100);
    int changed = 0;
    std::size_t at = 0;
    // The pixels are visited in the same order as when they were stored, so the running index
    // meets the matching one. More than 20 of the 22 x 20 = 440 must differ.
    for (int py = 19; py < 39; ++py)
        for (int px = 256; px < 278; ++px)
            changed += surface.GetPixel(px, py) != before[at++];
    EXPECT_GT(changed, 20) << "the update icon";
    zepa->SetConnected(false);
}

// A plain test without the fixture, because the fixture's own device would keep the icon alive and
// the last check could not hold.
TEST(ZepaUpdateIcon, PanelsShareOneIconThatGoesWithTheLast)
{
    auto first = std::make_unique<CZepaDevice>(nullptr, 401, 1, "A", CMacAddress());
    const CImageResource* icon = GetUpdateIcon();
    ASSERT_NE(icon, nullptr);
    auto second = std::make_unique<CZepaDevice>(nullptr, 401, 2, "B", CMacAddress());
    EXPECT_EQ(GetUpdateIcon(), icon);
    // With one of the two devices gone, the icon must still be the same object; it is released
    // when the second goes.
    first.reset();
    EXPECT_EQ(GetUpdateIcon(), icon);
    second.reset();
    EXPECT_EQ(GetUpdateIcon(), nullptr);
}
