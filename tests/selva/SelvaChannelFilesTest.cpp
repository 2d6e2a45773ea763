/*
 * Saves and loads output channel files on recording devices, then checks the settings, the
 * messages queued and the boxes shown. One device or the test itself writes a file into the
 * fixture's data folder, and another device loads it into an output. The link mask in the target's
 * header decides which outputs receive the data. A load sends settings blocks without the header,
 * while a refused file sends nothing and leaves the settings as they were.
 */
#include <gtest/gtest.h>

#include "tests/proc4x8/FileBytes.h"
#include "tests/selva/RecordingSelva.h"
#include "tests/support/FileDialogAnswer.h"

namespace {

// Channel numbers count the four inputs first, so output n is channel n + 3. Arrays that hold
// outputs alone, such as limiters and outputBands, use the channel minus 4: output 7 is channel 10
// and index 6.
constexpr int kOut1 = 4;
constexpr int kOut2 = 5;
constexpr int kOut3 = 6;
constexpr int kOut7 = 10;
// Three settings blocks and no header block (125).
const std::vector<int32_t> kOutputBlocks = {126, 126, 126};

} // namespace

TEST_F(SelvaFilesFixture, ChannelFileGoesIntoTheLowestLinkedOutputAndItsPartnersWithoutFir)
{
    CRecordingSelva& source = AddRecording(41);
    CSelvaSettings& from = source.GetCurrentSettings();
    Edit(from.gains[kOut7], [](auto& g) { g.gain = -650; });
    Edit(from.delays[kOut7], [](auto& d) { d.delay = 4200; });
    Edit(from.limiters[6], [](auto& l) { l.knee = 700; });
    Edit(from.outputBands[CSelvaSettings::OutputBand(6, 12)], [](auto& f) { f.gain = 400; });
    Edit(from.outputLowPass[6], [](auto& f) { f.type = 204; });
    // FIR data is put into the file on purpose: the target must end up without it and tell the
    // user so.
    from.firCoefficients[CSelvaSettings::FirTap(6, 0)] = 123;
    from.firNames[6] = "horn.txt";
    ASSERT_TRUE(source.SaveOutputChannelFile(kOut7, PathOf("o7.selvaopc")));
    // A file without a FIR name has 4568 bytes, as the menu test below shows; the 8 more are the
    // characters of "horn.txt".
    EXPECT_EQ(ReadBytes("o7.selvaopc").size(), 4568u + 8);

    CRecordingSelva& device = AddRecording(42);
    CFakeSelvaPanel& panel = GivePanel(device);
    // Bits count outputs from 0, so 0x05 links outputs 1 and 3. Loading into output 3 must
    // therefore fill output 1 as well and pass over output 2.
    device.GetCurrentHeader().linkMasks[kOut1] = 0x05;
    device.GetCurrentHeader().linkMasks[kOut3] = 0x05;
    const CSelvaSettings before = device.GetCurrentSettings();
    device.LoadOutputChannelFile(kOut3, PathOf("o7.selvaopc"));

    const CSelvaSettings& s = device.GetCurrentSettings();
    for (int out : {kOut1, kOut3}) {
        const int j = out - 4;
        EXPECT_EQ(s.gains[out].GetSettings().gain, -650) << out;
        EXPECT_EQ(s.delays[out].GetSettings().delay, 4200u) << out;
        EXPECT_EQ(s.limiters[j].GetSettings().knee, 700) << out;
        EXPECT_EQ(s.outputBands[CSelvaSettings::OutputBand(j, 12)].GetSettings().gain, 400) << out;
        EXPECT_EQ(s.outputLowPass[j].GetSettings().type, 204) << out;
        // The reference level is not taken from the file; each limiter keeps the one it had.
        EXPECT_EQ(s.limiters[j].GetReferenceLevel(), before.limiters[j].GetReferenceLevel());
    }
    EXPECT_EQ(s.gains[kOut2], before.gains[kOut2]);
    EXPECT_EQ(s.firCoefficients, before.firCoefficients) << "FIR never applied";
    EXPECT_EQ(s.firNames, before.firNames);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"FIR coefficients not loaded from file"});
    EXPECT_EQ(device.Commands(), kOutputBlocks);
    EXPECT_EQ(panel.graphInvalidations, 0) << "the EQ graphs alone";
    EXPECT_EQ(panel.eqInvalidations, 1);

    // No bit in the mask: nothing received, the blocks sent again.
    device.Forget();
    window.boxes.clear();
    // The mask alone picks the receivers, and here even the chosen output lacks its own bit. A
    // fresh header is not zero at this place, since the tests that set no mask still load into the
    // output they name.
    device.GetCurrentHeader().linkMasks[kOut2] = 0;
    const CSelvaSettings linked = device.GetCurrentSettings();
    device.LoadOutputChannelFile(kOut2, PathOf("o7.selvaopc"));
    EXPECT_EQ(device.GetCurrentSettings(), linked);
    EXPECT_EQ(device.Commands(), kOutputBlocks);
}

