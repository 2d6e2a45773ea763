/*
 * Checks a compressor object's three encodings (device block, message and file record), its
 * parameter edits and its validity limits. Settings hold the threshold as an absolute level in
 * hundredths of a dB, and so does the file, whereas block and message carry it relative to the
 * reference level. The reference therefore has to be set before loading, sending or validating. It
 * is not part of the settings: equality ignores it, and assignment and reset leave it alone.
 */
#include "core/codec/CompressorObj.h"
#include "core/codec/XPArchive.h"
#include "tests/core/codec/ProcObjTestHelpers.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kObj = ObjectNumber::Compressor;
constexpr int32_t kReference = 2200;
using Settings = CCompressorObj::SSettings;

// Threshold -8 dB absolute (-30 dB below the reference), 10 ms, 200 ms, 4:1,
// knee 6 dB, locked.
CCompressorObj SomeCompressor()
{
    CCompressorObj c;
    c.SetReferenceLevel(kReference);
    c.SetSettings({.dynamics = {.threshold = -800, .ratio = 4, .attack = 10000, .release = 200000},
                   .knee = 600,
                   .lock = 0x80});
    return c;
}

// Builds attack and release edits, whose kind is Time. The index and sub arguments let a test
// address a band other than 0.
CParameterValue Value(int32_t parameter, int32_t value, int32_t index = 0, int32_t sub = 0)
{
    return CParameterValue(ObjAddr(3, kObj, parameter, index, sub), value, ValueKind::Time);
}

} // namespace

TEST(CompressorObj, BlockAndMessageByteForByte)
{
    // Little-endian: threshold -3000, attack 10000, release 200000, ratio 4, knee 600, then the
    // lock byte and three filler bytes. The threshold is -800 - 2200 = -3000.
    const Bytes image = Hex({0x48, 0xF4, 0xFF, 0xFF, 0x10, 0x27, 0, 0, 0x40, 0x0D, 0x03, 0x00, 0x04, 0, 0, 0,
                             0x58, 0x02, 0, 0, 0x80, 0xEE, 0xEE, 0xEE});
    CCompressorObj c;
    c.SetReferenceLevel(kReference);
    EXPECT_EQ(c.LoadFromBlock(image.data()), 24u);
    EXPECT_EQ(c, SomeCompressor());
    // Filled with 0xEE like the tail of the image, so the comparison holds when saving leaves the
    // three bytes after the lock untouched.
    Bytes out(24, 0xEE);
    EXPECT_EQ(c.SaveToBlock(out.data()), 24u);
    EXPECT_EQ(out, image);

    // The message takes another order than the block.
    auto m = c.ApplyChange(CParameterValue(ObjAddr(3, kObj, 4), 600), true);
    ASSERT_TRUE(m);
    // An edit of one parameter sends all the settings: five 4-byte values and the lock byte make
    // 21. Here the ratio comes second, ahead of attack and release.
    EXPECT_EQ(FrameOf(*m), Concat({Header(3, kObj, 0, 21),
                                   Hex({0x48, 0xF4, 0xFF, 0xFF, 0x04, 0, 0, 0, 0x10, 0x27, 0, 0, 0x40, 0x0D, 0x03,
                                        0x00, 0x58, 0x02, 0, 0, 0x80})}));
    EXPECT_TRUE(m->ExpectsReply());
    EXPECT_EQ(m->GetTimeout(), 30u);

    // Parameter -1 requests the object's values. It gives a message even when makeMessage is
    // false, and it changes no setting.
    for (bool makeMessage : {true, false}) {
        auto request = c.ApplyChange(Value(-1, 0), makeMessage);
        ASSERT_TRUE(request);
        EXPECT_EQ(FrameOf(*request), Concat({Header(3, kObj, -1, 4), Hex({0, 0, 0, 0})}));
        EXPECT_EQ(c, SomeCompressor());
    }
}

