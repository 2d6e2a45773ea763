/*
 * Checks how the gain, delay and meter objects take a parameter change, and what their common base
 * answers when an object adds nothing. A change goes in through ApplyChange, which stores the
 * value and may hand back a message whose frame is compared byte for byte; the state is then
 * followed through GetValue, the device block and the archive record. A settings record or a block
 * can leave values out of range in an object, where IsValid reports them, while frames and blocks
 * built for a device carry clamped ones. Expected bytes are spelled out as literals, so a change
 * of layout shows up here.
 */
#include "core/codec/ByteOrder.h"
#include "core/codec/DelayObj.h"
#include "core/codec/GainObj.h"
#include "core/codec/MeterObj.h"
#include "core/codec/XPArchive.h"
#include "tests/core/codec/ProcObjTestHelpers.h"

#include <gtest/gtest.h>

namespace {

// No level is zero here and one flag bit, 0x02, is set, so a dropped or swapped field stands out
// in a frame. In little-endian bytes -600 is A8 FD FF FF, 100 is 64 00 00 00 and -200 is 38 FF FF
// FF.
CGainObj SomeGain()
{
    CGainObj g;
    g.SetSettings({.gain = -600, .secondLevel = 100, .thirdLevel = -200, .flags = CGainObj::kPhaseInvert, .lock = 0});
    return g;
}

// The base's own answers, seen through the smallest object built on it.
class CBareObj : public CProcObj
{
public:
    // Overriding IsEditable, IsHidden, IsLocked, IsValid or ApplyChange here as well would replace
    // the very answers that BaseDefaults checks.
    CParameterValue GetValue(const CParameterAddress&) const override { return {}; }
    uint32_t LoadFromBlock(const uint8_t*) override { return 0; }
    uint32_t SaveToBlock(uint8_t*) const override { return 0; }
    void Reset() override {}
};

// The end of a request frame, after the channel and object words: parameter -1, payload length 4
// and four zero payload bytes. With the 8 bytes ahead of it a request is 20 bytes long.
const Bytes kRequestTail = Hex({0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 0, 0, 0, 0});

} // namespace

// In these cases the base builds a message for parameter -1 when the second argument is true, and
// returns null otherwise. The gain, delay and meter objects differ: they return the request even
// when that argument is false.
TEST(ProcObj, BaseDefaults)
{
    CBareObj o;
    const CParameterAddress a = ObjAddr(2, 5, 1);
    EXPECT_TRUE(o.IsEditable(a));
    EXPECT_FALSE(o.IsHidden(a));
    EXPECT_FALSE(o.IsLocked(a));
    EXPECT_FALSE(o.IsValid());
    o.SetDefaultFrequency(100000);
    EXPECT_EQ(o.ApplyChange(CParameterValue(a, 5, ValueKind::Enumeration), true), nullptr);
    EXPECT_EQ(o.ApplyChange(CParameterValue(ObjAddr(2, 5, -1), 0, ValueKind::None), false), nullptr);
    auto request = o.ApplyChange(CParameterValue(ObjAddr(2, 5, -1), 0, ValueKind::None), true);
    // ASSERT leaves the test on a null result; with EXPECT the next line would go on to
    // dereference it.
    ASSERT_TRUE(request);
    EXPECT_EQ(FrameOf(*request), Concat({Hex({2, 0, 0, 0, 5, 0, 0, 0}), kRequestTail}));
    EXPECT_FALSE(request->ExpectsReply());
}

