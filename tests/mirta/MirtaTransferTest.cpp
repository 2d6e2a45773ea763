// The remote control file's upload and download, fed reply by reply.
#include "devices/mirta/MirtaRemoteFileTransfer.h"

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/RemoteFile.h"
#include "core/codec/RemoteUser.h"
#include "core/codec/XPArchive.h"
#include "tests/mirta/MirtaFixture.h"
#include "tests/support/RecordBytes.h"

namespace {

using SStep = CMirtaRemoteFileTransfer::SStep;

Bytes Image(std::size_t size)
{
    Bytes image(size);
    // Byte i is (7 * i + 1) modulo 256: 1, 8, 15 and so on, with byte 37 wrapping from 260 to 4.
    // The pattern repeats every 256 bytes, so it is the index, not the content, that tells full
    // blocks apart.
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<uint8_t>(i * 7 + 1);
    return image;
}

Bytes Payload(const CMessage& m)
{
    return Bytes(m.GetPayload(), m.GetPayload() + m.GetPayloadLength());
}

SStep Reply(CMirtaRemoteFileTransfer& t, int32_t command, const Bytes& payload)
{
    return t.OnReply(command, payload.data(), static_cast<uint32_t>(payload.size()));
}

Bytes BlockAnswer(uint32_t status, uint32_t block)
{
    return CRecordBytes().U32(status).U32(block).bytes;
}

// A 161 report: the length, then the information record as a stream.
Bytes Report(const std::string& name, uint32_t size)
{
    CRemoteFileInfo info;
    info.SetFileName(name);
    info.SetImageSize(size);
    CXPArchive ar;
    info.Serialize(ar);
    const Bytes record = Written(ar);
    return Concat({CRecordBytes().U32(static_cast<uint32_t>(record.size())).bytes, record});
}

// A header of eight bytes, block number and byte count, goes before the data: 1000 bytes of file
// make a reply of 1008.
Bytes DownloadBlock(uint32_t block, const Bytes& bytes)
{
    return Concat({CRecordBytes().U32(block).U32(static_cast<uint32_t>(bytes.size())).bytes, bytes});
}

} // namespace

TEST(MirtaRemoteFileTransfer, AnUploadGoesInBlocksThenEndsAndSendsItsHeader)
{
    struct Case {
        std::size_t size;
        std::vector<uint32_t> blockSizes;
    };
    // The sizes sit at the edges: 2048 fills two blocks and must not cause an empty third, 2049
    // leaves one byte for a third, and 10 fits into a part of one.
    for (const Case& c : {Case{2048, {1024, 1024}}, Case{2049, {1024, 1024, 1}}, Case{10, {10}}}) {
        SCOPED_TRACE(c.size);
        CMirtaRemoteFileTransfer t;
        const Bytes image = Image(c.size);
        // The second argument is the header; its bytes come back unchanged in message 176, which
        // goes out only after the end message 160 is answered.
        t.StartUpload(image, Hex({1, 2, 3}));
        SStep step = t.OnAcknowledged(158); // the acknowledgement moves it on as a frame would
        for (uint32_t n = 0; n < c.blockSizes.size(); ++n) {
            ASSERT_EQ(step.send.size(), 1u);
            const CMessage& m = *step.send[0];
            EXPECT_EQ(m.GetCommand(), 159);
            EXPECT_EQ(m.GetTarget(), -1);
            EXPECT_EQ(m.GetIndex(), static_cast<int32_t>(n));
            EXPECT_TRUE(m.ExpectsReply());
            EXPECT_EQ(m.GetTimeout(), 150u);
            EXPECT_EQ(Payload(m), Bytes(image.begin() + n * 1024, image.begin() + n * 1024 + c.blockSizes[n]));
            // A step holds the one next message, so a single block is under way at a time. The
            // answer to block n releases block n + 1 or, after the last, the end message.
            step = Reply(t, 159, BlockAnswer(0, n));
        }
        ASSERT_EQ(step.send.size(), 1u);
        EXPECT_EQ(step.send[0]->GetCommand(), 160);
        EXPECT_EQ(Payload(*step.send[0]), Hex({0, 0, 0, 0}));
        EXPECT_EQ(step.send[0]->GetTimeout(), 30u);
        step = Reply(t, 160, {}); // not read
        ASSERT_EQ(step.send.size(), 1u);
        EXPECT_EQ(step.send[0]->GetCommand(), 176);
        EXPECT_EQ(step.send[0]->GetTimeout(), 150u);
        EXPECT_EQ(Payload(*step.send[0]), Hex({1, 2, 3}));
        EXPECT_TRUE(t.OnAcknowledged(160).send.empty()) << "ended once";
    }
}