// Attack may be at most half the release, and the value being edited moves the other one. An
// attack of 300000 raises the release to 600000. An attack of 400000 would need 800000, above the
// release limit of 720000, so the attack itself drops to 360000.
TEST(CompressorObj, AttackStaysBelowHalfTheRelease)
{
    struct Case {
        const char* name;
        uint32_t attack, release;
        int32_t parameter, value;
        uint32_t newAttack, newRelease;
        int32_t announced; // the parameter announced, -1 for none
    };
    // On the release side the attack becomes half, rounded down, but at least 100, and the release
    // is then twice that: 150 gives 100 and 200, 201 gives 100 and 200, 202 gives 101 and 202.
    // Exact equality already counts as a conflict, so 90000 against 45000 announces the unchanged
    // attack, while 90001 announces nothing.
    const Case cases[] = {
        {"long attack pushes the release to its limit", 45000, 720000, 2, 400000, 360000, 720000, 3},
        {"attack at half the release", 45000, 720000, 2, 360000, 360000, 720000, 3},
        {"attack pushes the release", 45000, 500000, 2, 300000, 300000, 600000, 3},
        {"attack below half the release", 45000, 720000, 2, 100000, 100000, 720000, -1},
        {"short release pulls the attack", 45000, 720000, 3, 50000, 25000, 50000, 2},
        {"release at twice the attack", 45000, 720000, 3, 90000, 45000, 90000, 2},
        {"release above twice the attack", 45000, 720000, 3, 90001, 45000, 90001, -1},
        {"very short release", 45000, 720000, 3, 150, 100, 200, 2},
        {"release 201", 45000, 720000, 3, 201, 100, 200, 2},
        {"release 202", 45000, 720000, 3, 202, 101, 202, 2},
    };
    for (const Case& c : cases) {
        CRecordingListener listener;
        CCompressorObj comp;
        // Sets the starting pair directly; the listener must record nothing from this, since it is
        // compared with the announcement of the edit alone.
        EditSettings(comp, [&](Settings& s) {
            s.dynamics.attack = c.attack;
            s.dynamics.release = c.release;
        });
        // Sent for index 2 and sub 1, to show that the announcement does not repeat them. Without
        // a message to make, the result is null.
        EXPECT_EQ(comp.ApplyChange(Value(c.parameter, c.value, 2, 1), false), nullptr);
        EXPECT_EQ(comp.GetSettings().dynamics.attack, c.newAttack) << c.name;
        EXPECT_EQ(comp.GetSettings().dynamics.release, c.newRelease) << c.name;

        // Announced for band and sub 0.
        std::vector<CParameterValue> expected;
        // The announced value is that of the other parameter, not the edited one, so a display of
        // it can follow.
        if (c.announced >= 0)
            expected.emplace_back(ObjAddr(3, kObj, c.announced),
                                  static_cast<int32_t>(c.announced == 2 ? c.newAttack : c.newRelease),
                                  ValueKind::Time);
        EXPECT_EQ(listener.values, expected) << c.name;
    }
}

TEST(CompressorObj, RatioIsKeptWithinItsRange)
{
    // From a panel, a device block or a file: 0 would divide the curve by zero.
    const int32_t ratios[][2] = {{0, 1}, {-3, 1}, {1, 1}, {4, 4}, {16, 16}, {17, 16}};
    for (const auto& r : ratios) {
        CCompressorObj c;
        c.ApplyChange(CParameterValue(ObjAddr(3, kObj, 1), r[0], ValueKind::Ratio), false);
        EXPECT_EQ(c.GetSettings().dynamics.ratio, r[1]) << r[0];

        Bytes block(24, 0);
        // The ratio is at offset 12 of the block, after threshold, attack and release.
        PutU32LE(block.data() + 12, static_cast<uint32_t>(r[0]));
        c.LoadFromBlock(block.data());
        EXPECT_EQ(c.GetSettings().dynamics.ratio, r[1]) << r[0];

        CCompressorObj written;
        // Stored through the settings, which do not limit the ratio, so the check concerns what is
        // in the object after loading.
        EditSettings(written, [&](Settings& s) { s.dynamics.ratio = r[0]; });
        CXPArchive store;
        written.Serialize(store);
        const Bytes file = Written(store);
        CXPArchive load(file.data(), file.size());
        CCompressorObj read;
        read.Serialize(load);
        EXPECT_EQ(read.GetSettings().dynamics.ratio, r[1]) << r[0];
    }
}

TEST(CompressorObj, ValuesReadBackAndTakenAsGiven)
{
    CCompressorObj c;
    // Unlike the ratio, threshold and knee are not limited by an edit: a knee of 2000 is kept
    // although IsValid accepts at most 1200.
    c.ApplyChange(CParameterValue(ObjAddr(3, kObj, 0), -9000), false);
    c.ApplyChange(CParameterValue(ObjAddr(3, kObj, 4), 2000), false);
    EXPECT_EQ(c.GetSettings().dynamics.threshold, -9000);
    EXPECT_EQ(c.GetSettings().knee, 2000);

    c = SomeCompressor();
    auto a = [](int32_t p) { return ObjAddr(3, kObj, p); };
    EXPECT_EQ(c.GetValue(a(0)), CParameterValue(a(0), -800));
    EXPECT_EQ(c.GetValue(a(1)), CParameterValue(a(1), 4, ValueKind::Ratio));
    EXPECT_EQ(c.GetValue(a(2)), CParameterValue(a(2), 10000, ValueKind::Time));
    EXPECT_EQ(c.GetValue(a(3)), CParameterValue(a(3), 200000, ValueKind::Time));
    EXPECT_EQ(c.GetValue(a(4)), CParameterValue(a(4), 600));
    // There is no parameter 5, so the result is a default value.
    EXPECT_EQ(c.GetValue(a(5)), CParameterValue());
    // No lock parameter: the lock byte hides nothing.
    for (int32_t p = 0; p <= 5; ++p)
        EXPECT_EQ(AccessCode(c, a(p)), "E--") << p;
}