// A change sends the whole state, not just the changed field: gain (4 bytes), flags, lock, second
// level (4) and third level (4), 14 bytes in all. The block and the file record put flags and lock
// last, so a message payload cannot be reused as either.
TEST(GainObj, ChangeMessagesByteForByte)
{
    struct Case {
        const char* name;
        CParameterValue value;
        // Four little-endian header words, channel, object, parameter and payload length, followed
        // by the payload.
        Bytes frame;
    };
    // Each payload is the SomeGain state with one field replaced. On and off values work on single
    // bits of the flags byte: from 0x02, mute on gives 0x02 | 0x01 = 0x03, parameter 3 on gives
    // 0x02 | 0x04 = 0x06, and the value 2 on parameter 2 leaves 0x00. When the address has an
    // index or sub, as in the last two cases, both words go ahead of the state and the length
    // grows from 14 to 14 + 8 = 22.
    const Case cases[] = {
        {"gain", CParameterValue(ObjAddr(5, 0, 0), -1250),
         Hex({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 14, 0, 0, 0,                   // header
              0x1E, 0xFB, 0xFF, 0xFF, 0x02, 0x00, 0x64, 0, 0, 0, 0x38, 0xFF, 0xFF, 0xFF})},
        {"mute on", CParameterValue(ObjAddr(0, 0, 1), 1, ValueKind::OnOff),
         Hex({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 14, 0, 0, 0,
              0xA8, 0xFD, 0xFF, 0xFF, 0x03, 0x00, 0x64, 0, 0, 0, 0x38, 0xFF, 0xFF, 0xFF})},
        {"value 2 clears the phase bit", CParameterValue(ObjAddr(0, 0, 2), 2, ValueKind::OnOff),
         Hex({0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 14, 0, 0, 0,
              0xA8, 0xFD, 0xFF, 0xFF, 0x00, 0x00, 0x64, 0, 0, 0, 0x38, 0xFF, 0xFF, 0xFF})},
        {"switch", CParameterValue(ObjAddr(0, 0, 3), 1, ValueKind::OnOff),
         Hex({0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 14, 0, 0, 0,
              0xA8, 0xFD, 0xFF, 0xFF, 0x06, 0x00, 0x64, 0, 0, 0, 0x38, 0xFF, 0xFF, 0xFF})},
        {"lock byte", CParameterValue(ObjAddr(0, 0, 6), 0x81, ValueKind::Enumeration),
         Hex({0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 14, 0, 0, 0,
              0xA8, 0xFD, 0xFF, 0xFF, 0x02, 0x81, 0x64, 0, 0, 0, 0x38, 0xFF, 0xFF, 0xFF})},
        {"third level", CParameterValue(ObjAddr(0, 0, 5), -2999),
         Hex({0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 14, 0, 0, 0,
              0xA8, 0xFD, 0xFF, 0xFF, 0x02, 0x00, 0x64, 0, 0, 0, 0x49, 0xF4, 0xFF, 0xFF})},
        {"matrix cross-point", CParameterValue(ObjAddr(6, 1, 0, 3, 5), 0),
         Hex({6, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 22, 0, 0, 0,
              3, 0, 0, 0, 5, 0, 0, 0,
              0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x64, 0, 0, 0, 0x38, 0xFF, 0xFF, 0xFF})},
        {"sub alone makes the long form", CParameterValue(ObjAddr(6, 1, 4, 0, 2), 50),
         Hex({6, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 22, 0, 0, 0,
              0, 0, 0, 0, 2, 0, 0, 0,
              0xA8, 0xFD, 0xFF, 0xFF, 0x02, 0x00, 0x32, 0, 0, 0, 0x38, 0xFF, 0xFF, 0xFF})},
    };
    for (const Case& c : cases) {
        // A fresh object for each case: ApplyChange stores the value, so a reused object would
        // carry earlier changes into later frames.
        CGainObj g = SomeGain();
        auto m = g.ApplyChange(c.value, true);
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(FrameOf(*m), c.frame) << c.name;
        EXPECT_TRUE(m->ExpectsReply()) << c.name;
        EXPECT_EQ(m->GetTimeout(), 30u) << c.name;
    }
}

