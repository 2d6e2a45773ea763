/*
 * Checks that CGEQObj keeps 28 band gains with a bypass and a lock byte, and turns them into
 * device blocks, messages and file records. Changes enter through ApplyChange, where parameter 0
 * sets one band, 1 the bypass, 2 flattens all bands and -1 asks for data. SomeGeq supplies a state
 * with values in the first and last band, so that a shifted or shortened table shows up at either
 * end. Each message has a layout of its own, unlike a block, which carries the full state.
 */
#include <climits>

#include "core/codec/GEQObj.h"
#include "core/codec/XPArchive.h"
#include "tests/core/codec/ProcObjTestHelpers.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kObj = ObjectNumber::GraphicEq;

CParameterValue Gain(int32_t band, int32_t level)
{
    return CParameterValue(ObjAddr(2, kObj, 0, band), level);
}

// Band 0 at -1 dB, band 27 at +6 dB, bypassed, locked.
CGEQObj SomeGeq()
{
    CGEQObj g;
    EditSettings(g, [](CGEQObj::SSettings& s) {
        s.gains[0] = -100;
        s.gains[27] = 600;
        s.bypass = 1;
        s.lock = 0x80;
    });
    return g;
}

} // namespace

TEST(GEQObj, BlockImageLeavesSpareBytes)
{
    // Twenty-eight 32-bit gains take 112 bytes, then come bypass, lock and two spare bytes. The
    // spares hold 0xEE, as does the output buffer, so the final comparison fails if saving writes
    // to them.
    const Bytes image = Concat({Hex({0x9C, 0xFF, 0xFF, 0xFF}), Bytes(26 * 4, 0), Hex({0x58, 0x02, 0, 0}),
                                Hex({0x01, 0x80, 0xEE, 0xEE})});
    ASSERT_EQ(image.size(), 116u);
    CGEQObj g;
    EXPECT_EQ(g.LoadFromBlock(image.data()), 116u);
    EXPECT_EQ(g, SomeGeq());
    Bytes out(116, 0xEE);
    EXPECT_EQ(g.SaveToBlock(out.data()), 116u);
    EXPECT_EQ(out, image);
}

TEST(GEQObj, MessagesPerParameter)
{
    CGEQObj g = SomeGeq();
    auto gain = g.ApplyChange(Gain(5, -300), true);
    ASSERT_TRUE(gain);
    // The payload is the band number followed by the new gain, both as 32-bit words; -300 is D4 FE
    // FF FF.
    EXPECT_EQ(FrameOf(*gain), Concat({Header(2, kObj, 0, 8), Hex({5, 0, 0, 0, 0xD4, 0xFE, 0xFF, 0xFF})}));
    EXPECT_TRUE(gain->ExpectsReply());
    EXPECT_EQ(gain->GetTimeout(), 30u);
    EXPECT_EQ(g.GetSettings().gains[5], -300);

    // Only the low byte of the value counts, so 0x100 switches the bypass off although the number
    // is not zero. The message sends that stored 0 as a full word.
    auto bypass = g.ApplyChange(CParameterValue(ObjAddr(2, kObj, 1), 0x100, ValueKind::OnOff), true);
    ASSERT_TRUE(bypass);
    EXPECT_EQ(FrameOf(*bypass), Concat({Header(2, kObj, 1, 4), Hex({0, 0, 0, 0})}));
    EXPECT_TRUE(bypass->ExpectsReply());
    EXPECT_EQ(bypass->GetTimeout(), 250u);
    EXPECT_EQ(g.GetSettings().bypass, 0);

    for (bool makeMessage : {true, false}) {
        auto request = g.ApplyChange(CParameterValue(ObjAddr(2, kObj, -1), 0, ValueKind::None), makeMessage);
        ASSERT_TRUE(request);
        EXPECT_EQ(FrameOf(*request), Concat({Header(2, kObj, -1, 4), Hex({0, 0, 0, 0})}));
    }
    // A parameter the equaliser does not know gives no message even when one was asked for. The
    // next call is also null, but there the gain has been stored.
    EXPECT_EQ(g.ApplyChange(CParameterValue(ObjAddr(2, kObj, 3), 1, ValueKind::OnOff), true), nullptr);
    EXPECT_EQ(g.ApplyChange(Gain(6, 100), false), nullptr);
    EXPECT_EQ(g.GetSettings().gains[6], 100);
}