TEST(CompressorObj, ValidRanges)
{
    struct Case {
        const char* name;
        // A plain function pointer suffices because the lambdas capture nothing; kReference is a
        // constant and needs no capture.
        void (*change)(Settings&);
        bool valid;
    };
    const Case cases[] = {
        {"defaults", [](Settings&) {}, true},
        {"threshold above the reference", [](Settings& s) { s.dynamics.threshold = kReference + 1; }, false},
        {"threshold 52 dB below", [](Settings& s) { s.dynamics.threshold = kReference - 5200; }, true},
        {"threshold further below", [](Settings& s) { s.dynamics.threshold = kReference - 5201; }, false},
        {"attack 99", [](Settings& s) { s.dynamics.attack = 99; }, false},
        {"attack 100001", [](Settings& s) { s.dynamics.attack = 100001; }, false},
        {"release 200", [](Settings& s) { s.dynamics.release = 200; }, true},
        {"release 720001", [](Settings& s) { s.dynamics.release = 720001; }, false},
        {"ratio 0", [](Settings& s) { s.dynamics.ratio = 0; }, false},
        {"ratio 16", [](Settings& s) { s.dynamics.ratio = 16; }, true},
        {"knee -1", [](Settings& s) { s.knee = -1; }, false},
        {"knee 12 dB", [](Settings& s) { s.knee = 1200; }, true},
        {"knee 12.01 dB", [](Settings& s) { s.knee = 1201; }, false},
    };
    for (const Case& c : cases) {
        CCompressorObj comp;
        // The threshold range moves with the reference: for 2200 it is -3000 to 2200, both ends
        // included.
        comp.SetReferenceLevel(kReference);
        EditSettings(comp, c.change);
        EXPECT_EQ(comp.IsValid(), c.valid) << c.name;
    }
}

TEST(CompressorObj, FileRecordHoldsTheAbsoluteThreshold)
{
    const CCompressorObj c = SomeCompressor();
    CXPArchive store;
    // Serialize both reads and writes and is not const, so the constant original needs a copy.
    CCompressorObj writer = c;
    EXPECT_TRUE(writer.Serialize(store));
    // The second word is the record version. Then come the threshold as -800, ratio, attack,
    // release, knee, and the lock widened to four bytes.
    const Bytes file = Hex({1, 0, 0, 0, 1, 0, 0, 0, 0xE0, 0xFC, 0xFF, 0xFF, 4, 0, 0, 0, 0x10, 0x27, 0, 0,
                            0x40, 0x0D, 0x03, 0x00, 0x58, 0x02, 0, 0, 0x80, 0, 0, 0});
    EXPECT_EQ(Written(store), file);

    struct Case {
        int32_t reference;
        int32_t threshold;
    };
    // The threshold is put back into reference - 52 dB .. reference.
    const Case cases[] = {{kReference, -800}, {-1000, -1000}, {5000, -200}};
    for (const Case& k : cases) {
        CXPArchive load(file.data(), file.size());
        CCompressorObj read;
        // Set before loading, because the record holds no reference and the threshold is limited
        // against the object's own.
        read.SetReferenceLevel(k.reference);
        EXPECT_TRUE(read.Serialize(load));
        EXPECT_EQ(read.GetSettings().dynamics.threshold, k.threshold) << k.reference;
        EXPECT_EQ(read.GetReferenceLevel(), k.reference);
        EXPECT_EQ(read.GetSettings().dynamics.ratio, 4);
        EXPECT_EQ(read.GetSettings().lock, 0x80);
    }

    // An unknown version must be refused with the object left as constructed, although a threshold
    // follows in the data.
    const Bytes version2 = Hex({1, 0, 0, 0, 2, 0, 0, 0, 0xE0, 0xFC, 0xFF, 0xFF});
    CXPArchive load2(version2.data(), version2.size());
    CCompressorObj fresh;
    EXPECT_FALSE(fresh.Serialize(load2));
    EXPECT_EQ(fresh, CCompressorObj());
}

TEST(CompressorObj, AssignmentAndResetKeepTheReferenceLevel)
{
    CCompressorObj source = SomeCompressor();
    // Copy construction takes over the reference level, unlike the assignment below.
    CCompressorObj copy(source);
    EXPECT_EQ(copy.GetReferenceLevel(), kReference);

    CCompressorObj target;
    target.SetReferenceLevel(1000);
    target = source;
    // Equal although the references are 1000 and 2200, so the level needs its own check.
    EXPECT_EQ(target, source);
    EXPECT_EQ(target.GetReferenceLevel(), 1000);

    target.Reset();
    // Reset restores the settings of a new object but keeps the reference at 1000.
    EXPECT_EQ(target, CCompressorObj());
    EXPECT_EQ(target.GetSettings().dynamics.ratio, 1);
    EXPECT_EQ(target.GetSettings().knee, 400);
    EXPECT_EQ(target.GetSettings().dynamics.release, 720000u);
    EXPECT_EQ(target.GetReferenceLevel(), 1000);
}