TEST(GainObj, AppliesValuesAndReadsThemBack)
{
    CGainObj g;
    // False stores the value just the same but returns no message.
    EXPECT_EQ(g.ApplyChange(CParameterValue(ObjAddr(0, 0, 0), -300), false), nullptr);
    EXPECT_EQ(g.GetSettings().gain, -300);
    g.ApplyChange(CParameterValue(ObjAddr(0, 0, 1), 1, ValueKind::OnOff), false);
    g.ApplyChange(CParameterValue(ObjAddr(0, 0, 4), 700), false);
    g.ApplyChange(CParameterValue(ObjAddr(0, 0, 5), -900), false);
    EXPECT_EQ(g.GetSettings().flags, CGainObj::kMute);
    EXPECT_EQ(g.GetSettings().secondLevel, 700);
    EXPECT_EQ(g.GetSettings().thirdLevel, -900);

    // The level field carries gains; a gain written in the value field is not a gain.
    g.ApplyChange(CParameterValue(ObjAddr(0, 0, 0), 1000, ValueKind::Level), false);
    // The two-argument constructor fills the level field, the one with a kind fills the value
    // field. The level was left at 0 here, so 0 replaces the -300 stored before and the 1000 is
    // never looked at.
    EXPECT_EQ(g.GetSettings().gain, 0);

    const CParameterAddress a0 = ObjAddr(3, 0, 0);
    // The answer carries the address it was asked with. The changes above went to channel 0 and
    // are found under channel 3 too, because the object does not choose its state by channel.
    EXPECT_EQ(g.GetValue(a0), CParameterValue(a0, 0));
    EXPECT_EQ(g.GetValue(ObjAddr(3, 0, 1)), CParameterValue(ObjAddr(3, 0, 1), 1, ValueKind::OnOff));
    EXPECT_EQ(g.GetValue(ObjAddr(3, 0, 2)), CParameterValue(ObjAddr(3, 0, 2), 0, ValueKind::OnOff));
    EXPECT_EQ(g.GetValue(ObjAddr(3, 0, 3)).kind, ValueKind::OnOff);
    EXPECT_EQ(g.GetValue(ObjAddr(3, 0, 4)), CParameterValue(ObjAddr(3, 0, 4), 700));
    EXPECT_EQ(g.GetValue(ObjAddr(3, 0, 5)), CParameterValue(ObjAddr(3, 0, 5), -900));
    // Parameter 6, the lock byte, can be changed but not read this way: like the unknown parameter
    // 9 it gives an empty value.
    EXPECT_EQ(g.GetValue(ObjAddr(3, 0, 6)), CParameterValue());
    EXPECT_EQ(g.GetValue(ObjAddr(3, 0, 9)), CParameterValue());
}