TEST(GEQObj, FlattenZeroesEveryBandAndAnnouncesEach)
{
    for (bool makeMessage : {true, false}) {
        CRecordingListener listener;
        CGEQObj g = SomeGeq();
        EditSettings(g, [](CGEQObj::SSettings& s) { s.gains[13] = -1200; });
        // The band 4 and sub 1 in this address are ignored: flattening covers the whole table, and
        // the announcements below name each band in turn.
        auto m = g.ApplyChange(CParameterValue(ObjAddr(2, kObj, 2, 4, 1), 1, ValueKind::OnOff), makeMessage);
        for (int32_t gain : g.GetSettings().gains)
            EXPECT_EQ(gain, 0);
        EXPECT_EQ(g.GetSettings().bypass, 1);

        // All 28 bands are announced, including those that were already 0, and this happens with
        // or without a message.
        ASSERT_EQ(listener.values.size(), 28u);
        for (int32_t b = 0; b < 28; ++b)
            EXPECT_EQ(listener.values[b], CParameterValue(ObjAddr(2, kObj, 0, b), 0)) << b;

        if (!makeMessage) {
            EXPECT_EQ(m, nullptr);
            continue;
        }
        ASSERT_TRUE(m);
        EXPECT_EQ(FrameOf(*m), Concat({Header(2, kObj, 2, 112), Bytes(112, 0)}));
        EXPECT_TRUE(m->ExpectsReply());
        EXPECT_EQ(m->GetTimeout(), 250u);
    }
}

TEST(GEQObj, BandOutsideTheTableIsRefused)
{
    // The extremes of int would reach far outside the table if the band were used as an index
    // before being checked. Refusal means no message, no change and a default value on reading.
    for (int32_t band : {-1, 28, 1000, INT_MIN, INT_MAX}) {
        CGEQObj g = SomeGeq();
        EXPECT_EQ(g.ApplyChange(Gain(band, 300), true), nullptr) << band;
        EXPECT_EQ(g, SomeGeq()) << band;
        EXPECT_EQ(g.GetValue(ObjAddr(2, kObj, 0, band)), CParameterValue()) << band;
    }
    CGEQObj g = SomeGeq();
    ASSERT_TRUE(g.ApplyChange(Gain(27, 300), true));
    EXPECT_EQ(g.GetValue(ObjAddr(2, kObj, 0, 27)), CParameterValue(ObjAddr(2, kObj, 0, 27), 300));
    EXPECT_EQ(g.GetValue(ObjAddr(2, kObj, 0, 0)), CParameterValue(ObjAddr(2, kObj, 0, 0), -100));
    EXPECT_EQ(g.GetValue(ObjAddr(2, kObj, 1)), CParameterValue(ObjAddr(2, kObj, 1), 1, ValueKind::OnOff));
    EXPECT_EQ(g.GetValue(ObjAddr(2, kObj, 2)), CParameterValue());
    EXPECT_TRUE(g.IsValid());
    EXPECT_EQ(AccessCode(g, ObjAddr(2, kObj, 0, 3)), "E--");
}

TEST(GEQObj, FileRecordResetAndCopy)
{
    CGEQObj g = SomeGeq();
    CXPArchive store;
    EXPECT_TRUE(g.Serialize(store));
    // The two leading words are the archive's own and the record's version. Gains, bypass and lock
    // follow without the two spare bytes of the block, which makes 122 bytes.
    const Bytes file = Concat({Hex({1, 0, 0, 0, 1, 0, 0, 0, 0x9C, 0xFF, 0xFF, 0xFF}), Bytes(26 * 4, 0),
                               Hex({0x58, 0x02, 0, 0, 0x01, 0x80})});
    EXPECT_EQ(Written(store), file);

    CXPArchive load(file.data(), file.size());
    CGEQObj read;
    EXPECT_TRUE(read.Serialize(load));
    EXPECT_EQ(read, g);

    const Bytes version2 = Hex({1, 0, 0, 0, 2, 0, 0, 0, 0x9C, 0xFF, 0xFF, 0xFF});
    CXPArchive load2(version2.data(), version2.size());
    CGEQObj fresh;
    EXPECT_FALSE(fresh.Serialize(load2));
    EXPECT_EQ(fresh, CGEQObj());

    // Only the lock byte is missing, yet none of the gains before it may be taken over, so the
    // object still equals a new one.
    const Bytes cut(file.begin(), file.end() - 1);
    CXPArchive loadCut(cut.data(), cut.size());
    CGEQObj kept;
    EXPECT_FALSE(kept.Serialize(loadCut));
    EXPECT_EQ(kept, CGEQObj());

    CGEQObj assigned;
    assigned = g;
    EXPECT_EQ(assigned, g);
    assigned.Reset();
    EXPECT_EQ(assigned, CGEQObj());
}
