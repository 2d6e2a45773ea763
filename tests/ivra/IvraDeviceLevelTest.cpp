// The touch panel's PIN gate and service mode, firmware, enabled fields and
// rack tile.
#include "tests/ivra/IvraFixture.h"

#include <fstream>

#include "core/codec/ByteOrder.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ParameterAddress.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/MainWindowMessages.h"
#include "devices/shared/DeviceCommandTable.h"
#include "devices/shared/PinGate.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
#include "tests/support/FakePinEntry.h"
#include "tests/support/FirmwareImage.h"
#include "tests/support/RemoteRecordBytes.h"

namespace {

// Puts a touch panel device into a state, makes one public call and checks the effect from
// outside: window messages, PIN prompts, queued commands or drawn pixels. The first fixture
// scripts the PIN answers and the shift key, and counts openings from the messages sent to the
// window. The second draws the tile on a small surface and samples it. Counts and logs run on
// through a test, so later expectations include what earlier steps left.
class IvraDeviceLevel : public IvraFixture
{
protected:
    IvraDeviceLevel()
    {
        // The entry and the hook both refer to this fixture, so they must be taken out again
        // before it goes.
        SetPinEntry(&entry);
        SetShiftStateHook([this] { return shift; });
    }
    ~IvraDeviceLevel() override
    {
        // Runs before the members are destroyed, so neither the hook nor the PIN entry is left
        // pointing at a dead fixture.
        SetShiftStateHook({});
        SetPinEntry(nullptr);
    }

    // Counts a first opening and a raise to the top alike, but only for this device's own control
    // panel, which is matched by its pointer in wParam. The total is never reset within a test.
    int Opened() const
    {
        int n = 0;
        for (const auto& m : window.sent)
            n += (m.message == UWM_OPEN_CONTROL_DIALOG || m.message == UWM_BRING_CONTROL_DIALOG_TO_TOP) &&
                 m.wParam == reinterpret_cast<uintptr_t>(ivra->GetControlPanel());
        return n;
    }

    CFakePinEntry entry;
    bool shift = false;
};

} // namespace

TEST_F(IvraDeviceLevel, TheRightPinOpensThePanelWithServiceModeAsShiftIs)
{
    // The scripted answer 4321 matches the word without its bit 16; the prompt must come with that
    // bit set too.
    ivra->Info().SetLockWord(0x10000 | 4321);
    ASSERT_TRUE(ivra->IsLocked());
    shift = true;
    entry.answers = {4321};
    ivra->ShowControlPanel();
    EXPECT_EQ(Opened(), 1);
    EXPECT_EQ(ivra->GetServiceMode(), 1);
    EXPECT_EQ(Panel().updateLockButtonCalls, 1);
    EXPECT_EQ(entry.prompts, (std::vector<std::string>{"Enter PIN number to open control panel"}))
        << "asked whatever the lock's flags";

    // A second opening without shift must put service mode back to 0, so the mode is written at
    // each opening and not just switched on.
    shift = false;
    entry.answers = {4321};
    ivra->ShowControlPanel();
    EXPECT_EQ(Opened(), 2);
    EXPECT_EQ(ivra->GetServiceMode(), 0);

    // Wrong three times: counted, then locked out without a question.
    shift = true;
    // The right PIN waits behind three wrong ones; if the fourth call still asked, it would be
    // accepted and the panel would open.
    entry.answers = {1, 2, 3, 4321};
    for (int i = 0; i < 3; ++i)
        ivra->ShowControlPanel();
    // One box for each wrong PIN; the two accepted ones showed none.
    ASSERT_EQ(window.boxes.size(), 3u);
    EXPECT_EQ(window.boxes[0].text, "Wrong PIN number");
    ivra->ShowControlPanel();
    EXPECT_EQ(Opened(), 2);
    // One prompt for each of the two openings and three for the wrong answers; the locked-out call
    // adds none.
    EXPECT_EQ(entry.prompts.size(), 5u);
    EXPECT_EQ(window.boxes.back().text, "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.");
    // Shift is held here, so a refused call that touched the mode would have left 1. The 0 is from
    // the second opening.
    EXPECT_EQ(ivra->GetServiceMode(), 0) << "nothing opened";
    EXPECT_EQ(core->GetLog().GetText().find("4321"), std::string::npos) << "the lock word is never logged";
}

