// A library loaded while online, over the real transport to the simulated
// Selva on loopback: the progress comes from the counted acknowledgements.
#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "core/system/MainWindowMessages.h"
#include "core/transport/TransportEnvironment.h"
#include "tests/peer/SimulatedSelva.h"
#include "tests/proc4x8/Processor4x8Fixture.h"
#include "tests/support/OfflineNetwork.h"

using namespace std::chrono_literals;

namespace {

// The progress dialog's side: posts arrive on the I/O thread.
class CProgressProbe : public CMessageWindowInterface
{
public:
    bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t) override
    {
        std::lock_guard guard(m_lock);
        if (message == UWM_PROGRESS)
            m_percents.push_back(static_cast<uint32_t>(wParam));
        return true;
    }
    intptr_t SendMessage(uint32_t, uintptr_t, intptr_t) override { return 0; }
    std::vector<uint32_t> Percents() const
    {
        std::lock_guard guard(m_lock);
        return m_percents;
    }

private:
    mutable std::mutex m_lock;
    std::vector<uint32_t> m_percents;
};

template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

} // namespace

TEST(Processor4x8LibraryLoopback, ProgressReachesAHundredFromTheAcknowledgements)
{
    std::string error;
    std::unique_ptr<CSimulatedSelva> peer = CSimulatedSelva::StartOnLoopback("library-loopback", 100170, &error);
    ASSERT_NE(peer, nullptr) << error;
    CFamilyRegistry registry;
    CCoreEnvironment environment = OfflineNetworkEnvironment(ShortTransportTimings());
    AddTransport(environment);
    CCore core(registry, std::move(environment));
    CTest4x8Device device(&core, 1, 0, false);
    device.SetFirmware(100170);
    for (int slot : {0, 1, 2, 9, 39, 76, 99}) {
        device.SetPresetUsed(slot, true);
        device.GetPresetHeader(slot).SetName("Lib " + std::to_string(slot + 1));
    }
    device.GetPresetHeader(2).firMode = 2;
    device.GetPresetHeader(2).firMask = 0x0F;
    CTempDir folder;
    const CString path = Utf8ToCString((folder.Path() / "show.selvalib").string());
    ASSERT_TRUE(device.SaveLibraryFile(path));

    device.SetIpAddress(peer->DeviceEndpoint().address().to_string());
    device.Connect(1);
    ASSERT_TRUE(WaitFor([&] { return device.IsConnected() && device.IsIdle(); }, 10s)) << "the push did not finish";

    CProgressProbe progress;
    device.AttachProgressWindow(&progress);
    ASSERT_TRUE(device.LoadLibraryFile(path));
    const bool done = WaitFor(
        [&] {
            const auto percents = progress.Percents();
            return !percents.empty() && percents.back() >= 100;
        },
        10s);
    const bool idle = WaitFor([&] { return device.IsIdle(); }, 10s);
    device.AttachProgressWindow(nullptr);
    device.Disconnect();
    ASSERT_TRUE(done) << "the progress stopped short";
    EXPECT_TRUE(idle);

    const std::vector<uint32_t> percents = progress.Percents();
    EXPECT_EQ(percents.size(), 44u) << "35 settings blocks, 8 coefficient chunks, 1 names message";
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100u);
    const SelvaPeer::CModel model = peer->Model();
    EXPECT_EQ(model.presets[77].blocksSeen, (std::array<bool, 5>{true, true, true, true, true}));
    EXPECT_TRUE(model.presets[3].fir.namesSeen);
    EXPECT_TRUE(peer->WaitForFrames(116, 93, 0ms)) << "every free slot deleted";
}
