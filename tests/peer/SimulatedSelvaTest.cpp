/*
 * Sends hand-built UDP frames to a simulated device and checks its answers and the model it keeps.
 * The fixture starts a Selva, and Exchange sends one frame and waits for its answer, so the frame
 * has been handled by the time a test reads the model. An acknowledgement does not tell whether
 * the model took a payload, so the push tests also check RefusedCount. The last test needs no
 * device: it writes settings blocks byte by byte and decodes them directly.
 */
#include "tests/peer/SimulatedPaxo.h"
#include "tests/peer/SimulatedSelva.h"
#include "tests/peer/UdpTestClient.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// Appends the word low byte first by shifting, so the frames come out the same whatever the host's
// byte order.
void U32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Four words of heading, namely target, index, command and payload length, and then the payload.
// Replies have the same layout, which is why the tests read their payload from byte 16.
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

class SimulatedSelvaTest : public ::testing::Test
{
protected:
    SimulatedSelvaTest()
    {
        SSimulatedDeviceConfig config = CSimulatedSelva::DefaultConfig();
        // With port 0 the system picks a free port, so the tests ask DeviceEndpoint where to send.
        config.devicePort = 0;
        config.discoveryPort = 0;
        selva = std::make_unique<CSimulatedSelva>(config);
        std::string error;
        started = selva->Start(&error);
        // A constructor cannot use ASSERT_TRUE, because that macro returns. The result is kept in
        // a flag instead, which each test of the fixture asserts first.
        EXPECT_TRUE(started) << error;
    }

    // Sends one frame and returns the answer's payload word.
    std::optional<uint32_t> Exchange(int32_t command, const Bytes& payload, int32_t target = -1, int32_t index = 0)
    {
        // An answer needs 20 bytes, 16 of heading and one word. A timeout or a shorter answer
        // gives no value, which never equals the expected word, so the comparison in the test
        // fails.
        client.Send(selva->DeviceEndpoint(), Frame(command, payload, target, index));
        const auto reply = client.Receive(2s);
        if (!reply || reply->size() < 20)
            return std::nullopt;
        return (*reply)[16] | (*reply)[17] << 8 | (*reply)[18] << 16 | (*reply)[19] << 24;
    }

    std::unique_ptr<CSimulatedSelva> selva;
    bool started = false;
    CUdpTestClient client;
};

} // namespace

