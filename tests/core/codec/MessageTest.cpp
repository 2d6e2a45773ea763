/*
 * Pins the wire format in both directions. A frame is a 16-byte header of four little-endian
 * 32-bit words (target, index, command, payload length) followed directly by the payload. The
 * message tests build frames through the constructors, the factory functions and Set, then compare
 * them byte for byte. The parsing tests go the other way: CutDatagram splits a datagram into
 * views, ClassifyFrame sorts each view into a kind, and FromFrame turns a view back into a
 * message. Target -1 marks a device-level frame, while targets from 0 up are channels.
 */
#include "core/codec/Message.h"
#include "core/codec/ProtocolCommands.h"
#include "tests/support/ByteHelpers.h"

#include <gtest/gtest.h>

namespace {

// Copies header and payload as one run of bytes, since GetTotalLength counts both.
Bytes FrameOf(const CMessage& m)
{
    return Bytes(m.GetFrame(), m.GetFrame() + m.GetTotalLength());
}

} // namespace

TEST(Message, BuildsTheFrameFromHeaderAndPayload)
{
    const uint8_t payload[3] = {0xAA, 0xBB, 0xCC};
    // The arguments are target, index, command, payload length and payload, in the order of the
    // header words. The total is 16 + 3 = 19 bytes. Reply expected, not kept queued and a timeout
    // of 30 are the defaults checked below.
    const CMessage m(5, 3, 0, 3, payload);
    EXPECT_EQ(FrameOf(m), Hex({5, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(m.GetTotalLength(), 19u);
    EXPECT_EQ(m.GetTarget(), 5);
    EXPECT_EQ(m.GetIndex(), 3);
    EXPECT_EQ(m.GetCommand(), 0);
    EXPECT_EQ(m.GetPayloadLength(), 3u);
    EXPECT_EQ(m.GetPayload()[2], 0xCC);
    EXPECT_TRUE(m.ExpectsReply());
    EXPECT_FALSE(m.IsKeepQueued());
    EXPECT_EQ(m.GetTimeout(), 30u);

    // A default message has no frame at all, not even a header, so its frame pointer is null and
    // must not be read.
    const CMessage empty;
    EXPECT_EQ(empty.GetTotalLength(), 0u);
    EXPECT_EQ(empty.GetFrame(), nullptr);

    // A null payload goes with length 0 and still gives a full 16-byte header. Target -1 becomes
    // four 0xFF bytes, and the command lands in byte 8.
    const CMessage noPayload(-1, 7, Command::SyncRequest, 0, nullptr);
    EXPECT_EQ(FrameOf(noPayload), Hex({0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 124, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Message, ValueFramesAndSpecialFramesByteForByte)
{
    struct Case {
        const char* name;
        CMessage message;
        Bytes frame;
        bool expectReply;
    };
    // Each frame here carries one 32-bit value, so each is 16 + 4 = 20 bytes. The three-argument
    // form takes index, command and value and fills in target -1; the five-argument form names the
    // target first and ends with the reply flag. Negative values go out in two's complement: -600
    // is 0xFFFFFDA8, sent as A8 FD FF FF. A parameter request uses command -1, and an
    // acknowledgement repeats the command it answers and carries 2222 (0x08AE) as its value.
    const Case cases[] = {
        {"device-level value", CMessage(0, 123, 1u),
         Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x7B, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
              0x01, 0x00, 0x00, 0x00}),
         true},
        {"value with a negative word", CMessage(2, 4, 1, static_cast<uint32_t>(-600), false),
         Hex({2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0xA8, 0xFD, 0xFF, 0xFF}), false},
        {"keep-alive", CMessage::KeepAlive(),
         Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x2A, 0x04, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}), true},
        {"discovery", CMessage::DiscoveryRequest(),
         Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x68, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}), true},
        {"parameter request", CMessage::ParameterRequest(6, 3),
         Hex({6, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 0, 0, 0, 0}), false},
        {"acknowledgement", CMessage::Acknowledgement(-1, 2, 120),
         Hex({0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0x78, 0, 0, 0, 4, 0, 0, 0, 0xAE, 0x08, 0x00, 0x00}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameOf(c.message), c.frame) << c.name;
        EXPECT_EQ(c.message.GetTotalLength(), 20u) << c.name;
        EXPECT_EQ(c.message.ExpectsReply(), c.expectReply) << c.name;
        EXPECT_EQ(c.message.GetTimeout(), 30u) << c.name;
        EXPECT_FALSE(c.message.IsKeepQueued()) << c.name;
    }
}

TEST(Message, SetRebuildsAndClearsKeepQueuedButKeepsTheTimeout)
{
    CMessage m(1, 2, 3, 7u, true);
    m.SetKeepQueued(true);
    m.SetTimeout(250);
    const uint8_t payload[2] = {9, 8};
    // Set replaces the whole frame, so the four-byte value from the constructor must not leave
    // bytes behind: the new frame is 16 + 2 bytes. The reply flag comes from the new call and the
    // queue flag is reset, but the timeout of 250 does not fall back to 30.
    m.Set(-1, 0, 126, 2, payload, false);
    EXPECT_EQ(FrameOf(m), Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 126, 0, 0, 0, 2, 0, 0, 0, 9, 8}));
    EXPECT_FALSE(m.IsKeepQueued());
    EXPECT_FALSE(m.ExpectsReply());
    EXPECT_EQ(m.GetTimeout(), 250u);
    EXPECT_EQ(m.GetCommand(), 126);
    EXPECT_EQ(m.GetPayloadLength(), 2u);
}

