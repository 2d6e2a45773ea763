// A library loaded while online, over the real transport to the simulated
// Kora on loopback: the progress comes from the counted block
// acknowledgements, and the peer holds every slot the file held.
#include <algorithm>
#include <chrono>
#include <fstream>

#include "core/system/MainWindowMessages.h"
#include "tests/kora/KoraFixture.h"
#include "tests/peer/LoopbackTestHelpers.h"
#include "tests/peer/PostedValues.h"
#include "tests/peer/SimulatedKora.h"
#include "tests/proc4x8/FileBytes.h"

using namespace std::chrono_literals;

namespace {

// IsQueueIdle is called here with the device locked, so WaitFor can poll the queue while the
// connection is still working on it.
class CLoopbackKora : public CKoraDevice
{
public:
    using CKoraDevice::CKoraDevice;
    bool IsIdle()
    {
        CScopedLock lock(*this);
        return IsQueueIdle();
    }
};

} // namespace

TEST(KoraLibraryLoopback, TheAcknowledgementsBringTheProgressToAHundredAndThePeerHoldsEverySlot)
{
    std::string error;
    auto peer = CSimulatedKora::StartOnLoopback("KoraLibraryLoopback", CSimulatedKora::kDefaultFirmware, &error);
    ASSERT_NE(peer, nullptr) << error;
    CFamilyRegistry registry;
    CCore core{registry, LoopbackTransportEnvironment()};
    CLoopbackKora device(&core, 201, 1, "Stage left", CMacAddress());

    // Slots are numbered from 1 in the library and in the peer's model, so index k of this loop is
    // preset k + 1 in the checks at the end.
    std::vector<int> used(30);
    for (int k = 0; k < 30; ++k)
        used[k] = k + 1;
    CTempDir folder;
    const auto file = folder.Path() / "show.koralib";
    {
        const Bytes bytes = KoraLibraryFile(used);
        // The inner scope closes the stream, which flushes it, before LoadLibraryFile opens the
        // same path.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    device.SetIpAddress(peer->DeviceEndpoint().address().to_string());
    device.Connect(1);
    ASSERT_TRUE(WaitFor([&] { return device.IsConnected() && device.IsIdle(); }, 10s)) << "the push did not finish";

    // The window is attached only after the first push has drained, so acknowledgements of that
    // push cannot be counted as library progress.
    CPostedValues progress(UWM_PROGRESS);
    device.AttachProgressWindow(&progress);
    ASSERT_TRUE(device.LoadLibraryFile(Utf8ToCString(file.string())));
    const bool done = WaitFor(
        [&] {
            const auto percents = progress.Values();
            // back() on an empty vector is undefined, so the emptiness test has to come first.
            return !percents.empty() && percents.back() >= 100;
        },
        10s);
    const bool idle = WaitFor([&] { return device.IsIdle(); }, 10s);
    // Detaching comes before the assertions: ASSERT_TRUE leaves the test at once, and progress,
    // declared after device, is destroyed before it.
    device.AttachProgressWindow(nullptr);
    device.Disconnect();
    ASSERT_TRUE(done) << "the progress stopped short";
    EXPECT_TRUE(idle);

    const std::vector<uint32_t> percents = progress.Values();
    EXPECT_EQ(percents.size(), 120u) << "four blocks for each of 30 slots";
    // There are 120 posts but only 101 whole percentages, so values repeat and the order is
    // checked as never falling, not as strictly rising.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100u);
    EXPECT_EQ(peer->RefusedCount(), 0u);
    const KoraPeer::CModel model = peer->Model();
    for (int k = 0; k < 30; ++k) {
        EXPECT_TRUE(model.presets[k + 1].IsWhole()) << k;
        EXPECT_EQ(model.presets[k + 1].header.Name(), "Slot " + std::to_string(k + 1)) << k;
        EXPECT_EQ(model.presets[k + 1].settings.outputs[2].gain.gain, -700) << k;
    }
}