TEST_F(SimulatedSelvaTest, KeepsWhatAPushBringsAndAcknowledgesIt)
{
    ASSERT_TRUE(started);
    // Header of preset 3: name "Hall", channel 4 "Sub", FIR mode 3 on outputs 3 and 7.
    Bytes header;
    // The preset number and the image size come before the 256-byte image; the offsets below count
    // from the image's start.
    U32(header, 3);
    U32(header, 256);
    Bytes image(256, 0);
    image[0] = 'H', image[1] = 'a', image[2] = 'l', image[3] = 'l';
    // Channel names follow the 64-byte preset name, 12 bytes each, so channel 4 starts at 64 + 48
    // = 112.
    image[64 + 4 * 12] = 'S', image[65 + 4 * 12] = 'u', image[66 + 4 * 12] = 'b';
    image[226] = 3;
    // One bit per output, from the lowest: 0x44 has bits 2 and 6 set, for outputs 3 and 7.
    image[227] = 0x44;
    image[240] = 0x34, image[241] = 0x12;
    header.insert(header.end(), image.begin(), image.end());
    EXPECT_EQ(Exchange(125, header), 2222u);

    // Block 2 of the current settings: output 1's cross-point from input B at 16.
    Bytes block;
    // Preset 0, the block number and the block's size: 32 gains of 16 bytes and 12 delays of 12
    // bytes make 656.
    U32(block, 0);
    U32(block, 2);
    U32(block, 656);
    Bytes data(656, 0);
    data[16] = 0x9C, data[17] = 0xFF, data[18] = 0xFF, data[19] = 0xFF; // -100
    data[28] = 1;                                                       // muted
    block.insert(block.end(), data.begin(), data.end());
    EXPECT_EQ(Exchange(126, block), 2222u);

    // Mode 3 on outputs 3 and 7: four chunks each, then names, then the configuration.
    for (uint32_t chunk = 0; chunk < 8; ++chunk) {
        Bytes payload;
        U32(payload, 3);
        U32(payload, chunk);
        // Each coefficient tells its chunk and its place in it: chunk 4 starts at 4000 and chunk 7
        // ends at 7255. A swapped or shifted chunk would show in the values checked below.
        for (uint32_t t = 0; t < 256; ++t)
            U32(payload, chunk * 1000 + t);
        EXPECT_EQ(Exchange(147, payload), 2222u);
    }
    Bytes names;
    U32(names, 3);
    // A number word and eight names of 64 bytes make 516, and the third name starts at 4 + 2 x 64.
    names.resize(516, 0);
    names[4 + 2 * 64] = 'x';
    EXPECT_EQ(Exchange(150, names), 2222u);
    Bytes config;
    U32(config, 3);
    config.push_back(3);
    config.push_back(0x44);
    U32(config, 1);
    // The delays start at byte 10, two bytes for each of the eight outputs, which makes 26. Output
    // 7's delay is at 10 + 12 = 22.
    config.resize(26, 0);
    config[10 + 2 * 6] = 7;
    EXPECT_EQ(Exchange(146, config), 2222u);

    const SelvaPeer::CModel model = selva->Model();
    const SelvaPeer::SPreset& three = model.presets[3];
    EXPECT_TRUE(three.headerSeen);
    EXPECT_EQ(three.header.Name(), "Hall");
    EXPECT_EQ(three.header.ChannelName(4), "Sub");
    EXPECT_EQ(three.header.firDelays[0], 0x1234);
    const SelvaPeer::SGain& cross = model.presets[0].settings.crossPoints[0][1];
    EXPECT_EQ(cross.gain, -100);
    EXPECT_EQ(cross.flags, 1);
    EXPECT_TRUE(model.presets[0].blocksSeen[2]);
    EXPECT_FALSE(model.presets[0].blocksSeen[0]);
    EXPECT_EQ(three.fir.mode, 3);
    EXPECT_EQ(three.fir.delays[6], 7);
    EXPECT_EQ(three.fir.names[2], "x");
    const std::vector<int32_t> output7 = three.fir.OutputCoefficients(6);
    // Four chunks of 256 coefficients. Output 7 is the second output in the mask, so it takes the
    // second group of four; output 1 is not in the mask and has none.
    ASSERT_EQ(output7.size(), 1024u);
    EXPECT_EQ(output7[0], 4000) << "output 7 takes chunks 4 to 7";
    EXPECT_EQ(output7[1023], 7255);
    EXPECT_TRUE(three.fir.OutputCoefficients(0).empty());
    EXPECT_EQ(selva->RefusedCount(), 0u);
}

TEST_F(SimulatedSelvaTest, RefusesFramesThatDoNotHoldTheirRecordAndReportsItsFirmware)
{
    ASSERT_TRUE(started);
    // The frame announces all 1264 bytes of block 3 but is only 100 bytes long, heading words
    // included.
    Bytes shortBlock;
    U32(shortBlock, 0);
    U32(shortBlock, 3);
    U32(shortBlock, 1264);
    shortBlock.resize(100, 0);
    EXPECT_EQ(Exchange(126, shortBlock), 2222u);
    Bytes badPreset;
    // The highest preset is 100. The frame has its full 8 + 256 bytes, so the number alone is the
    // reason for the refusal.
    U32(badPreset, 101);
    U32(badPreset, 256);
    badPreset.resize(264, 0);
    EXPECT_EQ(Exchange(125, badPreset), 2222u);
    EXPECT_EQ(selva->RefusedCount(), 2u);
    EXPECT_FALSE(selva->Model().presets[0].blocksSeen[3]);

    // Set while the device is running: the next information reply must already carry the new
    // version.
    selva->SetFirmwareVersion(100120);
    Bytes zero(4, 0);
    client.Send(selva->DeviceEndpoint(), Frame(104, zero));
    const auto info = client.Receive(2s);
    ASSERT_TRUE(info);
    ASSERT_GE(info->size(), 16u + 92u);
    // The version sits at byte 68 of the payload, after 16 bytes of heading. Three bytes are
    // enough, as 100120 is below 2^24.
    EXPECT_EQ((*info)[16 + 68] | (*info)[16 + 69] << 8 | (*info)[16 + 70] << 16, 100120);
    EXPECT_EQ((*info)[16], 301 & 0xFF);
}