TEST(Message, SameHeaderComparesTargetIndexCommandAndLength)
{
    const CMessage a(4, 3, 0, 22, Bytes(22, 1).data());
    EXPECT_TRUE(a.HasSameHeader(CMessage(4, 3, 0, 22, Bytes(22, 2).data()))); // payload does not count
    // Each of these differs from the first message in exactly one header word. The last one
    // announces 21 bytes from a 22-byte buffer, so only the length word tells them apart.
    EXPECT_FALSE(a.HasSameHeader(CMessage(5, 3, 0, 22, Bytes(22, 1).data())));
    EXPECT_FALSE(a.HasSameHeader(CMessage(4, 2, 0, 22, Bytes(22, 1).data())));
    EXPECT_FALSE(a.HasSameHeader(CMessage(4, 3, 1, 22, Bytes(22, 1).data())));
    EXPECT_FALSE(a.HasSameHeader(CMessage(4, 3, 0, 21, Bytes(22, 1).data())));
}

TEST(FrameParsing, CutsADatagramIntoFramesInOrder)
{
    const Bytes ack = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x78, 0, 0, 0, 4, 0, 0, 0, 0xAE, 0x08, 0, 0});
    const Bytes channel = Hex({3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0x55, 0x66});
    const Bytes datagram = Concat({ack, channel});
    // The last argument is the channel capacity: targets 0 to 11 are accepted, and -1 is accepted
    // as device level.
    const auto frames = CutDatagram(datagram.data(), datagram.size(), 12);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].target, -1);
    EXPECT_EQ(frames[0].command, 120);
    EXPECT_EQ(frames[0].length, 4u);
    EXPECT_EQ(ClassifyFrame(frames[0]), EFrameKind::Acknowledgement);
    EXPECT_EQ(frames[1].target, 3);
    EXPECT_EQ(frames[1].index, 2);
    EXPECT_EQ(frames[1].length, 2u);
    // The view points into the datagram and owns nothing, so the datagram must outlive it. Here
    // the payload starts at 20 + 16 = 36.
    EXPECT_EQ(frames[1].payload, datagram.data() + ack.size() + 16);
    EXPECT_EQ(ClassifyFrame(frames[1]), EFrameKind::Channel);

    // A frame rebuilt as a message carries the same bytes.
    EXPECT_EQ(FrameOf(CMessage::FromFrame(frames[1])), channel);
}

TEST(FrameParsing, StopsAtTheFirstFrameThatFailsItsChecks)
{
    const Bytes good = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 111, 0, 0, 0, 0, 0, 0, 0});
    // Builds a header with index and command left at zero. The target is made unsigned before
    // shifting, so -2 gives the bytes FE FF FF FF.
    const auto header = [](int32_t target, uint32_t length) {
        Bytes h(16, 0);
        for (int i = 0; i < 4; ++i) {
            h[i] = static_cast<uint8_t>(static_cast<uint32_t>(target) >> (8 * i));
            h[12 + i] = static_cast<uint8_t>(length >> (8 * i));
        }
        return h;
    };
    // Each datagram is a good frame, the frame under test and a good frame again.
    struct Case {
        const char* name;
        Bytes tested;
        // Counts the leading good frame too: 3 means the tested frame and the one behind it were
        // both taken, 1 means cutting ended at the tested frame.
        std::size_t frames;
    };
    // After a bad frame the cutter does not search for the next header, so the good frame behind
    // it is lost too. The huge length is a wrap check: 0xFFFFFFF0 + 16 is 0 in 32-bit arithmetic,
    // so a sum of that width would seem to fit in the bytes left. In the cut-short case 10 bytes
    // are announced and 9 are there.
    const Case cases[] = {
        {"last channel below the capacity", Concat({header(11, 1), Bytes(1, 0), good}), 3},
        {"target equal to the capacity", Concat({header(12, 1), Bytes(1, 0), good}), 1},
        {"other negative target", Concat({header(-2, 1), Bytes(1, 0), good}), 1},
        {"length 4096 fits", Concat({header(-1, 4096), Bytes(4096, 0), good}), 3},
        {"length 4097 stops even when present", Concat({header(-1, 4097), Bytes(4097, 0), good}), 1},
        {"huge length", Concat({header(0, 0xFFFFFFF0), Bytes(8, 0), good}), 1},
        // At the end of the datagram:
        {"cut short", Concat({header(0, 10), Bytes(9, 0)}), 1},
        {"less than a header left", Bytes(15, 0), 1},
        {"nothing behind", Bytes{}, 1},
    };
    for (const Case& c : cases) {
        const Bytes datagram = Concat({good, c.tested});
        EXPECT_EQ(CutDatagram(datagram.data(), datagram.size(), 12).size(), c.frames) << c.name;
    }
    EXPECT_TRUE(CutDatagram(nullptr, 0, 12).empty());
    // A channel capacity of 0 lets only device-level frames through.
    const Bytes channelFirst = Concat({header(0, 0), good});
    // Target 0 is not below a capacity of 0, so cutting stops at once and the device-level frame
    // behind it is not reached.
    EXPECT_TRUE(CutDatagram(channelFirst.data(), channelFirst.size(), 0).empty());
}

