/*
 * Drives the simulated Mirta over UDP with hand-built frames and compares both the answers and the
 * model behind them. The fixture starts a device for each test, and Exchange sends one frame and
 * strips the header from the answer. One test pushes each kind of frame first a byte short and
 * then whole, then runs an upload; the other takes a preset slot through store, rename, recall and
 * delete. The steps within a test build on each other, so their order matters.
 */
#include "tests/peer/SimulatedMirta.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "tests/peer/UdpTestClient.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// Appends the word lowest byte first.
void U32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

Bytes Words(std::initializer_list<uint32_t> words)
{
    Bytes b;
    for (uint32_t w : words)
        U32(b, w);
    return b;
}

// A 16-byte header of four words, target, index, command and payload length, and then the payload.
// The target is fixed at -1.
Bytes Frame(int32_t command, const Bytes& payload, int32_t index)
{
    Bytes frame = Words({0xFFFFFFFF, static_cast<uint32_t>(index), static_cast<uint32_t>(command),
                         static_cast<uint32_t>(payload.size())});
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

Bytes Concat2(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Pads the head to a full frame size; fill goes only into the bytes added.
Bytes With(Bytes head, std::size_t size, uint8_t fill = 0)
{
    head.resize(size, fill);
    return head;
}

class SimulatedMirtaTest : public ::testing::Test
{
protected:
    SimulatedMirtaTest()
    {
        SSimulatedDeviceConfig config = CSimulatedMirta::DefaultConfig();
        // Port 0 lets the system choose a free port, so Exchange asks the device for its endpoint
        // instead of assuming one.
        config.devicePort = 0;
        config.discoveryPort = 0;
        mirta = std::make_unique<CSimulatedMirta>(config);
        std::string error;
        started = mirta->Start(&error);
        // A constructor cannot use the ASSERT macros, which return from the function, so the
        // result is kept in started and each test stops on it.
        EXPECT_TRUE(started) << error;
    }

    // Sends one frame and returns the answer's payload.
    std::optional<Bytes> Exchange(int32_t command, const Bytes& payload, int32_t index = 0)
    {
        client.Send(mirta->DeviceEndpoint(), Frame(command, payload, index));
        // No answer within two seconds, or one shorter than the 16-byte header, gives nullopt,
        // which equals no expected payload. The header's own fields are not compared.
        const auto reply = client.Receive(2s);
        if (!reply || reply->size() < 16)
            return std::nullopt;
        return Bytes(reply->begin() + 16, reply->end());
    }

    std::unique_ptr<CSimulatedMirta> mirta;
    bool started = false;
    CUdpTestClient client;
};

} // namespace

TEST_F(SimulatedMirtaTest, KeepsWhatEachPushedFrameCarriesAndRefusesAShortOne)
{
    ASSERT_TRUE(started);
    using Check = std::function<bool(const MirtaPeer::CModel&)>;
    Bytes header = Words({7, 512});
    Bytes image(512, 0);
    image[0] = 'H';
    // Channel names take 12 bytes each from 64, so channel 16's starts at 244.
    image[64 + 15 * 12] = 'S';
    image[264] = 0x5;              // recall flags
    image[276 + 3 * 15 + 2] = 0x80; // channel 16's third mask
    header.insert(header.end(), image.begin(), image.end());
    // Preset 0 is the current one; block 2 has 192 bytes, 12 for each of 16 channels, behind three
    // prefix words.
    Bytes block = Words({0, 2, 192});
    block.resize(12 + 192, 0);
    block[12 + 15 * 12] = 0x34; // channel 16's delay
    // Each row holds a command, a complete payload and a check that is true only once the payload
    // has been kept. In the name row, 0x6C6C6148 is "Hall" in little-endian order, and 54 is the
    // length word plus 50 bytes. The upload size of 1500 set here is what the blocks after the
    // loop are measured against.
    const struct {
        int32_t command;
        Bytes payload;
        Check kept;
    } cases[] = {
        {113, With(Words({50, 0x6C6C6148}), 54), [](auto& m) { return m.deviceName == "Hall"; }},
        {122, With(Words({193, 0x41}), 197, 0), [](auto& m) { return m.channelNames[0] == "A"; }},
        {127, With({0, 0, 0, 0, 0x30}, 16), [](auto& m) { return m.linkMasks[4] == 0x30; }},
        {125, header,
         [](auto& m) {
             const auto& p = m.presets[7];
             return p.headerSeen && p.header.Name() == "H" && p.header.ChannelName(15) == "S" &&
                    p.header.recallFlags == 5u && p.header.thirdMasks[15] == 0x80;
         }},
        {126, block,
         [](auto& m) { return m.presets[0].blocksSeen[2] && m.presets[0].settings.delays[15].delay == 0x34u; }},
        {158, Words({1500}), [](auto& m) { return m.uploadSize == 1500u; }},
        {176, Bytes{9}, [](auto& m) { return m.uploadHeader == Bytes{9}; }}, // short: empty
    };
    std::size_t refused = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The short frame goes first, while the model still lacks the value, so the check can
        // prove that nothing was kept. Both frames get the same acknowledgement, 2222; only the
        // refused count tells them apart.
        EXPECT_EQ(Exchange(c.command, Bytes(c.payload.begin(), c.payload.end() - 1)), Words({2222}));
        EXPECT_EQ(mirta->RefusedCount(), ++refused) << "one byte short";
        EXPECT_FALSE(mirta->WithModel(c.kept));
        EXPECT_EQ(Exchange(c.command, c.payload), Words({2222}));
        EXPECT_TRUE(mirta->WithModel(c.kept));
        EXPECT_EQ(mirta->RefusedCount(), refused);
    }
    // The upload's blocks are answered {status, block}; a block past the
    // announced size is refused.
    EXPECT_EQ(Exchange(159, Bytes(1024, 0xAB), 0), Words({0, 0}));
    // The frame's index is the block number. Blocks 0 and 1 fill 1024 + 476 = 1500 bytes, so block
    // 2 has no room left and gets status 1.
    EXPECT_EQ(Exchange(159, Bytes(476, 0xCD), 1), Words({0, 1}));
    EXPECT_EQ(Exchange(159, Bytes(10, 0xEF), 2), Words({1, 2}));
    const Bytes uploaded = mirta->WithModel([](auto& m) { return m.UploadedImage(); });
    ASSERT_EQ(uploaded.size(), 1500u);
    EXPECT_EQ(uploaded[1023], 0xAB);
    EXPECT_EQ(uploaded[1024], 0xCD);
    for (int32_t command : {124, 153, 154, 160})
        EXPECT_EQ(Exchange(command, Words({0})), Words({2222})) << command;
}

