// A firmware upgrade run to its end against the simulated Selva on
// loopback: the start, every chunk the device asks for, the finish and its
// completion, with the progress the firmware window takes.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/selva/SelvaDevice.h"
#include "devices/selva/SelvaFamily.h"
#include "tests/peer/LoopbackTestHelpers.h"
#include "tests/peer/PostedValues.h"
#include "tests/peer/SimulatedSelva.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeMainWindow.h"

using namespace std::chrono_literals;

namespace {

// Status 0 to the start and to every chunk, nothing more to the finish.
class CUpgradingSelva : public CSimulatedSelva
{
public:
    explicit CUpgradingSelva(SSimulatedDeviceConfig config) : CSimulatedSelva(config)
    {
        // The reply repeats the frame's own target, index and command, so the answer to chunk 2
        // carries index 2 again. Command 108, which the test waits for at the end, gets no handler
        // here.
        for (int32_t command : {100, 101, 102}) {
            Handle(command, [](SelvaPeer::CModel&, const CFrameView& frame) {
                uint8_t status[4] = {};
                return std::vector<CMessage>{CMessage(frame.target, frame.index, frame.command, 4, status)};
            });
        }
    }
};

} // namespace

TEST(SelvaFirmwareLoopback, TheUploadRunsToItsCompletionAndKeepAlivesReturn)
{
    std::string error;
    const std::optional<SSimulatedDeviceConfig> found = CSimulatedSelva::LoopbackConfig("firmware-loopback", &error);
    ASSERT_TRUE(found) << error;
    const SSimulatedDeviceConfig& config = *found;
    CUpgradingSelva peer(config);
    ASSERT_TRUE(peer.Start(&error)) << error;

    // A Selva image of 1,100 bytes: three chunks of 512, 512 and 76.
    CTempDir folder;
    const auto path = folder.Path() / "Selva_1_2.bin";
    {
        // The elements not named in the initializer are zero, so only the four leading bytes and
        // byte 20 carry anything.
        uint8_t header[30] = {0x7B, 0x8A, 0xFF, 0x00}; // the magic, bit-reversed
        header[20] = 0xC0;                                    // a version, bit-reversed
        // The stream lives in a scope of its own: its destructor flushes and closes the file
        // before the path is handed to the upgrade.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        // 1,070 filler bytes after the 30 of the header make 1,100, and 1,100 less two full chunks
        // leaves 76.
        out << std::string(1100 - sizeof header, '\x33');
    }

    CFamilyRegistry registry;
    RegisterSelvaFamily(registry);
    CTempDir dataFolder;
    CCoreEnvironment environment = LoopbackTransportEnvironment();
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    CFakeMainWindow window;
    CCore core(registry, std::move(environment));
    core.SetMainWindow(&window);
    window.SetCore(&core);
    auto owned = std::make_unique<CSelvaDevice>(&core, 301, 0, "Rack", config.mac);
    // The cast relies on AddDevice returning the object just handed over. The pointer in owned is
    // empty from here on.
    CSelvaDevice& device = *static_cast<CSelvaDevice*>(core.AddDevice(std::move(owned), 0, false));
    device.SetIpAddress(config.address);
    CPostedValues progress(UWM_FIRMWARE_PROGRESS);
    device.AttachFirmwareWindow(&progress);
    device.Connect(0);
    ASSERT_TRUE(WaitFor([&] { return device.IsConnected(); }, 5s));

    ASSERT_TRUE(device.UpgradeFirmware(path.wstring()));
    // Both signs have to be there, the last progress value at 10000 and a 108 frame at the peer,
    // as either may come first. The 0ms makes the inner wait a mere look, so the outer one keeps
    // the time.
    const bool finished = WaitFor(
        [&] {
            const auto seen = progress.Values();
            return !seen.empty() && seen.back() == 10000 && peer.WaitForFrames(108, 1, 0ms);
        },
        10s);
    EXPECT_TRUE(finished);
    const auto start = peer.WaitForFrame(100, 0ms);
    ASSERT_TRUE(start);
    const CMessage& first = start->frame;
    // The first word is the length of the whole file, header included, low byte first: 1,100 is
    // 0x044C, sent as 4C 04 00 00.
    EXPECT_EQ(Bytes(first.GetPayload(), first.GetPayload() + first.GetPayloadLength()),
              Concat({Hex({0x4C, 0x04, 0, 0}), Hex({7, 0, 0, 0})}));
    std::vector<uint32_t> chunkSizes;
    std::vector<int32_t> chunkIndexes;
    for (const auto& received : peer.Received()) {
        if (received.frame.GetCommand() == 101) {
            chunkSizes.push_back(received.frame.GetPayloadLength());
            chunkIndexes.push_back(received.frame.GetIndex());
        }
    }
    // Whole lists are compared, so a chunk sent twice or out of order fails as well as a missing
    // one.
    EXPECT_EQ(chunkSizes, (std::vector<uint32_t>{512, 512, 76}));
    EXPECT_EQ(chunkIndexes, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(peer.WaitForFrames(102, 1, 0ms));
    const auto seen = progress.Values();
    ASSERT_FALSE(seen.empty());
    // Equal neighbours pass; a value that falls back does not.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    // Keep-alives are back once the device took the image.
    const auto finish = peer.WaitForFrame(108, 0ms);
    ASSERT_TRUE(finish);
    // Counting from the sequence of the 108 frame keeps earlier keep-alives from satisfying the
    // wait.
    EXPECT_TRUE(peer.WaitForFrame(1066, 3s, finish->sequence)) << "no keep-alive after the upload";

    // The recorder and the window are locals destroyed before or after the core, so each pointer
    // to them is taken back while both ends still exist.
    device.AttachFirmwareWindow(nullptr);
    device.Disconnect();
    window.SetCore(nullptr);
    core.SetMainWindow(nullptr);
}
