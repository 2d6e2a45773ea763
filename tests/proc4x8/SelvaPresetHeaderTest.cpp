/*
 * Checks CSelvaPresetHeader against bytes composed by hand: the 256-byte image, the version 4
 * record that is the same image behind a version word, and older records. FillSample and Sample
 * give the header its values, and HeaderCommon, HeaderLinks and Delays must give the bytes of
 * those same values, so a change on one side needs the other. The remaining tests cover name
 * lengths, recall flags and the partial copy made for a recall.
 */
#include "devices/proc4x8/SelvaPresetHeader.h"

#include <gtest/gtest.h>

#include "core/codec/XPArchive.h"
#include "tests/proc4x8/HeaderBytes.h"

namespace {

void FillSample(CPresetHeader4x8& h)
{
    h.SetName("Main PA");
    // Channels 0 to 3 become InA to InD, and 4 to 11 become Out1 to Out8. Without std::string,
    // adding a char to the literal would only move a pointer.
    for (int c = 0; c < 12; ++c)
        h.SetChannelName(c, c < 4 ? std::string("In") + char('A' + c) : "Out" + std::to_string(c - 3));
    h.sampleRate = 48000;
    h.reserved212 = 0xCAFE;
    h.recallFlags = 0x13;
    h.firOptions = 0x3;
    h.reserved224 = 0x5A;
    h.routingMode = 3;
    h.firMode = 2;
    h.firMask = 0x0F;
    h.linkMasks = {0x3, 0x3, 0x4, 0x8, 0x1, 0x2, 0x4, 0x8, 0x30, 0x30, 0x40, 0x80};
}

CSelvaPresetHeader Sample()
{
    CSelvaPresetHeader h;
    FillSample(h);
    // Gives 0x0101 to 0x0808, the same series that Delays writes.
    for (int j = 0; j < 8; ++j)
        h.firDelays[j] = static_cast<uint16_t>(0x0101 * (j + 1));
    return h;
}

void Delays(CRecordBytes& b)
{
    for (int j = 0; j < 8; ++j)
        b.U16(static_cast<uint16_t>(0x0101 * (j + 1)));
}

CSelvaPresetHeader Load(const CRecordBytes& record, bool expectWhole = true)
{
    const Bytes stream = record.AsArchive();
    CXPArchive in(stream.data(), stream.size());
    CSelvaPresetHeader h;
    // Values set before the read tell the outcomes apart: a refused record leaves them, and a
    // version whose delays aren't used has to replace the 7 with 0.
    h.SetName("Before");
    h.firDelays.fill(7);
    EXPECT_EQ(h.Serialize(in), expectWhole);
    return h;
}

} // namespace

TEST(SelvaPresetHeader, ImageAndVersion4ArchiveFollowTheLayout)
{
    const CSelvaPresetHeader h = Sample();
    CRecordBytes image;
    HeaderCommon(image, "Main PA");
    HeaderLinks(image);
    Delays(image);
    ASSERT_EQ(image.bytes.size(), 256u);
    uint8_t written[256];
    h.SaveToImage(written);
    EXPECT_EQ(Bytes(written, written + 256), image.bytes);

    CSelvaPresetHeader fromImage;
    fromImage.LoadFromImage(image.bytes.data());
    fromImage.SaveToImage(written);
    EXPECT_EQ(Bytes(written, written + 256), image.bytes);

    CRecordBytes archive;
    archive.U32(4).Append(image.bytes);
    CXPArchive ar;
    // Serialize works in both directions: an archive made without data is written to, one made
    // over bytes is read.
    CSelvaPresetHeader copy = h;
    EXPECT_TRUE(copy.Serialize(ar));
    EXPECT_EQ(RecordWritten(ar), archive.bytes);
    EXPECT_EQ(archive.bytes.size(), 260u);
}

TEST(SelvaPresetHeader, ReadsEachVersion)
{
    struct Case {
        uint32_t version;
        bool links;      // the record carries links and delays
        bool firKept;    // the FIR fields survive the read
    };
    // Versions 2 and 3 do carry delays, yet the FIR fields checked below must come out as zero,
    // not the delays alone. Version 1 also lacks links, so each channel falls back to a single
    // bit: 1 to 8 for the inputs and 1 to 128 for the outputs.
    for (const Case& c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, false}, Case{4, true, true}}) {
        SCOPED_TRACE(c.version);
        CRecordBytes record;
        record.U32(c.version);
        HeaderCommon(record, "Main PA");
        if (c.links) {
            HeaderLinks(record);
            Delays(record);
        }
        const CSelvaPresetHeader h = Load(record);
        EXPECT_EQ(h.GetName(), "Main PA");
        EXPECT_EQ(h.GetChannelName(4), "Out1");
        EXPECT_EQ(h.sampleRate, 48000u);
        EXPECT_EQ(h.reserved212, 0xCAFEu);
        EXPECT_EQ(h.recallFlags, 0x13u);
        EXPECT_EQ(h.routingMode, 3);
        EXPECT_EQ(h.reserved224, 0x5A);
        const std::array<uint8_t, 12> defaults = {1, 2, 4, 8, 1, 2, 4, 8, 16, 32, 64, 128};
        const std::array<uint8_t, 12> linked = {0x3, 0x3, 0x4, 0x8, 0x1, 0x2, 0x4, 0x8, 0x30, 0x30, 0x40, 0x80};
        EXPECT_EQ(h.linkMasks, c.links ? linked : defaults);
        EXPECT_EQ(h.firOptions, c.firKept ? 3u : 0u);
        EXPECT_EQ(h.firMode, c.firKept ? 2 : 0);
        EXPECT_EQ(h.firMask, c.firKept ? 0x0F : 0);
        EXPECT_EQ(h.firDelays[7], c.firKept ? 0x0808 : 0);
    }
}

