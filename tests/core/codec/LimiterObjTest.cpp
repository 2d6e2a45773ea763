/*
 * Checks how CLimiterObj stores, announces, validates and encodes a limiter's threshold, attack,
 * multipliers, knee and mode. The threshold is kept as an absolute level, but a device block holds
 * it relative to the reference level, so the reference must be set before a block is loaded. Live
 * changes are stored unclamped, while reading a file record repairs values outside their range.
 * The mode decides whether the four timing values may be edited, and a change of mode or of the
 * attack by frequency announces all four.
 */
#include <climits>

#include "core/codec/LimiterObj.h"
#include "core/codec/XPArchive.h"
#include "tests/core/codec/ProcObjTestHelpers.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kObj = ObjectNumber::Limiter;
constexpr int32_t kReference = 2200;
using Settings = CLimiterObj::SSettings;

// Threshold 10 dB absolute (-12 dB below the reference), 8 ms, multipliers 8
// and 4, knee 8 dB, manual, threshold locked.
CLimiterObj SomeLimiter()
{
    // The reference is not part of the settings and is given separately. A threshold of 1000
    // against 2200 is what turns into -1200 in a block.
    CLimiterObj l;
    l.SetReferenceLevel(kReference);
    l.SetSettings({.threshold = 1000,
                   .attack = 8000,
                   .multiplierA = 8,
                   .knee = 800,
                   .multiplierB = 4,
                   .mode = CLimiterObj::kManual,
                   .lock = 0x81});
    return l;
}

CParameterValue Value(int32_t parameter, int32_t value, int32_t index = 0, int32_t sub = 0)
{
    return CParameterValue(ObjAddr(4, kObj, parameter, index, sub), value, ValueKind::Enumeration);
}

// The four timing values as a mode or attack change announces them.
std::vector<CParameterValue> Timing(const CLimiterObj& limiter)
{
    const Settings& l = limiter.GetSettings();
    return {
        CParameterValue(ObjAddr(4, kObj, 1), static_cast<int32_t>(l.attack), ValueKind::Time),
        CParameterValue(ObjAddr(4, kObj, 2), l.multiplierA, ValueKind::Enumeration),
        CParameterValue(ObjAddr(4, kObj, 3), l.knee),
        CParameterValue(ObjAddr(4, kObj, 4), l.multiplierB, ValueKind::Enumeration),
    };
}

} // namespace

TEST(LimiterObj, BlockAndMessageByteForByte)
{
    // The first word is the threshold less the reference: 1000 - 2200 = -1200, or 50 FB FF FF.
    // Attack, multiplier A, knee, multiplier B and mode follow as 32-bit words, then the lock byte
    // and three spare bytes that saving must leave alone.
    const Bytes image = Hex({0x50, 0xFB, 0xFF, 0xFF, 0x40, 0x1F, 0, 0, 0x08, 0, 0, 0, 0x20, 0x03, 0, 0,
                             0x04, 0, 0, 0, 0, 0, 0, 0, 0x81, 0xEE, 0xEE, 0xEE});
    CLimiterObj l;
    // Has to come before the load, which adds the reference back to the -1200 in the image to
    // reach 1000.
    l.SetReferenceLevel(kReference);
    EXPECT_EQ(l.LoadFromBlock(image.data()), 28u);
    EXPECT_EQ(l, SomeLimiter());
    Bytes out(28, 0xEE);
    EXPECT_EQ(l.SaveToBlock(out.data()), 28u);
    EXPECT_EQ(out, image);

    // The message is the block's first 25 bytes.
    auto m = l.ApplyChange(CParameterValue(ObjAddr(4, kObj, 0), 1000), true);
    ASSERT_TRUE(m);
    EXPECT_EQ(FrameOf(*m), Concat({Header(4, kObj, 0, 25), Bytes(image.begin(), image.begin() + 25)}));
    EXPECT_TRUE(m->ExpectsReply());
    EXPECT_EQ(m->GetTimeout(), 30u);

    for (bool makeMessage : {true, false}) {
        auto request = l.ApplyChange(Value(-1, 0), makeMessage);
        ASSERT_TRUE(request);
        EXPECT_EQ(FrameOf(*request), Concat({Header(4, kObj, -1, 4), Hex({0, 0, 0, 0})}));
        EXPECT_EQ(l, SomeLimiter());
    }
}