TEST_F(SimulatedMirtaTest, TakesThePresetCommandsWithTheirConfirmations)
{
    ASSERT_TRUE(started);
    // The current preset first: block 2 with channel 1's delay.
    Bytes block = Words({0, 2, 192});
    block.resize(12 + 192, 0);
    block[12] = 0x21;
    // This delay has to be in place before the store, which copies the current settings into the
    // slot; the check on presets[5] looks for 0x21.
    ASSERT_EQ(Exchange(126, block), Words({2222}));

    Bytes store = Words({4, 305});
    // Two prefix words and 305 bytes of image. The mode byte at 312 is the last one, so the frame
    // cut by one byte below loses exactly that field.
    store.resize(313, 0);
    store[8] = 'P';
    store[72 + 12 * 9] = 'N';
    store[280 + 3] = 0x40; // channel 4's second mask
    store[312] = 2;
    EXPECT_EQ(Exchange(114, Bytes(store.begin(), store.end() - 1)), Words({2222})) << "short: refused";
    EXPECT_EQ(mirta->RefusedCount(), 1u);
    // Sets slot 4's recall flags ahead of the store, whose confirmation and stored header both
    // carry the 0x9.
    EXPECT_EQ(Exchange(134, Words({4, 0x9})), Words({2222}));
    Bytes name(64, 0);
    name[0] = 'P';
    EXPECT_EQ(Exchange(114, store), Concat2(Words({4, 0x9, 64}), name));
    EXPECT_TRUE(mirta->WithModel([](auto& m) {
        // Slot 4 on the wire is presets[5] in the model, since presets[0] is the current preset.
        const auto& h = m.presets[5].header;
        return m.used[4] && h.Name() == "P" && h.ChannelName(9) == "N" && h.secondMasks[3] == 0x40 &&
               h.modeBytes[1] == 2 && h.recallFlags == 0x9u && m.presets[5].settings.delays[0].delay == 0x21u;
    }));

    Bytes rename = Words({4, 64});
    rename.resize(72, 0);
    rename[8] = 'Q';
    name[0] = 'Q';
    EXPECT_EQ(Exchange(117, rename), Concat2(Words({4, 64}), name));
    EXPECT_EQ(Exchange(115, Words({4})), Words({4})) << "recalled";
    // The recall brings the slot's header into the current preset, so the name given by the rename
    // shows up there.
    EXPECT_TRUE(mirta->WithModel([](auto& m) { return m.presets[0].header.Name() == "Q"; }));
    EXPECT_EQ(Exchange(116, Words({4})), Words({4})) << "deleted";
    EXPECT_FALSE(mirta->WithModel([](auto& m) { return m.used[4]; }));
    EXPECT_EQ(Exchange(115, Words({4})), Words({2222})) << "an empty slot is not recalled";
    EXPECT_EQ(mirta->RefusedCount(), 2u);
}