TEST_F(SelvaFilesFixture, FirstGenerationChannelFileResetsBandsNineToSixteen)
{
    WriteBytes("k.koraopc", KoraOutputChannelFile(1900));

    CRecordingSelva& device = AddRecording();
    // Index 10 lies past the eight bands that a first-generation file fills. The gain of 600 makes
    // the reset to a default filter visible.
    Edit(device.GetCurrentSettings().outputBands[CSelvaSettings::OutputBand(1, 10)], [](auto& f) { f.gain = 600; });
    device.LoadKoraOutputChannelFile(kOut2, PathOf("k.koraopc"));
    const CSelvaSettings& s = device.GetCurrentSettings();
    EXPECT_EQ(s.gains[kOut2].GetSettings().gain, -300);
    EXPECT_EQ(s.outputBands[CSelvaSettings::OutputBand(1, 7)].GetSettings().frequency, 60700u);
    for (int band = 8; band < 16; ++band)
        EXPECT_EQ(s.outputBands[CSelvaSettings::OutputBand(1, band)], CFilterObj()) << band;
    // Unlike a Selva file with FIR data, this one brings up no FIR message.
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_EQ(device.Commands(), kOutputBlocks);
}

TEST_F(SelvaFilesFixture, ARefusedChannelFileChangesNothing)
{
    CRecordingSelva& source = AddRecording(41);
    ASSERT_TRUE(source.SaveOutputChannelFile(kOut1, PathOf("o.selvaopc")));
    const Bytes good = ReadBytes("o.selvaopc");
    Bytes badType = good;
    PutU32LE(badType.data() + 68 + 16, 50);
    Bytes later = good;
    // The later version is refused without a box, but the EQ graphs are still refreshed once,
    // whereas the two corrupt files show a box and refresh nothing.
    PutU32LE(later.data() + 4, 4);
    struct SCase {
        const char* what;
        Bytes bytes;
        std::vector<std::string> boxes;
        int refreshes;
    };
    const std::vector<SCase> cases = {
        {"band type out of range", badType, {"Load Failed - Settings file corrupt"}, 0},
        {"cut short", Bytes(good.begin(), good.begin() + 300), {"Load Failed - Settings file corrupt"}, 0},
        {"later version", later, {}, 1},
    };
    // One device serves all three cases and its queue is not cleared in between, so a message sent
    // by an earlier case would also fail the later ones.
    CRecordingSelva& device = AddRecording(42);
    CFakeSelvaPanel& panel = GivePanel(device);
    const CSelvaSettings before = device.GetCurrentSettings();
    for (const SCase& c : cases) {
        WriteBytes("bad.selvaopc", c.bytes);
        window.boxes.clear();
        panel.eqInvalidations = 0;
        device.LoadOutputChannelFile(kOut1, PathOf("bad.selvaopc"));
        EXPECT_EQ(Boxes(), c.boxes) << c.what;
        EXPECT_EQ(panel.eqInvalidations, c.refreshes) << c.what;
        EXPECT_EQ(device.GetCurrentSettings(), before) << c.what;
        EXPECT_TRUE(device.queued.empty()) << c.what;
    }
}

TEST_F(SelvaFilesFixture, ChannelMenuFileCommandsChooseTheReaderByExtension)
{
    CRecordingSelva& device = AddRecording();
    {
        CFileDialogAnswer answer(PathOf("saved.selvaopc"));
        device.OnChannelMenuCommand(2, kOut1);
        ASSERT_EQ(answer.asked.size(), 1u);
        EXPECT_TRUE(answer.asked[0].save);
        EXPECT_EQ(answer.asked[0].filterPattern, L"*.selvaopc");
        EXPECT_EQ(ReadBytes("saved.selvaopc").size(), 4568u);
    }
    {
        CFileDialogAnswer answer(PathOf("saved.selvaopc"));
        // Command 1 loads and command 2 saves. One load dialog offers both file formats, and the
        // extension of the chosen path then picks the reader.
        device.OnChannelMenuCommand(1, kOut1);
        ASSERT_EQ(answer.asked.size(), 1u);
        EXPECT_FALSE(answer.asked[0].save);
        EXPECT_EQ(answer.asked[0].title, L"Load Selva Output Channel Settings");
        EXPECT_EQ(answer.asked[0].filterName, L"Selva & Kora Output Channel Settings");
        EXPECT_EQ(answer.asked[0].filterPattern, L"*.selvaopc;*.koraopc");
        EXPECT_EQ(answer.asked[0].defaultSuffix, L"selvaopc");
        EXPECT_EQ(device.Commands(), kOutputBlocks);
    }
    // The load above queued three blocks, which must go before the checks for an empty queue.
    device.Forget();
    // The bytes are those of the file that has just loaded, so only the upper-case extension can
    // be why nothing is sent: the comparison is case sensitive.
    WriteBytes("saved.SELVAOPC", ReadBytes("saved.selvaopc"));
    for (const char* name : {"saved.SELVAOPC", ""}) {
        CFileDialogAnswer answer(name[0] ? PathOf(name) : CString());
        device.OnChannelMenuCommand(1, kOut1);
        EXPECT_TRUE(device.queued.empty()) << name;
    }
}
