/*
 * Talks to a simulated Quenta over UDP and checks its answers byte by byte. The fixture starts a
 * device for each test, and Exchange sends a frame and returns the answer's payload. The tests
 * cover a push read back through the model and through a pull, the layout of one output's frame,
 * and the confirmations of store, recall and delete. Within a test the later requests rely on what
 * the earlier ones left in the model.
 */
#include "tests/peer/SimulatedQuenta.h"
#include "tests/peer/UdpTestClient.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

void U32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads a little-endian word. The top byte is widened to unsigned first, since shifting it by 24
// as an int could reach the sign bit. The offset is not checked against the size.
uint32_t Get(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

// The header is target, index, command and payload length, four bytes each. The defaults, target
// -1 and index 0, address the device as a whole.
Bytes Frame(int32_t command, const Bytes& payload, int32_t target = -1, int32_t index = 0)
{
    Bytes frame;
    U32(frame, static_cast<uint32_t>(target));
    U32(frame, static_cast<uint32_t>(index));
    U32(frame, static_cast<uint32_t>(command));
    U32(frame, static_cast<uint32_t>(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

Bytes Words(std::initializer_list<uint32_t> words)
{
    Bytes b;
    for (uint32_t w : words)
        U32(b, w);
    return b;
}

class SimulatedQuentaTest : public ::testing::Test
{
protected:
    SimulatedQuentaTest()
    {
        SSimulatedDeviceConfig config = CSimulatedQuenta::DefaultConfig();
        // With port 0 the system picks a free port, which Exchange then learns from
        // DeviceEndpoint.
        config.devicePort = 0;
        config.discoveryPort = 0;
        quenta = std::make_unique<CSimulatedQuenta>(config);
        std::string error;
        started = quenta->Start(&error);
        EXPECT_TRUE(started) << error;
    }

    // Sends one frame; the answer's payload, empty without one.
    Bytes Exchange(int32_t command, const Bytes& payload, int32_t target = -1, int32_t index = 0)
    {
        client.Send(quenta->DeviceEndpoint(), Frame(command, payload, target, index));
        const auto reply = client.Receive(2s);
        // A timeout and an answer too short for its header both come back as an empty payload.
        if (!reply || reply->size() < 16)
            return {};
        return Bytes(reply->begin() + 16, reply->end());
    }

    std::unique_ptr<CSimulatedQuenta> quenta;
    bool started = false;
    CUdpTestClient client;
};

} // namespace

TEST_F(SimulatedQuentaTest, KeepsAPushAndAnswersThePullFromItsModel)
{
    ASSERT_TRUE(started);
    // Preset 5's header: the name "Hall" at 0.
    Bytes header = Words({5, 512});
    header.resize(520, 0);
    header[8] = 'H', header[9] = 'a', header[10] = 'l', header[11] = 'l';
    // 2222 is the payload of an acknowledgement.
    EXPECT_EQ(Get(Exchange(125, header), 0), 2222u);
    // Block 7 of preset 5: output 5's gain A behind its bands, crossover and gain B.
    Bytes block = Words({5, 7, 1328});
    block.resize(12 + 1328, 0);
    // Counted from the frame's start: 12 bytes of prefix, then 256 + 16 + 16 within the block, so
    // the gain lies at 300.
    const std::size_t gainA = 12 + 256 + 16 + 16;
    block[gainA] = 0x9C, block[gainA + 1] = 0xFF, block[gainA + 2] = 0xFF, block[gainA + 3] = 0xFF; // -100
    EXPECT_EQ(Get(Exchange(126, block), 0), 2222u);
    // Preset 31 lies past the 30 that the directory reports, and the 192 bytes announced are not
    // there either.
    EXPECT_EQ(Get(Exchange(126, Words({31, 0, 192})), 0), 2222u) << "refused, yet acknowledged";

    const QuentaPeer::CModel model = quenta->Model();
    // A push numbers presets from 1, so preset 5 is presets[4]; output 5 is likewise index 4.
    EXPECT_EQ(QuentaPeer::CModel::HeaderName(model.presets[4]), "Hall");
    EXPECT_EQ(QuentaPeer::CModel::OutputGain(model.presets[4], 4), -100);
    EXPECT_EQ(model.used[4], 1);
    EXPECT_EQ(quenta->RefusedCount(), 1u);

    const Bytes directory = Exchange(118, Words({0}));
    // The count word and one byte for each of the 30 slots.
    ASSERT_EQ(directory.size(), 34u);
    EXPECT_EQ(Get(directory, 0), 30u);
    EXPECT_EQ(directory[4 + 4], 1);
    // The pull counts slots from 0, so the preset pushed as 5 is asked for as 4. The first word of
    // the reply therefore differs from the push, and the comparison starts behind it.
    const Bytes stored = Exchange(120, Words({4, 7}));
    ASSERT_EQ(stored.size(), 12u + 1328);
    EXPECT_EQ(Get(stored, 0), 4u) << "under its slot number";
    EXPECT_EQ(Bytes(stored.begin() + 4, stored.end()), Bytes(block.begin() + 4, block.end())) << "as it came";
    // Header number 0 is the current preset, which no push has touched here, so it shows the
    // model's initial name.
    const Bytes current = Exchange(119, Words({0}));
    ASSERT_EQ(current.size(), 520u);
    EXPECT_EQ(std::string(current.begin() + 8, current.begin() + 24), "Current Settings");
    const Bytes currentBlock = Exchange(140, Words({2}));
    ASSERT_EQ(currentBlock.size(), 8u + 1024);
    // Crosspoints take 16 bytes each behind the 8-byte prefix, with the mute flag at 12; the
    // second one therefore has its flag at 36.
    EXPECT_EQ(currentBlock[8 + 12], 0) << "input 1 into output 1 open";
    EXPECT_EQ(currentBlock[8 + 16 + 12], 1) << "input 2 into output 1 muted";
    const Bytes info = Exchange(104, Words({0}));
    ASSERT_EQ(info.size(), 140u);
    EXPECT_EQ(Get(info, 0), 502u);
    EXPECT_EQ(Get(info, 8 + 60), CSimulatedQuenta::kFirmwareWithNames);
    const Bytes names = Exchange(153, Words({1}));
    ASSERT_EQ(names.size(), 520u);
    // The string is built from a C pointer, so it stops at the first zero byte and compares just
    // the first name.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(names.data() + 8)), "Dante In 9");
}

TEST_F(SimulatedQuentaTest, SendsAnOutputsFrameInTheValuesLayout)
{
    ASSERT_TRUE(started);
    // Target 3 with index -1 turns command 104 from the information request into one for an
    // output's frame.
    const Bytes output = Exchange(104, Words({0}), 3, -1);
    ASSERT_EQ(output.size(), 400u);
    EXPECT_EQ(Get(output, 0), 0u) << "band 0's type";
    EXPECT_EQ(Get(output, 4), 3175u) << "then its frequency";
    EXPECT_EQ(Get(output, 12), 300u) << "its Q";
    EXPECT_EQ(Get(output, 320), 108u) << "the high-pass type";
    EXPECT_EQ(Get(output, 324), 1000u);
    // The low-pass starts at 332, 12 bytes after the high-pass, and has its bypass byte at 8
    // within the entry.
    EXPECT_EQ(output[332 + 8], 1) << "the low-pass bypassed";
    EXPECT_EQ(Get(output, 360 + 4), 45000u) << "the limiter's attack";
}

TEST_F(SimulatedQuentaTest, ConfirmsStoresRecallsAndDeletes)
{
    ASSERT_TRUE(started);
    Bytes store = Words({2, 449});
    // Two prefix words and the 449 bytes they announce.
    store.resize(457, 0);
    store[8] = 'E', store[9] = 'v', store[10] = 'e';
    const Bytes stored = Exchange(114, store);
    // Three words and the name without padding: 12 + 3 bytes, the third word being the name's
    // length.
    ASSERT_EQ(stored.size(), 15u);
    EXPECT_EQ(Get(stored, 0), 2u);
    EXPECT_EQ(Get(stored, 8), 3u);
    EXPECT_EQ(std::string(stored.begin() + 12, stored.end()), "Eve");
    EXPECT_EQ(Get(Exchange(115, Words({2})), 0), 2u);
    EXPECT_EQ(Get(Exchange(116, Words({2})), 0), 2u);
    // The delete has emptied the slot, so the same recall that was confirmed two steps earlier now
    // gets a bare acknowledgement.
    EXPECT_EQ(Get(Exchange(115, Words({2})), 0), 2222u) << "an empty slot is not recalled";
    EXPECT_EQ(quenta->Model().used[2], 0);
}