TEST_F(IvraDeviceLevel, AnUnlockedPanelOpensAtOnceAndShiftStillChoosesServiceMode)
{
    shift = true;
    ivra->ShowControlPanel();
    EXPECT_EQ(Opened(), 1);
    EXPECT_TRUE(entry.prompts.empty());
    EXPECT_EQ(ivra->GetServiceMode(), 1);
}

TEST_F(IvraDeviceLevel, OnlyATouchPanelFileStartsTheUploadAt1000Ms)
{
    const auto dir = firmware.Path();
    WriteBitReversedFirmware(dir / "Ivra_2_0.bin", 2000000, 1000);
    WriteBitReversedFirmware(dir / "Zepa1_2_0.bin", 2000000, 1000);
    WriteBitReversedFirmware(dir / "Ivra_magic.bin", 2000000, 1000);
    {
        // Opening for both reading and writing keeps the existing content, so only the fourth byte
        // changes. The inner scope closes the stream, which writes the byte out before the device
        // reads the file.
        std::fstream file(dir / "Ivra_magic.bin", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(3);
        file.put(static_cast<char>(BitReversed(0x01)));
    }
    // Another family's file, one with a changed byte, one that does not exist, and the good one.
    // The good one comes last because the checks after the loop read the queue it leaves.
    const struct {
        std::filesystem::path path;
        bool starts;
    } cases[] = {
        {dir / "Zepa1_2_0.bin", false},
        {dir / "Ivra_magic.bin", false},
        {dir / "Ivra_none.bin", false},
        {dir / "Ivra_2_0.bin", true},
    };
    for (const auto& c : cases) {
        ivra->ClearQueue();
        EXPECT_EQ(ivra->UpgradeFirmware(c.path.wstring()), c.starts) << c.path;
        if (!c.starts) {
            EXPECT_TRUE(ivra->Queued().empty()) << c.path;
        }
    }
    const std::vector<CMessage> queued = ivra->Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetCommand(), Command::FirmwareStart);
    // Only the first eight payload bytes are compared. The first word, 1030, is 30 more than the
    // 1000 given to the file writer.
    EXPECT_EQ(Bytes(queued[0].GetPayload(), queued[0].GetPayload() + 8), Concat({Le32(1030), Le32(7)}));
    EXPECT_EQ(queued[0].GetTimeout(), 1000u);

    // An update for 405 below the newest file.
    core->ScanFirmwareFolder();
    // Version 0 offers no update although it is below 2000000, and an equal version offers none
    // either.
    const struct {
        uint32_t version;
        bool available;
    } versions[] = {{0, false}, {1990000, true}, {2000000, false}};
    for (const auto& v : versions) {
        ivra->Info().SetFirmwareVersion(v.version);
        EXPECT_EQ(ivra->IsFirmwareUpdateAvailable(), v.available) << v.version;
    }
    // Version 1 is far below the file's 2000000, so the refusal can only come from the model, 406.
    CIvraDevice otherModel(core.get(), 406, 9, "Other", CMacAddress());
    otherModel.Info().SetFirmwareVersion(1);
    EXPECT_FALSE(otherModel.IsFirmwareUpdateAvailable());
}

TEST_F(IvraDeviceLevel, ButtonFieldsFollowTheirButtonAndTheRegionDaylightSaving)
{
    // Addresses the device level unless a channel is given; the band picks the button.
    auto address = [&](int32_t parameter, int32_t band, int32_t channel = kDeviceLevelChannel) {
        return CParameterAddress(ivra->GetId(), channel, 0, parameter, band, 0);
    };
    EXPECT_TRUE(ivra->IsParameterEnabled(address(65, 0))) << "no IP pane selected";
    auto ip = std::make_unique<CIvraIPCommandItemData>("IP");
    ip->buttons[1].enabled = 1;
    ivra->SetItem(4, std::move(ip));
    // Slot 4 in the top byte and the used bit 0, so position 0 shows the IP pane stored in slot 4.
    ivra->PageTable()[0] = 4u << 24 | 1;
    ivra->SetSelectedPosition(0);
    // Button 1 was enabled and button 0 was not, so the same parameter is off in band 0 and on in
    // band 1.
    for (int32_t parameter : {65, 66, 67, 68, 69, 73}) {
        EXPECT_FALSE(ivra->IsParameterEnabled(address(parameter, 0))) << parameter;
        EXPECT_TRUE(ivra->IsParameterEnabled(address(parameter, 1))) << parameter;
    }
    // Parameter 70 is left out of the list above because it stays enabled even where its button is
    // off.
    EXPECT_TRUE(ivra->IsParameterEnabled(address(70, 0)));
    EXPECT_FALSE(ivra->IsParameterEnabled(address(100, 0)));
    ivra->Info().SetDaylightSaving(1);
    EXPECT_TRUE(ivra->IsParameterEnabled(address(100, 0)));
    EXPECT_FALSE(ivra->IsParameterEnabled(address(1, 0, 0))) << "a channel address";
}