TEST_F(SimulatedSelvaTest, KeepsTheDeviceNameChannelNamesAndLinks)
{
    ASSERT_TRUE(started);
    Bytes name;
    // The length word gives the size of the whole name field, 50 bytes with its zero padding, and
    // not the length of the text.
    U32(name, 50);
    const std::string text = "Delay tower";
    name.insert(name.end(), text.begin(), text.end());
    name.resize(54, 0);
    EXPECT_EQ(Exchange(113, name), 2222u);

    Bytes channels;
    // Twelve names of 12 bytes and the routing mode byte make 145. The last channel's name starts
    // at 4 + 132, and the mode follows the names at 4 + 144.
    U32(channels, 145);
    channels.resize(4 + 144 + 1, 0);
    channels[4 + 11 * 12] = 'Z';
    channels[4 + 144] = 6;
    EXPECT_EQ(Exchange(122, channels), 2222u);

    // One byte per channel, the four inputs first and then the eight outputs, whose bits start
    // again at 1. The first two outputs both hold 3, bits 0 and 1, which links them to each other.
    Bytes links = {1, 2, 4, 8, 3, 3, 4, 8, 16, 32, 64, 128};
    EXPECT_EQ(Exchange(127, links), 2222u);

    const SelvaPeer::CModel model = selva->Model();
    EXPECT_EQ(model.deviceName, "Delay tower");
    EXPECT_EQ(model.channelNames[11], "Z");
    EXPECT_EQ(model.channelNames[0], "");
    EXPECT_EQ(model.routingMode, 6);
    EXPECT_EQ(model.linkMasks[5], 3);
    EXPECT_EQ(selva->RefusedCount(), 0u);
}

TEST_F(SimulatedSelvaTest, KeepsAChannelGainChangeAndNoOtherObjectsChange)
{
    ASSERT_TRUE(started);
    // {gain, flags, lock, second level, third level}: target the channel,
    // index the gain object, command the parameter.
    auto gain = [](int32_t level, uint8_t flags, uint8_t lock, int32_t second, int32_t third) {
        // The record is 4 + 1 + 1 + 4 + 4 = 14 bytes, with the flags and lock ahead of the second
        // and third levels.
        Bytes b;
        U32(b, static_cast<uint32_t>(level));
        b.push_back(flags);
        b.push_back(lock);
        U32(b, static_cast<uint32_t>(second));
        U32(b, static_cast<uint32_t>(third));
        return b;
    };
    // Target 6 is output 3, as the outputs start at channel 4; target 1 is input B. The commands
    // differ, but each frame carries the whole gain record, so all its fields are kept.
    EXPECT_EQ(Exchange(0, gain(-1500, 0, 0, -300, -600), 6, 0), 2222u);
    EXPECT_EQ(Exchange(1, gain(200, 1, 1, 0, 0), 1, 0), 2222u);
    // A filter's change on command 0 and a cut gain frame leave the gains.
    EXPECT_EQ(Exchange(0, Bytes(22, 0x7F), 0, 3), 2222u);
    // One byte short of the record, so the model refuses it. The frame before it has index 3 and
    // is acknowledged without reaching the model, which is why the count at the end is 1 and not
    // 2.
    EXPECT_EQ(Exchange(0, Bytes(13, 0x7F), 0, 0), 2222u);

    const SelvaPeer::CModel model = selva->Model();
    const SelvaPeer::SGain output3 = model.presets[0].settings.outputs[2].gain;
    // The model's record lists the three levels first and then flags and lock, unlike the frame
    // above.
    EXPECT_EQ(output3, (SelvaPeer::SGain{-1500, -300, -600, 0, 0}));
    EXPECT_EQ(model.presets[0].settings.inputs[1].gain, (SelvaPeer::SGain{200, 0, 0, 1, 1}));
    EXPECT_EQ(model.presets[0].settings.inputs[0].gain, SelvaPeer::SGain{});
    EXPECT_EQ(selva->RefusedCount(), 1u);
}