TEST(MirtaRemoteFileTransfer, ARefusedBlockStopsTheUpload)
{
    CMirtaRemoteFileTransfer t;
    t.StartUpload(Image(3000), Hex({1}));
    ASSERT_EQ(Reply(t, 158, {}).send.size(), 1u);
    // After status 5 the transfer is idle: a good answer for the same block, or a new 158, sends
    // nothing until StartUpload is called again.
    EXPECT_TRUE(Reply(t, 159, BlockAnswer(5, 0)).send.empty());
    EXPECT_TRUE(Reply(t, 159, BlockAnswer(0, 0)).send.empty());
    EXPECT_TRUE(Reply(t, 158, {}).send.empty()) << "until it is started again";
    EXPECT_TRUE(Reply(t, 159, Hex({0, 0, 0})).send.empty()) << "a short answer";
}

TEST(MirtaRemoteFileTransfer, ADownloadAsksBlockByBlockAndCompletes)
{
    struct Case {
        uint32_t size;
        std::vector<uint32_t> asked;
    };
    for (const Case& c : {Case{1000, {1000}}, Case{2500, {1024, 1024, 452}}}) {
        SCOPED_TRACE(c.size);
        CMirtaRemoteFileTransfer t;
        const Bytes file = Image(c.size);
        // The 161 report alone starts the download, with the size taken from its record. Each
        // request names its block as the index and the wanted bytes as the payload: 2500 makes
        // 1024, 1024 and 2500 - 2048 = 452.
        SStep step = Reply(t, 161, Report("Site", c.size));
        EXPECT_EQ(t.ReportedInfo().GetFileName(), "Site");
        for (uint32_t n = 0; n < c.asked.size(); ++n) {
            ASSERT_EQ(step.send.size(), 1u);
            const CMessage& m = *step.send[0];
            EXPECT_EQ(m.GetCommand(), 162);
            EXPECT_EQ(m.GetIndex(), static_cast<int32_t>(n));
            EXPECT_EQ(Payload(m), CRecordBytes().U32(c.asked[n]).bytes);
            EXPECT_FALSE(step.downloaded);
            step = Reply(t, 162, DownloadBlock(n, Bytes(file.begin() + n * 1024, file.begin() + n * 1024 + c.asked[n])));
        }
        EXPECT_TRUE(step.send.empty());
        ASSERT_TRUE(step.downloaded);
        EXPECT_EQ(*step.downloaded, file);
        EXPECT_FALSE(t.IsDownloading());
    }
}

TEST(MirtaRemoteFileTransfer, ReportsThatStartNothingAndASecondThatRestarts)
{
    CMirtaRemoteFileTransfer t;
    EXPECT_TRUE(Reply(t, 161, Report("Site", 3000)).send.size() == 1);
    // The second report arrives while block 0 of the first is still open. It drops that download
    // and begins again at block 0 with 500 bytes, so one reply completes it.
    const SStep restart = Reply(t, 161, Report("Other", 500));
    ASSERT_EQ(restart.send.size(), 1u);
    EXPECT_EQ(restart.send[0]->GetIndex(), 0);
    EXPECT_EQ(Payload(*restart.send[0]), CRecordBytes().U32(500).bytes) << "a new buffer of the new size";
    const SStep done = Reply(t, 162, DownloadBlock(0, Image(500)));
    ASSERT_TRUE(done.downloaded);
    EXPECT_EQ(done.downloaded->size(), 500u);

    EXPECT_TRUE(Reply(t, 161, Hex({0, 0, 0, 0})).send.empty()) << "L = 0";
    EXPECT_TRUE(t.ReportedInfo().IsEmpty());
    // One byte over the limit: the information is kept, as the name Huge shows below, but no
    // download begins.
    EXPECT_TRUE(Reply(t, 161, Report("Huge", CMirtaRemoteFileTransfer::kMaxDownloadSize + 1)).send.empty());
    EXPECT_FALSE(t.IsDownloading());
    // The length says 200 but two bytes follow, so the report is dropped whole and the earlier
    // information stays.
    EXPECT_TRUE(Reply(t, 161, Hex({200, 0, 0, 0, 1, 0})).send.empty()) << "a record longer than the frame";
    EXPECT_EQ(t.ReportedInfo().GetFileName(), "Huge") << "kept";
}