TEST(LimiterObj, AttackForFrequency)
{
    // Rows come in pairs around each step, and the lower bound of a step belongs to the higher
    // range: 3099 gives 45000 and 3100 gives 16000. The two ends are open, so negative input gets
    // the longest attack and INT_MAX the shortest.
    const int32_t cases[][2] = {
        {INT_MIN, 45000}, {-1, 45000},     {0, 45000},      {3099, 45000},   {3100, 16000},   {6299, 16000},
        {6300, 8000},     {12499, 8000},   {12500, 4000},   {24999, 4000},   {25000, 2000},   {49999, 2000},
        {50000, 1000},    {99999, 1000},   {100000, 500},   {199999, 500},   {200000, 300},   {INT_MAX, 300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LimiterAttackForFrequency(c[0]), static_cast<uint32_t>(c[1])) << c[0];
}

TEST(LimiterObj, ModeAndAttackFromFrequencyAnnounceTheTiming)
{
    {
        // Each case has its own scope and listener, so announcements from one are not counted in
        // the next.
        CRecordingListener listener;
        CLimiterObj l = SomeLimiter();
        // Switching to mode 1 overwrites both multipliers with 16 and the knee with 400. The
        // attack is left at 8000 because it depends on the frequency and not on the mode.
        l.ApplyChange(Value(5, 1, 2, 1), false);
        EXPECT_EQ(l.GetSettings().mode, 1);
        EXPECT_EQ(l.GetSettings().multiplierA, 16);
        EXPECT_EQ(l.GetSettings().knee, 400);
        EXPECT_EQ(l.GetSettings().multiplierB, 16);
        EXPECT_EQ(l.GetSettings().attack, 8000u);
        EXPECT_EQ(listener.values, Timing(l));
    }
    {
        // Manual keeps the current values and still announces them.
        CRecordingListener listener;
        CLimiterObj l = SomeLimiter();
        EditSettings(l, [](Settings& s) { s.mode = CLimiterObj::kAutomatic; });
        l.ApplyChange(Value(5, 0), false);
        EXPECT_EQ(l.GetSettings().mode, 0);
        EXPECT_EQ(l.GetSettings().multiplierA, 8);
        EXPECT_EQ(l.GetSettings().knee, 800);
        EXPECT_EQ(l.GetSettings().multiplierB, 4);
        EXPECT_EQ(listener.values, Timing(l));
    }
    {
        CRecordingListener listener;
        CLimiterObj l = SomeLimiter();
        // Parameter 6 has no field of its own: the frequency is converted by the step table,
        // 200000 giving 300, and stored as the attack.
        auto m = l.ApplyChange(Value(6, 200000, 5, 5), true);
        ASSERT_TRUE(m);
        EXPECT_EQ(l.GetSettings().attack, 300u);
        // Offset 4 of the payload is the attack, right after the threshold, so the message is seen
        // to carry the converted value.
        EXPECT_EQ(GetU32LE(m->GetPayload() + 4), 300u);
        EXPECT_EQ(listener.values, Timing(l));
    }
}

TEST(LimiterObj, ChangesAreTakenAsGiven)
{
    // None of these values is clamped: an attack of 7, a multiplier of 40 and a knee of 50 are
    // stored as they come. It is left to IsValid to report the result, and to the file load to
    // repair it.
    CLimiterObj l;
    l.ApplyChange(CParameterValue(ObjAddr(4, kObj, 0), 5000), false);
    l.ApplyChange(Value(1, 7), false);
    l.ApplyChange(Value(2, 1), false);
    l.ApplyChange(CParameterValue(ObjAddr(4, kObj, 3), 50), false);
    l.ApplyChange(Value(4, 40), false);
    l.ApplyChange(Value(7, 0x90), false);
    EXPECT_EQ(l.GetSettings().threshold, 5000);
    EXPECT_EQ(l.GetSettings().attack, 7u);
    EXPECT_EQ(l.GetSettings().multiplierA, 1);
    EXPECT_EQ(l.GetSettings().knee, 50);
    EXPECT_EQ(l.GetSettings().multiplierB, 40);
    EXPECT_EQ(l.GetSettings().lock, 0x90);
    EXPECT_FALSE(l.IsValid());

    // The threshold reads back as the absolute 1000, whatever reference this limiter has, since
    // only blocks use the relative form.
    l = SomeLimiter();
    auto a = [](int32_t p) { return ObjAddr(4, kObj, p); };
    EXPECT_EQ(l.GetValue(a(0)), CParameterValue(a(0), 1000));
    EXPECT_EQ(l.GetValue(a(1)), CParameterValue(a(1), 8000, ValueKind::Time));
    EXPECT_EQ(l.GetValue(a(2)), CParameterValue(a(2), 8, ValueKind::Enumeration));
    EXPECT_EQ(l.GetValue(a(3)), CParameterValue(a(3), 800));
    EXPECT_EQ(l.GetValue(a(4)), CParameterValue(a(4), 4, ValueKind::Enumeration));
    EXPECT_EQ(l.GetValue(a(5)), CParameterValue(a(5), 0, ValueKind::OnOff));
    // Neither the attack by frequency nor the lock can be read this way, although both can be
    // changed.
    EXPECT_EQ(l.GetValue(a(6)), CParameterValue());
    EXPECT_EQ(l.GetValue(a(7)), CParameterValue());
}

TEST(LimiterObj, LockBitsAndAutomaticMode)
{
    struct Case {
        int32_t mode;
        uint8_t lock;
        const char* access[8]; // parameters 0 to 7
    };
    // The lock bit for parameter p is 1 shifted left by p, so multiplier B, parameter 4, is locked
    // by 0x10; 0x80 locks parameters 0 to 5. Only mode 0 opens the four timing values, and mode 2
    // behaves like mode 1. The lock is looked at before the mode: with mode 1 and lock 0x02 the
    // attack shows "-HL" and not "---".
    const Case cases[] = {
        {1, 0x00, {"E--", "---", "---", "---", "---", "E--", "---", "---"}},
        {0, 0x00, {"E--", "E--", "E--", "E--", "E--", "E--", "---", "---"}},
        {0, 0x80, {"-HL", "-HL", "-HL", "-HL", "-HL", "-HL", "---", "---"}},
        {0, 0x01, {"-HL", "E--", "E--", "E--", "E--", "E--", "---", "---"}},
        {0, 0x04, {"E--", "E--", "-HL", "E--", "E--", "E--", "---", "---"}},
        {0, 0x10, {"E--", "E--", "E--", "E--", "-HL", "E--", "---", "---"}},
        {0, 0x20, {"E--", "E--", "E--", "E--", "E--", "-HL", "---", "---"}},
        {1, 0x02, {"E--", "-HL", "---", "---", "---", "E--", "---", "---"}},
        {2, 0x00, {"E--", "---", "---", "---", "---", "E--", "---", "---"}},
    };
    for (const Case& c : cases) {
        CLimiterObj l;
        EditSettings(l, [&](Settings& s) {
            s.mode = c.mode;
            s.lock = c.lock;
        });
        for (int32_t p = 0; p < 8; ++p)
            EXPECT_EQ(AccessCode(l, ObjAddr(4, kObj, p)), c.access[p])
                << "mode " << c.mode << " lock " << int(c.lock) << " parameter " << p;
    }
}

TEST(LimiterObj, ValidRanges)
{
    struct Case {
        const char* name;
        void (*change)(Settings&);
        bool valid;
    };
    // The threshold may reach the reference exactly and go down to -3000, a fixed floor here and
    // not one measured from the reference. Each row changes the defaults in one respect, so a
    // refusal can be traced to the named value.
    const Case cases[] = {
        {"defaults", [](Settings&) {}, true},
        {"threshold at the reference", [](Settings& s) { s.threshold = kReference; }, true},
        {"threshold above the reference", [](Settings& s) { s.threshold = kReference + 1; }, false},
        {"threshold -30 dB", [](Settings& s) { s.threshold = -3000; }, true},
        {"threshold below -30 dB", [](Settings& s) { s.threshold = -3001; }, false},
        {"attack 99", [](Settings& s) { s.attack = 99; }, false},
        {"attack 100001", [](Settings& s) { s.attack = 100001; }, false},
        {"multiplier A 1", [](Settings& s) { s.multiplierA = 1; }, false},
        {"multiplier B 33", [](Settings& s) { s.multiplierB = 33; }, false},
        {"multipliers 2 and 32", [](Settings& s) { s.multiplierA = 2, s.multiplierB = 32; }, true},
        {"knee 199", [](Settings& s) { s.knee = 199; }, false},
        {"knee 1201", [](Settings& s) { s.knee = 1201; }, false},
    };
    for (const Case& c : cases) {
        CLimiterObj l;
        l.SetReferenceLevel(kReference);
        EditSettings(l, c.change);
        EXPECT_EQ(l.IsValid(), c.valid) << c.name;
    }
}

TEST(LimiterObj, FileRecordByteForByteAndItsFixUps)
{
    CLimiterObj writer = SomeLimiter();
    CXPArchive store;
    EXPECT_TRUE(writer.Serialize(store));
    // Unlike a block, the record holds the absolute threshold, E8 03 for 1000, so a file does not
    // depend on the reference of the limiter that wrote it. The lock is a single byte at the end
    // with no spare bytes after it.
    const Bytes file = Hex({1, 0, 0, 0, 1, 0, 0, 0, 0xE8, 0x03, 0, 0, 0x40, 0x1F, 0, 0, 8, 0, 0, 0, 0x20, 0x03, 0, 0,
                            4, 0, 0, 0, 0, 0, 0, 0, 0x81});
    EXPECT_EQ(Written(store), file);
    CXPArchive load(file.data(), file.size());
    CLimiterObj read;
    // Loading compares the threshold with the reference, so it has to be in place before
    // Serialize.
    read.SetReferenceLevel(kReference);
    EXPECT_TRUE(read.Serialize(load));
    EXPECT_EQ(read, SomeLimiter());

    struct Case {
        const char* name;
        void (*change)(Settings&);
        void (*expect)(Settings&);
    };
    // A knee or multiplier outside its range is not moved to the nearest limit but replaced by 400
    // or 16, the values that mode 1 uses, and each one alone. The threshold is clamped, to between
    // the reference less 5200 and the reference: with 2200, a stored -3800 comes back as -3000.
    const Case cases[] = {
        {"knee below", [](Settings& s) { s.knee = 100; }, [](Settings& s) { s.knee = 400; }},
        {"knee above", [](Settings& s) { s.knee = 1300; }, [](Settings& s) { s.knee = 400; }},
        {"knee at the edge", [](Settings& s) { s.knee = 200; }, [](Settings& s) { s.knee = 200; }},
        {"multiplier A alone", [](Settings& s) { s.multiplierA = 0; }, [](Settings& s) { s.multiplierA = 16; }},
        {"multiplier B alone", [](Settings& s) { s.multiplierB = 33; }, [](Settings& s) { s.multiplierB = 16; }},
        {"threshold above the reference", [](Settings& s) { s.threshold = 3000; },
         [](Settings& s) { s.threshold = kReference; }},
        {"threshold 60 dB below", [](Settings& s) { s.threshold = kReference - 6000; },
         [](Settings& s) { s.threshold = kReference - 5200; }},
    };
    for (const Case& c : cases) {
        CLimiterObj written = SomeLimiter();
        EditSettings(written, c.change);
        CXPArchive s;
        // Writing does not repair anything; the out-of-range value has to reach the bytes for the
        // load below to have something to correct.
        written.Serialize(s);
        const Bytes bytes = Written(s);
        CXPArchive l(bytes.data(), bytes.size());
        CLimiterObj loaded;
        loaded.SetReferenceLevel(kReference);
        EXPECT_TRUE(loaded.Serialize(l)) << c.name;
        CLimiterObj expected = SomeLimiter();
        EditSettings(expected, c.expect);
        EXPECT_EQ(loaded, expected) << c.name;
    }

    const Bytes version2 = Hex({1, 0, 0, 0, 2, 0, 0, 0, 0xE8, 0x03, 0, 0});
    CXPArchive load2(version2.data(), version2.size());
    CLimiterObj fresh;
    EXPECT_FALSE(fresh.Serialize(load2));
    EXPECT_EQ(fresh, CLimiterObj());
}

TEST(LimiterObj, AssignmentAndResetKeepTheReferenceLevel)
{
    CLimiterObj source = SomeLimiter();
    // Copy construction takes the reference level along, whereas assignment below keeps the
    // target's own 1800.
    CLimiterObj copy(source);
    EXPECT_EQ(copy.GetReferenceLevel(), kReference);

    CLimiterObj target;
    target.SetReferenceLevel(1800);
    target = source;
    // The two compare equal with references of 1800 and 2200, so equality covers the settings
    // only. Code that needs matching blocks must compare the reference levels as well.
    EXPECT_EQ(target, source);
    EXPECT_EQ(target.GetReferenceLevel(), 1800);

    // Reset restores the settings, including the longest attack of 45000, but does not touch the
    // reference.
    target.Reset();
    EXPECT_EQ(target, CLimiterObj());
    EXPECT_EQ(target.GetSettings().attack, 45000u);
    EXPECT_EQ(target.GetSettings().mode, CLimiterObj::kAutomatic);
    EXPECT_EQ(target.GetReferenceLevel(), 1800);
}