// ApplyChange limits a level before storing it, so the stored field and the payload show the same
// number and the object stays valid. The gain runs from -10000 to 1500, the other two levels from
// -3000 to 1500, and a value on a limit passes unchanged.
TEST(GainObj, OutOfRangeValuesAreClampedBeforeTheyReachTheDevice)
{
    struct Case {
        int32_t parameter;
        int32_t level;
        int32_t stored;
    };
    const Case cases[] = {{0, 2000, 1500}, {0, -20000, -10000}, {0, 1500, 1500}, {0, -10000, -10000},
                          {4, 1600, 1500}, {4, -3001, -3000},   {5, 9999, 1500}, {5, -40000, -3000}};
    for (const Case& c : cases) {
        CGainObj g;
        auto m = g.ApplyChange(CParameterValue(ObjAddr(0, 0, c.parameter), c.level), true);
        ASSERT_TRUE(m);
        const CGainObj::SSettings& s = g.GetSettings();
        const int32_t stored = c.parameter == 0 ? s.gain : c.parameter == 4 ? s.secondLevel : s.thirdLevel;
        EXPECT_EQ(stored, c.stored) << c.parameter << " " << c.level;
        // Offsets in the message payload: the gain at 0, flags and lock at 4 and 5, so the second
        // level starts at 6 and the third at 10.
        const int offset = c.parameter == 0 ? 0 : c.parameter == 4 ? 6 : 10;
        EXPECT_EQ(static_cast<int32_t>(GetU32LE(m->GetPayload() + offset)), c.stored);
        EXPECT_TRUE(g.IsValid());
    }

    // A state loaded from a block is sent clamped too, and still reported invalid.
    CGainObj g;
    const Bytes block = Hex({0xB8, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); // gain 3000
    // LoadFromBlock keeps the 3000 as read instead of clamping it, which is what lets IsValid
    // report it.
    g.LoadFromBlock(block.data());
    EXPECT_FALSE(g.IsValid());
    // The change concerns the mute alone, yet the frame holds the full state, so the loaded gain
    // of 3000 goes out as 1500.
    auto m = g.ApplyChange(CParameterValue(ObjAddr(0, 0, 1), 1, ValueKind::OnOff), true);
    ASSERT_TRUE(m);
    EXPECT_EQ(static_cast<int32_t>(GetU32LE(m->GetPayload())), 1500);

    // So is a whole block built from levels a file held out of range (muted above).
    EditSettings(g, [](CGainObj::SSettings& s) {
        // SetSettings does not clamp either. These two stay out of range until SaveToBlock writes
        // them as -3000 (48 F4 FF FF) and 1500 (DC 05 00 00).
        s.secondLevel = -5000;
        s.thirdLevel = 4000;
    });
    // Filled with 0xEE so that bytes SaveToBlock leaves alone can be told from zeros it wrote.
    Bytes out(16, 0xEE);
    g.SaveToBlock(out.data());
    EXPECT_EQ(out, Hex({0xDC, 0x05, 0, 0, 0x48, 0xF4, 0xFF, 0xFF, 0xDC, 0x05, 0, 0, 0x01, 0, 0xEE, 0xEE}));
}

TEST(GainObj, RequestAndUnknownParametersChangeNothing)
{
    for (bool makeMessage : {true, false}) {
        CGainObj g = SomeGain();
        // The value 7 sent along with parameter -1 is ignored: the payload is still four zero
        // bytes and the state does not move.
        auto request = g.ApplyChange(CParameterValue(ObjAddr(4, 0, -1), 7, ValueKind::Enumeration), makeMessage);
        ASSERT_TRUE(request);
        EXPECT_EQ(FrameOf(*request), Concat({Hex({4, 0, 0, 0, 0, 0, 0, 0}), kRequestTail}));
        EXPECT_FALSE(request->ExpectsReply());
        EXPECT_EQ(g, SomeGain());
    }
    CGainObj g = SomeGain();
    // The known parameters are -1 and 0 to 6. Beyond them null comes back even when a message is
    // asked for.
    EXPECT_EQ(g.ApplyChange(CParameterValue(ObjAddr(4, 0, 7), 1, ValueKind::OnOff), true), nullptr);
    EXPECT_EQ(g.ApplyChange(CParameterValue(ObjAddr(4, 0, 100), 1, ValueKind::OnOff), true), nullptr);
    EXPECT_EQ(g, SomeGain());
}

TEST(GainObj, BlockImageLeavesSpareBytes)
{
    // Block order is gain, second level, third level, flags, lock and two spare bytes. 1E FB FF FF
    // is -1250, and flags 0x03 are mute and phase together. The returned size of 16 counts the
    // spare bytes.
    const Bytes image = Hex({0x1E, 0xFB, 0xFF, 0xFF, 0x64, 0, 0, 0, 0x38, 0xFF, 0xFF, 0xFF, 0x03, 0x84, 0xEE, 0xEE});
    CGainObj g;
    EXPECT_EQ(g.LoadFromBlock(image.data()), 16u);
    EXPECT_EQ(g.GetSettings().gain, -1250);
    EXPECT_EQ(g.GetSettings().secondLevel, 100);
    EXPECT_EQ(g.GetSettings().thirdLevel, -200);
    EXPECT_EQ(g.GetSettings().flags, 3);
    EXPECT_EQ(g.GetSettings().lock, 0x84);

    Bytes out(16, 0xEE);
    EXPECT_EQ(g.SaveToBlock(out.data()), 16u);
    EXPECT_EQ(out, image);
}

TEST(GainObj, FileRecordResetAndCopy)
{
    CGainObj g = SomeGain();
    EditSettings(g, [](CGainObj::SSettings& s) { s.lock = 0x80; });
    CXPArchive store;
    EXPECT_TRUE(g.Serialize(store));
    // Two leading words of 1, the archive's own and the record's version, then the fields in block
    // order without the spare bytes: 8 + 12 + 2 = 22 bytes.
    const Bytes expected = Hex({1, 0, 0, 0, 1, 0, 0, 0, 0xA8, 0xFD, 0xFF, 0xFF, 0x64, 0, 0, 0, 0x38, 0xFF, 0xFF, 0xFF,
                                0x02, 0x80});
    EXPECT_EQ(Written(store), expected);

    CXPArchive load(expected.data(), expected.size());
    CGainObj read;
    EXPECT_TRUE(read.Serialize(load));
    EXPECT_EQ(read, g);

    // The second word is the record version, 2 where 1 is expected. The load has to fail without
    // resetting the object.
    const Bytes version2 = Hex({1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0});
    CXPArchive load2(version2.data(), version2.size());
    CGainObj kept = SomeGain();
    EXPECT_FALSE(kept.Serialize(load2));
    EXPECT_EQ(kept, SomeGain());

    // One byte short: the lock is missing after all the other fields could be read. The object
    // must still be unchanged, so a load may not store fields one by one as they arrive.
    const Bytes cut(expected.begin(), expected.end() - 1);
    CXPArchive loadCut(cut.data(), cut.size());
    EXPECT_FALSE(kept.Serialize(loadCut));
    EXPECT_EQ(kept, SomeGain());

    CGainObj copy(g);
    EXPECT_EQ(copy, g);
    copy.Reset();
    EXPECT_EQ(copy, CGainObj());
    EXPECT_EQ(copy.GetSettings().gain, 0);
    EXPECT_EQ(copy.GetSettings().flags, 0);
    EXPECT_EQ(copy.GetSettings().lock, 0);
}

// Bit 0x80 covers gain, mute and phase at once; 0x01, 0x02 and 0x04 cover them one by one, and
// 0x08 has no effect. Parameters 3 to 6 stay free in every row. Hidden, locked and not editable go
// together for this object, which is not so for the delay object.
TEST(GainObj, LockBitsHideAndLockGainMuteAndPhase)
{
    struct Case {
        uint8_t lock;
        bool locked[7]; // parameters 0 to 6
    };
    const Case cases[] = {
        {0x00, {false, false, false, false, false, false, false}},
        {0x80, {true, true, true, false, false, false, false}},
        {0x81, {true, true, true, false, false, false, false}},
        {0x01, {true, false, false, false, false, false, false}},
        {0x02, {false, true, false, false, false, false, false}},
        {0x04, {false, false, true, false, false, false, false}},
        {0x08, {false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        CGainObj g;
        EditSettings(g, [&](CGainObj::SSettings& s) { s.lock = c.lock; });
        for (int p = 0; p < 7; ++p) {
            const CParameterAddress a = ObjAddr(0, 0, p);
            EXPECT_EQ(g.IsEditable(a), !c.locked[p]) << int(c.lock) << " " << p;
            EXPECT_EQ(g.IsHidden(a), c.locked[p]) << int(c.lock) << " " << p;
            EXPECT_EQ(g.IsLocked(a), c.locked[p]) << int(c.lock) << " " << p;
        }
    }
}

// SetSettings takes values as given, which lets out-of-range ones reach IsValid. The limits belong
// to the range: 1500 is valid and 1501 is not, -10000 is valid and -10001 is not.
TEST(GainObj, ValidRanges)
{
    struct Case {
        int32_t gain, second, third;
        uint8_t flags;
        bool valid;
    };
    const Case cases[] = {
        {0, 0, 0, 0, true},          {-10000, -3000, -3000, 3, true}, {1500, 1500, 1500, 0, true},
        {1501, 0, 0, 0, false},      {-10001, 0, 0, 0, false},        {0, 1501, 0, 0, false},
        {0, 0, -3001, 0, false},     {0, 0, 0, 4, false},
    };
    for (const Case& c : cases) {
        CGainObj g;
        g.SetSettings({.gain = c.gain, .secondLevel = c.second, .thirdLevel = c.third, .flags = c.flags});
        EXPECT_EQ(g.IsValid(), c.valid) << c.gain << " " << c.second << " " << c.third << " " << int(c.flags);
    }
}

// A delay change also sends the whole record: delay, second delay and lock, 4 + 4 + 1 = 9 bytes.
// Delays are microseconds from 0 to 1300000, which is 0x13D620 or 20 D6 13 00 in the payload.
TEST(DelayObj, ChangeMessagesAndClamping)
{
    struct Case {
        const char* name;
        int32_t parameter, value;
        Bytes payload;
    };
    const Case cases[] = {
        {"delay", 0, 1000, Hex({0xE8, 0x03, 0, 0, 0x10, 0x27, 0, 0, 0x00})},
        {"second delay", 1, 1300000, Hex({0x40, 0x42, 0x0F, 0, 0x20, 0xD6, 0x13, 0x00, 0x00})},
        {"lock", 2, 0x81, Hex({0x40, 0x42, 0x0F, 0, 0x10, 0x27, 0, 0, 0x81})},
        {"over 1.3 s is clamped", 0, 1300001, Hex({0x20, 0xD6, 0x13, 0x00, 0x10, 0x27, 0, 0, 0x00})},
        {"negative is clamped to 0", 1, -5, Hex({0x40, 0x42, 0x0F, 0, 0, 0, 0, 0, 0x00})},
    };
    for (const Case& c : cases) {
        CDelayObj d;
        // 1000000 is 40 42 0F 00 and 10000 is 10 27 00 00, two patterns that show which delay a
        // case left untouched.
        d.SetSettings({.delay = 1000000, .secondDelay = 10000});
        auto m = d.ApplyChange(CParameterValue(ObjAddr(7, 2, c.parameter), c.value, ValueKind::Delay), true);
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(FrameOf(*m), Concat({Hex({7, 0, 0, 0, 2, 0, 0, 0, static_cast<int>(c.parameter), 0, 0, 0, 9, 0, 0, 0}),
                                       c.payload}))
            << c.name;
        EXPECT_TRUE(m->ExpectsReply());
        EXPECT_TRUE(d.IsValid()) << c.name;
    }

    CDelayObj d;
    EXPECT_EQ(d.ApplyChange(CParameterValue(ObjAddr(7, 2, 0), 500, ValueKind::Delay), false), nullptr);
    EXPECT_EQ(d.GetSettings().delay, 500u);
    EXPECT_EQ(d.ApplyChange(CParameterValue(ObjAddr(7, 2, 3), 1, ValueKind::Delay), true), nullptr);
    // The request is returned although no message was asked for, and the delay stays at 500.
    auto request = d.ApplyChange(CParameterValue(ObjAddr(7, 2, -1), 0, ValueKind::None), false);
    ASSERT_TRUE(request);
    EXPECT_EQ(FrameOf(*request), Concat({Hex({7, 0, 0, 0, 2, 0, 0, 0}), kRequestTail}));
    EXPECT_EQ(d.GetSettings().delay, 500u);
}

TEST(DelayObj, ValuesBlockRecordAndLocks)
{
    CDelayObj d;
    // Two delays, the lock and three spare bytes make 12. The first delay lies on the limit, the
    // second one microsecond past it.
    const Bytes image = Hex({0x20, 0xD6, 0x13, 0x00, 0x21, 0xD6, 0x13, 0x00, 0x81, 0xEE, 0xEE, 0xEE});
    EXPECT_EQ(d.LoadFromBlock(image.data()), 12u);
    EXPECT_EQ(d.GetSettings().delay, 1300000u);
    EXPECT_EQ(d.GetSettings().secondDelay, 1300001u);
    EXPECT_EQ(d.GetSettings().lock, 0x81);
    EXPECT_FALSE(d.IsValid()); // 1,300,001 microseconds
    // What goes back to a device is held to 1.3 s.
    Bytes out(12, 0xEE);
    EXPECT_EQ(d.SaveToBlock(out.data()), 12u);
    EXPECT_EQ(out, Hex({0x20, 0xD6, 0x13, 0x00, 0x20, 0xD6, 0x13, 0x00, 0x81, 0xEE, 0xEE, 0xEE}));

    EXPECT_EQ(d.GetValue(ObjAddr(1, 2, 0)), CParameterValue(ObjAddr(1, 2, 0), 1300000, ValueKind::Delay));
    // GetValue gives the stored 1300001, not the clamped number that SaveToBlock writes.
    EXPECT_EQ(d.GetValue(ObjAddr(1, 2, 1)), CParameterValue(ObjAddr(1, 2, 1), 1300001, ValueKind::Delay));
    EXPECT_EQ(d.GetValue(ObjAddr(1, 2, 2)), CParameterValue());

    // Parameter 0 follows 0x81; every other parameter is reported hidden and locked.
    EXPECT_FALSE(d.IsEditable(ObjAddr(1, 2, 0)));
    EXPECT_TRUE(d.IsHidden(ObjAddr(1, 2, 0)));
    // 0x02 has no bit in common with the mask 0x81, so parameter 0 is free again.
    EditSettings(d, [](CDelayObj::SSettings& s) { s.lock = 0x02; });
    EXPECT_TRUE(d.IsEditable(ObjAddr(1, 2, 0)));
    EXPECT_FALSE(d.IsHidden(ObjAddr(1, 2, 0)));
    EXPECT_FALSE(d.IsLocked(ObjAddr(1, 2, 0)));
    // Parameter 1 is editable while it is hidden and locked, so none of the three answers can be
    // derived from another here.
    EXPECT_TRUE(d.IsEditable(ObjAddr(1, 2, 1)));
    EXPECT_TRUE(d.IsHidden(ObjAddr(1, 2, 1)));
    EXPECT_TRUE(d.IsLocked(ObjAddr(1, 2, 2)));

    EditSettings(d, [](CDelayObj::SSettings& s) { s.secondDelay = 7; });
    CXPArchive store;
    EXPECT_TRUE(d.Serialize(store));
    // Archive word, version, both delays and the lock: 8 + 8 + 1 = 17 bytes, with no spare ones.
    const Bytes expected = Hex({1, 0, 0, 0, 1, 0, 0, 0, 0x20, 0xD6, 0x13, 0x00, 7, 0, 0, 0, 0x02});
    EXPECT_EQ(Written(store), expected);
    CXPArchive load(expected.data(), expected.size());
    CDelayObj read;
    EXPECT_TRUE(read.Serialize(load));
    EXPECT_EQ(read, d);

    read.Reset();
    EXPECT_EQ(read, CDelayObj());
}

// A level change is stored but gives no message even when one is asked for; the request is the one
// frame built here. The meter takes up no room in a block, so both block calls return 0 and leave
// the buffer alone.
TEST(MeterObj, StoresLevelAndBuildsOnlyTheRequest)
{
    CMeterObj meter;
    EXPECT_EQ(meter.ApplyChange(CParameterValue(ObjAddr(0, 7, 0), -4200), true), nullptr);
    EXPECT_EQ(meter.GetSettings().level, -4200);
    EXPECT_EQ(meter.GetValue(ObjAddr(0, 7, 0)), CParameterValue(ObjAddr(0, 7, 0), -4200));
    EXPECT_EQ(meter.GetValue(ObjAddr(0, 7, 1)), CParameterValue());
    // Parameter 1 is unknown to the meter, and its -100 must not overwrite the level held for
    // parameter 0.
    EXPECT_EQ(meter.ApplyChange(CParameterValue(ObjAddr(0, 7, 1), -100), true), nullptr);
    EXPECT_EQ(meter.GetSettings().level, -4200);

    auto request = meter.ApplyChange(CParameterValue(ObjAddr(3, 7, -1), 0, ValueKind::None), false);
    ASSERT_TRUE(request);
    EXPECT_EQ(FrameOf(*request), Concat({Hex({3, 0, 0, 0, 7, 0, 0, 0}), kRequestTail}));

    uint8_t block[1] = {0xEE};
    EXPECT_EQ(meter.LoadFromBlock(block), 0u);
    EXPECT_EQ(meter.SaveToBlock(block), 0u);
    EXPECT_EQ(block[0], 0xEE);
    EXPECT_TRUE(meter.IsValid());
    EXPECT_TRUE(meter.IsEditable(ObjAddr(0, 7, 0)));
    EXPECT_FALSE(meter.IsHidden(ObjAddr(0, 7, 0)));
    EXPECT_FALSE(meter.IsLocked(ObjAddr(0, 7, 0)));
    meter.Reset();
    EXPECT_EQ(meter.GetSettings().level, 0);
}