// The reply must be the block asked, whole: its bytes then never pass the
// size, so the download cannot ask for ever.
TEST(MirtaRemoteFileTransfer, OnlyTheBlockAskedIsTaken)
{
    const Bytes file = Image(2000);
    // 2000 - 1024 = 976 bytes are left for block 1. Each bad reply breaks one thing against that:
    // number 2, 1024 or 975 bytes, 100 bytes where 976 are stated, or no count at all.
    const Bytes second(file.begin() + 1024, file.end());
    const struct {
        const char* what;
        Bytes reply;
    } bad[] = {
        {"another block", DownloadBlock(2, second)},
        {"more than asked", DownloadBlock(1, Image(1024))},
        {"fewer than asked", DownloadBlock(1, Bytes(second.begin(), second.end() - 1))},
        {"a length past the frame", Concat({CRecordBytes().U32(1).U32(976).bytes, Image(100)})},
        {"no length", Hex({1, 0, 0, 0})},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        CMirtaRemoteFileTransfer t;
        Reply(t, 161, Report("Site", 2000));
        ASSERT_EQ(Reply(t, 162, DownloadBlock(0, Bytes(file.begin(), file.begin() + 1024))).send.size(), 1u);
        const SStep step = Reply(t, 162, c.reply);
        EXPECT_TRUE(step.send.empty());
        EXPECT_FALSE(step.downloaded);
        // A refused reply leaves the download as it was and sends no new request; block 1 stays
        // the one awaited.
        const SStep good = Reply(t, 162, DownloadBlock(1, second));
        ASSERT_TRUE(good.downloaded) << "the right block still completes it";
        EXPECT_EQ(*good.downloaded, file);
    }
}

TEST_F(MirtaFixture, TheDeviceUploadsCopiesAndLoadsAFinishedDownloadOnlyWhenItReads)
{
    window.SetCore(core.get());
    // In the system, so that the hand-over reaches it.
    auto& d = *static_cast<CProbeMirta*>(core->AddDevice(std::make_unique<CProbeMirta>(core.get(), 501, 3), 0, false));
    const uint8_t raw[6] = {0, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
    d.SetMac(CMacAddress(raw));
    ASSERT_TRUE(core->GetRemoteFile().BuildImage());
    uint32_t length = 0;
    const auto first = core->GetRemoteFile().GetImageBlock(0, length);
    const Bytes image(first.get(), first.get() + length);
    // The image must fit into one block, since the test answers block 0 alone and then expects the
    // end of the upload.
    ASSERT_LT(image.size(), 1024u);
    d.UploadRemoteFile();
    CMessage announced = d.Queued().back();
    EXPECT_EQ(GetU32LE(announced.GetPayload()), image.size());
    {
        CDevice::CScopedLock lock(d);
        d.OnDeviceMessage(158, 0, nullptr);
        const Bytes answer = BlockAnswer(0, 0);
        d.OnDeviceMessage(159, 8, answer.data());
        d.OnAcknowledged(160);
    }
    const std::vector<CMessage> q = d.Queued();
    ASSERT_GE(q.size(), 3u);
    // The last three entries are block, end and header. The size is unsigned, so the check before
    // keeps the subtraction from wrapping round.
    const CMessage& block = q[q.size() - 3];
    EXPECT_EQ(block.GetCommand(), 159);
    EXPECT_EQ(Payload(block), image) << "the image as it was announced";
    EXPECT_EQ(q[q.size() - 2].GetCommand(), 160);
    const CMessage& header = q.back();
    ASSERT_EQ(header.GetCommand(), 176);
    CRemoteFileInfo sent;
    ASSERT_TRUE(sent.LoadFromBuffer(header.GetPayload(), header.GetPayloadLength()));
    EXPECT_EQ(sent.GetFileName(), "DemoFilename");
    EXPECT_EQ(sent.GetMac(), CMacAddress(raw));

    // A download of the core's file fills the device's, through the hand-over.
    core->GetRemoteFile().AppendUser(std::make_unique<CRemoteUser>("Night"));
    // The image is built anew because the user was added after the first build.
    ASSERT_TRUE(core->GetRemoteFile().BuildImage());
    const auto whole = core->GetRemoteFile().GetImageBlock(0, length);
    const Bytes file(whole.get(), whole.get() + length);
    // The damaged file goes first, while the device has no users yet, so a count of 0 shows that
    // nothing was loaded. Its report states the halved size, so the transfer itself completes and
    // only the reading fails.
    for (const bool damaged : {true, false}) {
        Bytes body = file;
        if (damaged)
            body.resize(body.size() / 2);
        const Bytes report = Report("Site", static_cast<uint32_t>(body.size()));
        const Bytes reply = DownloadBlock(0, body);
        {
            CDevice::CScopedLock lock(d);
            d.OnDeviceMessage(161, static_cast<uint32_t>(report.size()), report.data());
            d.OnDeviceMessage(162, static_cast<uint32_t>(reply.size()), reply.data());
        }
        // The pump runs the hand-over outside the lock's scope; the user count is looked at only
        // after it.
        window.Pump();
        EXPECT_EQ(d.GetRemoteFile().GetUserCount(), damaged ? 0 : 1) << damaged;
    }
    EXPECT_TRUE(d.HasRemoteFileInfo());
}