TEST(SimulatedPaxoTest, IsTheSimulatedSelvaReportingModel319)
{
    SSimulatedDeviceConfig config = CSimulatedPaxo::DefaultConfig();
    config.devicePort = 0;
    config.discoveryPort = 0;
    CSimulatedPaxo paxo(config);
    std::string error;
    ASSERT_TRUE(paxo.Start(&error)) << error;
    CUdpTestClient client;
    client.Send(paxo.DeviceEndpoint(), Frame(104, Bytes(4, 0)));
    const auto info = client.Receive(2s);
    ASSERT_TRUE(info);
    ASSERT_GE(info->size(), 16u + 92u);
    // 319 does not fit in one byte, so both low bytes of the model code are read: 0x3F and 0x01.
    EXPECT_EQ((*info)[16] | (*info)[17] << 8, 319);
    EXPECT_EQ((*info)[16 + 68] | (*info)[16 + 69] << 8 | (*info)[16 + 70] << 16, 100170);
}

namespace {

// A record written field by field at its offset in a zeroed block.
struct CBlockBytes {
    // The block starts zeroed, so a field that a test does not write must decode as zero. The
    // writers return the block itself, so that the fields of one record can be chained.
    explicit CBlockBytes(std::size_t size) : bytes(size, 0) {}
    CBlockBytes& U32(std::size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return *this;
    }
    CBlockBytes& U8(std::size_t at, uint8_t value)
    {
        bytes[at] = value;
        return *this;
    }
    std::vector<uint8_t> bytes;
};

SelvaPeer::SSettings Decoded(int block, const CBlockBytes& data)
{
    SelvaPeer::SSettings settings;
    // Decodes into fresh settings, so nothing from another block can show in the result. The check
    // is an EXPECT because the function returns a value, which ASSERT does not allow.
    EXPECT_TRUE(SelvaPeer::DecodeBlock(block, data.bytes.data(), static_cast<uint32_t>(data.bytes.size()), settings));
    return settings;
}

} // namespace