TEST(SelvaPresetHeader, AnUnknownVersionOrAShortRecordChangesNothing)
{
    CRecordBytes unknown;
    unknown.U32(5);
    HeaderCommon(unknown, "Main PA");
    HeaderLinks(unknown);
    Delays(unknown);
    CRecordBytes shortRecord;
    // A version 4 record has links and delays, and this one ends before them.
    shortRecord.U32(4);
    HeaderCommon(shortRecord, "Main PA");
    for (const CRecordBytes& record : {unknown, shortRecord}) {
        const CSelvaPresetHeader h = Load(record, false);
        EXPECT_EQ(h.GetName(), "Before");
        EXPECT_EQ(h.firDelays[0], 7);
    }
}

TEST(SelvaPresetHeader, NamesStayWithinTheirFields)
{
    CSelvaPresetHeader h;
    // Filled to the end, the fields have no terminating zero, so the getters must stop at 64 and
    // 12 characters.
    h.name.fill('p');
    h.channelNames[3].fill('c');
    EXPECT_EQ(h.GetName(), std::string(64, 'p'));
    EXPECT_EQ(h.GetChannelName(3), std::string(12, 'c'));
    EXPECT_EQ(h.GetChannelName(12), "");
    EXPECT_EQ(h.GetChannelName(-1), "");
    h.SetChannelName(3, "A long channel name");
    EXPECT_EQ(h.GetChannelName(3), "A long chan");
    EXPECT_EQ(h.channelNames[3][11], 0);
}

TEST(SelvaPresetHeader, RecallTestsReadTheNegativeBits)
{
    CSelvaPresetHeader h;
    EXPECT_TRUE(h.RecallsInputs() && h.RecallsMatrix() && h.RecallsOutputs());
    // A set bit leaves a part out. kKeepOutputMutes is set as well but decides none of the three
    // answers.
    h.recallFlags = RecallFlag::kSkipInputs | RecallFlag::kSkipOutputs | RecallFlag::kKeepOutputMutes;
    EXPECT_FALSE(h.RecallsInputs());
    EXPECT_TRUE(h.RecallsMatrix());
    EXPECT_FALSE(h.RecallsOutputs());
    h.recallFlags = RecallFlag::kSkipMatrix;
    EXPECT_FALSE(h.RecallsMatrix());
}

TEST(SelvaPresetHeader, CopyForRecallKeepsTheSidesTheFlagsLeaveOut)
{
    const CSelvaPresetHeader source = Sample();
    struct Case {
        uint32_t flags;
        bool inputs, outputs;
    };
    // The flags argument decides, not source.recallFlags, which is 0x13 and is copied in each
    // case. 0x2 keeps the target's input names and links, 0x8 its output ones.
    for (const Case& c : {Case{0, true, true}, Case{0x2, false, true}, Case{0x8, true, false}, Case{0xA, false, false}}) {
        SCOPED_TRACE(c.flags);
        CSelvaPresetHeader target;
        target.SetDefaultLinkMasks();
        for (int ch = 0; ch < 12; ++ch)
            target.SetChannelName(ch, "Mine");
        target.CopyForRecall(source, c.flags);
        EXPECT_EQ(target.GetName(), "Main PA");
        EXPECT_EQ(target.recallFlags, 0x13u);
        EXPECT_EQ(target.reserved212, 0xCAFEu);
        EXPECT_EQ(target.firMode, 2);
        EXPECT_EQ(target.firDelays, source.firDelays);
        EXPECT_EQ(target.GetChannelName(0), c.inputs ? "InA" : "Mine");
        // Channels 1 and 8 can tell the two apart because their default masks, 0x2 and 0x10,
        // differ from the sample's 0x3 and 0x30; channels 4 to 7 would be equal either way.
        EXPECT_EQ(target.linkMasks[1], c.inputs ? 0x3 : 0x2);
        EXPECT_EQ(target.GetChannelName(11), c.outputs ? "Out8" : "Mine");
        EXPECT_EQ(target.linkMasks[8], c.outputs ? 0x30 : 0x10);
    }
}