TEST(FrameParsing, RecognisesKindsInOrder)
{
    const uint8_t ackPayload[4] = {0xAE, 0x08, 0x00, 0x00};
    // Differs from the acknowledgement value only in the top byte, so all four bytes have to be
    // compared.
    const uint8_t other[4] = {0xAE, 0x08, 0x00, 0x01};
    const uint8_t longer[5] = {0xAE, 0x08, 0x00, 0x00, 0x00};
    struct Case {
        const char* name;
        CFrameView frame;
        EFrameKind kind;
    };
    // The acknowledgement test comes before the split by target. A payload of exactly four bytes
    // holding 2222 wins even on a channel frame; the fifth byte in the longer one makes it an
    // ordinary frame. As a command, 2222 counts only at target -1, so on a channel the frame stays
    // a channel frame.
    const Case cases[] = {
        {"2222 under command 120 is an acknowledgement", {-1, 0, 120, 4, ackPayload}, EFrameKind::Acknowledgement},
        {"2222 on a channel frame", {5, 3, 0, 4, ackPayload}, EFrameKind::Acknowledgement},
        {"command 2222 at target -1", {-1, 0, 2222, 0, nullptr}, EFrameKind::Acknowledgement},
        {"command 2222 on a channel is a channel frame", {2, 0, 2222, 4, other}, EFrameKind::Channel},
        {"five bytes starting with 2222", {-1, 0, 120, 5, longer}, EFrameKind::DeviceLevel},
        {"device-level", {-1, 0, 111, 4, other}, EFrameKind::DeviceLevel},
        {"channel", {0, 2, 1, 4, other}, EFrameKind::Channel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyFrame(c.frame), c.kind) << c.name;
}

TEST(FrameParsing, HeaderNeedsSixteenBytes)
{
    const Bytes bytes = Hex({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0xFF, 0, 0});
    CFrameView frame;
    EXPECT_FALSE(ReadFrameHeader(bytes.data(), 15, frame));
    // Only the header has to be present. A length of 0xFFFF with nothing behind it is still read,
    // because the limits on length and target are applied by CutDatagram.
    ASSERT_TRUE(ReadFrameHeader(bytes.data(), 16, frame));
    EXPECT_EQ(frame.target, 1);
    EXPECT_EQ(frame.index, 2);
    EXPECT_EQ(frame.command, 3);
    EXPECT_EQ(frame.length, 0xFFFFu);
}

TEST(ProtocolCommands, NumbersOfTheTable)
{
    // These numbers travel in the command word, so changing one breaks the exchange with devices.
    // The tests above use several of them as plain literals, such as 111, 120 and 2222.
    EXPECT_EQ(Command::FirmwareStart, 100);
    EXPECT_EQ(Command::DeviceInfo, 104);
    EXPECT_EQ(Command::FirmwareComplete, 108);
    EXPECT_EQ(Command::Meters, 111);
    EXPECT_EQ(Command::PresetSettingsBlock, 120);
    EXPECT_EQ(Command::GlobalMute, 123);
    EXPECT_EQ(Command::LockWord, 131);
    EXPECT_EQ(Command::WallPanelRelay, 135);
    EXPECT_EQ(Command::DanteFailover, 144);
    EXPECT_EQ(Command::Routing, 152);
    EXPECT_EQ(Command::RemoteFileExtra, 176);
    EXPECT_EQ(Command::KeepAlive, 1066);
    EXPECT_EQ(Command::Acknowledgement, 2222);
}