// The prototype's settings blocks, written from its block table (per
// channel: input 172 and 252 bytes, the matrix of 16-byte gains then the
// 12-byte delays, output 316 bytes) with the objects' block images: gain
// {gain, second, third, flags, lock}, delay {delay, second, lock}, band
// {frequency, gain, Q, type, bypass, lock}, short filter {frequency, type,
// bypass, lock}. The peer model reads each field where the table puts it.
TEST(SimulatedPaxoTest, ThePeerModelReadsTheBlocksAsThePrototypesTableLaysThemOut)
{
    EXPECT_EQ(SelvaPeer::kBlockSizes, (std::array<uint32_t, 5>{4 * 172, 4 * 252, 32 * 16 + 12 * 12, 4 * 316, 4 * 316}));

    // Block 0: input C's gain at 2 x 172.
    CBlockBytes b0(4 * 172);
    // Within the gain record the levels are at 0, 4 and 8, the flags at 12 and the lock at 13.
    // Each field gets a value of its own, so two swapped fields would not compare equal.
    b0.U32(344, static_cast<uint32_t>(-650)).U32(348, 11).U32(352, 12).U8(356, 0x03).U8(357, 0x81);
    const SelvaPeer::SGain inputGain = Decoded(0, b0).inputs[2].gain;
    EXPECT_EQ(inputGain, (SelvaPeer::SGain{-650, 11, 12, 0x03, 0x81}));

    // Block 1: input D's band 8 at 3 x 252 + 7 x 16, its high-pass after the 8 bands.
    CBlockBytes b1(4 * 252);
    // 756 is 3 x 252, the start of input D, and 112 is 7 x 16, its eighth band. The band's three
    // words are followed by one byte each for type, bypass and lock.
    b1.U32(756 + 112, 400000).U32(756 + 116, static_cast<uint32_t>(-300)).U32(756 + 120, 141);
    b1.U8(756 + 124, 9).U8(756 + 125, 1).U8(756 + 126, 0x80);
    // Eight bands of 16 bytes end at 128. The short filter there has a single word, so its type
    // comes at byte 4 and not at 12.
    b1.U32(756 + 128, 2500).U8(756 + 132, 104).U8(756 + 133, 1).U8(756 + 134, 0x82);
    const SelvaPeer::SInput inputD = Decoded(1, b1).inputs[3];
    EXPECT_EQ(inputD.bands[7], (SelvaPeer::SFilter{400000, -300, 141, 9, 1, 0x80}));
    EXPECT_EQ(inputD.highPass, (SelvaPeer::SShortFilter{2500, 104, 1, 0x82}));

    // Block 2: output 6's gain from input B at (5 x 4 + 1) x 16, then output 3's delay (channel 6).
    CBlockBytes b2(32 * 16 + 12 * 12);
    // Output 6 has index 5 and input B index 1, four inputs to a row, so the gain is at 21 x 16 =
    // 336 and its flags 12 bytes on. The delays begin after the 32 gains, at 512.
    b2.U32(336, static_cast<uint32_t>(-900)).U8(348, 0x02);
    b2.U32(512 + 6 * 12, 1500).U32(512 + 6 * 12 + 4, 7).U8(512 + 6 * 12 + 8, 0x81);
    const SelvaPeer::SSettings matrix = Decoded(2, b2);
    EXPECT_EQ(matrix.crossPoints[5][1].gain, -900);
    EXPECT_EQ(matrix.crossPoints[5][1].flags, 0x02);
    EXPECT_EQ(matrix.delays[6], (SelvaPeer::SDelay{1500, 7, 0x81}));

    // Block 4: output 7 (the third of 5-8) at 2 x 316: band 16, high-pass, low-pass, gain.
    CBlockBytes b4(4 * 316);
    const std::size_t o = 632;
    // Band 16 is at 15 x 16 = 240. The two short filters of 8 bytes follow at 256 and 264, and the
    // gain at 272, with its flags at 284.
    b4.U32(o + 240, 1600000).U8(o + 252, 3);
    b4.U32(o + 256, 8000).U8(o + 260, 108).U8(o + 262, 0x80);
    b4.U32(o + 264, 1800000).U8(o + 268, 208).U8(o + 269, 1);
    b4.U32(o + 272, static_cast<uint32_t>(-120)).U8(o + 284, 0x01);
    // Block 4 starts at output 5, so its third record is decoded into outputs[6].
    const SelvaPeer::SOutput output7 = Decoded(4, b4).outputs[6];
    EXPECT_EQ(output7.bands[15].frequency, 1600000u);
    EXPECT_EQ(output7.bands[15].type, 3);
    EXPECT_EQ(output7.highPass, (SelvaPeer::SShortFilter{8000, 108, 0, 0x80}));
    EXPECT_EQ(output7.lowPass, (SelvaPeer::SShortFilter{1800000, 208, 1, 0}));
    EXPECT_EQ(output7.gain.gain, -120);
    EXPECT_EQ(output7.gain.flags, 0x01);
}