namespace {

class IvraTile : public IvraFixture
{
protected:
    IvraTile() : surface(300, 40), graphics(surface) {}

    // Draws the tile afresh and samples one pixel inside the lamp. The other helpers read the
    // surface as it stands, so this has to run first after a change of state.
    uint32_t Lamp()
    {
        ivra->DrawTile(&graphics, CRectangle(0, 0, 300, 40));
        return surface.GetPixel(285, 30);
    }
    // The 22 x 20 px left of the lamp, where the warning goes.
    std::vector<uint32_t> WarningArea()
    {
        std::vector<uint32_t> pixels;
        // Row by row, 20 rows of 22 give 440 pixels in a fixed order, so two results can be
        // compared index by index.
        for (int py = 19; py < 39; ++py)
            for (int px = 256; px < 278; ++px)
                pixels.push_back(surface.GetPixel(px, py));
        return pixels;
    }
    bool Yellow(uint32_t c) { return Red(c) > 150 && Green(c) > 150 && Blue(c) < 100; }
    // Accent-coloured pixels of the caption under the name.
    int AccentPixels()
    {
        int n = 0;
        for (int py = 21; py < 38; ++py)
            for (int px = 40; px < 200; ++px) {
                const uint32_t c = surface.GetPixel(px, py);
                // A pixel of red 0, green 156, blue 190 counts; white fails on its red and black
                // on its green.
                n += Red(c) < 60 && Green(c) > 110 && Blue(c) > 140;
            }
        return n;
    }

    // Must stay declared before the graphics built on it, since members are constructed in this
    // order and destroyed in reverse.
    CSurface surface;
    CGraphics graphics;
};

} // namespace

TEST_F(IvraTile, TheCaptionIsInTheAccentAndTheLampShowsTheClock)
{
    // Without graphics the call still returns the tile's height, 40.
    EXPECT_EQ(ivra->DrawTile(nullptr, CRectangle(0, 0, 300, 40)), 40);
    uint32_t lamp = Lamp();
    EXPECT_GT(Red(lamp), Green(lamp) + 60) << "red offline";
    EXPECT_GT(AccentPixels(), 10) << "\"Ivra\"";
    const std::vector<uint32_t> offline = WarningArea();
    // An offset of 120 s would turn a connected panel's lamp yellow.
    ivra->SetClockOffset(120);
    lamp = Lamp();
    EXPECT_GT(Red(lamp), Green(lamp) + 60) << "offline wins";
    EXPECT_EQ(WarningArea(), offline) << "no warning offline";

    ivra->SetConnected(true);
    ivra->SetClockOffset(60);
    lamp = Lamp();
    EXPECT_GT(Green(lamp), Red(lamp) + 60) << "green at 60 s";
    const std::vector<uint32_t> calm = WarningArea();
    // One second past the limit and negative, so the size of the offset counts and not its sign.
    ivra->SetClockOffset(-61);
    EXPECT_TRUE(Yellow(Lamp())) << "yellow past 60 s";
    const std::vector<uint32_t> warned = WarningArea();
    int changed = 0;
    for (std::size_t at = 0; at < calm.size(); ++at)
        changed += warned[at] != calm[at];
    EXPECT_GT(changed, 20) << "the warning beside the lamp";

    // With the clock right again, a yellow lamp can only come from the firmware, 1000000 against
    // the file's 2000000. The file has to be written before the folder is scanned.
    ivra->SetClockOffset(0);
    WriteBitReversedFirmware(firmware.Path() / "Ivra_2_0.bin", 2000000, 100);
    core->ScanFirmwareFolder();
    ivra->Info().SetFirmwareVersion(1000000);
    EXPECT_TRUE(Yellow(Lamp())) << "an update";
    ivra->SetConnected(false);
}
