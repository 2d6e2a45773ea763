// A library loaded while online, over the real transport to the simulated
// Selva on loopback: the progress comes from the counted acknowledgements.
#include <algorithm>
#include <chrono>

#include "core/system/MainWindowMessages.h"
#include "tests/proc4x8/Processor4x8Loopback.h"

using namespace std::chrono_literals;

// Saves seven used slots to a library file, connects to a simulated device, waits for the initial
// push to end, then loads the file back and follows the progress window to 100. Both tests share
// one body and differ only in the peer, which has to be swapped before connecting.
class Processor4x8LibraryLoopback : public Processor4x8Loopback
{
protected:
    void LoadAndCheck();
};

TEST_F(Processor4x8LibraryLoopback, ProgressReachesAHundredFromTheAcknowledgements)
{
    LoadAndCheck();
}

// The prototype acknowledges the same steps: its progress window closes too.
TEST_F(Processor4x8LibraryLoopback, TheSimulatedPaxosAcknowledgementsCloseTheProgress)
{
    PlayPaxo();
    // A failed ASSERT inside PlayPaxo returns only from that helper, so the test has to stop here
    // itself.
    ASSERT_FALSE(HasFatalFailure());
    LoadAndCheck();
}

void Processor4x8LibraryLoopback::LoadAndCheck()
{
    for (int slot : {0, 1, 2, 9, 39, 76, 99}) {
        device.SetPresetUsed(slot, true);
        device.GetPresetHeader(slot).SetName("Lib " + std::to_string(slot + 1));
    }
    // Mode 2 is 512 taps, or two chunks per output; four outputs in the mask give the 8
    // coefficient chunks counted below.
    device.GetPresetHeader(2).firMode = 2;
    device.GetPresetHeader(2).firMask = 0x0F;
    CTempDir folder;
    const CString path = Utf8ToCString((folder.Path() / "show.selvalib").string());
    ASSERT_TRUE(device.SaveLibraryFile(path));

    ConnectToPeer();
    ASSERT_TRUE(WaitFor([&] { return device.IsConnected() && device.IsIdle(); }, 10s)) << "the push did not finish";

    CPostedValues progress(UWM_PROGRESS);
    device.AttachProgressWindow(&progress);
    ASSERT_TRUE(device.LoadLibraryFile(path));
    const bool done = WaitFor(
        [&] {
            const auto percents = progress.Values();
            return !percents.empty() && percents.back() >= 100;
        },
        10s);
    const bool idle = WaitFor([&] { return device.IsIdle(); }, 10s);
    // The progress window is a local object, so it is detached before an ASSERT can leave the
    // function and destroy it.
    device.AttachProgressWindow(nullptr);
    device.Disconnect();
    ASSERT_TRUE(done) << "the progress stopped short";
    EXPECT_TRUE(idle);

    const std::vector<uint32_t> percents = progress.Values();
    EXPECT_EQ(percents.size(), 44u) << "35 settings blocks, 8 coefficient chunks, 1 names message";
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100u);
    const SelvaPeer::CModel model = peer->Model();
    EXPECT_EQ(model.presets[77].blocksSeen, (std::array<bool, 5>{true, true, true, true, true}));
    EXPECT_TRUE(model.presets[3].fir.namesSeen);
    EXPECT_TRUE(peer->WaitForFrames(116, 93, 0ms)) << "every free slot deleted";
}
