/*
 * Puts one dynamic EQ band, CDEQObj, through the forms it takes outside memory: a 44-byte block, a
 * change message and a versioned file record. The block and the message carry the threshold
 * relative to the reference level, while the settings and the file hold it absolute, so a test
 * gives the band its reference before it loads or compares. Changes are clamped as ApplyChange
 * stores them, whereas EditSettings writes past those clamps to set up values that the range
 * checks and the file loader must handle. Equality looks at the settings but not at the reference
 * level, which is therefore read back separately.
 */
#include "core/codec/DEQObj.h"
#include "core/codec/XPArchive.h"
#include "tests/core/codec/ProcObjTestHelpers.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kObj = ObjectNumber::DynamicEq;
constexpr int32_t kReference = 2200;
using Settings = CDEQObj::SSettings;

// Leaves all settings at their defaults. Because the reference level is not part of equality,
// Band() still compares equal to a plain CDEQObj().
CDEQObj Band(int32_t reference = kReference)
{
    CDEQObj d;
    d.SetReferenceLevel(reference);
    return d;
}

// Threshold 12 dB absolute (-10 dB below the reference), attack 20 ms,
// release 300 ms, ratio 4, level 9 -3 dB, 2.5 kHz, max effect 9 dB, Q 1.41,
// high shelf, on, mode word 0x30000008.
CDEQObj SomeBand()
{
    CDEQObj d = Band();
    d.SetSettings({.maxEffect = 900,
                   .frequency = 250000,
                   .q = 141,
                   .type = 2,
                   .dynamics = {.threshold = 1200, .ratio = 4, .attack = 20000, .release = 300000},
                   .level9 = -300,
                   .modeWord = 0x30000008,
                   .bypass = 0,
                   .deviceByteA = 0xA5,
                   .deviceByteB = 0x5A});
    return d;
}

// The kind is Enumeration whatever the parameter, even for frequency or ratio. ApplyChange goes by
// the parameter number in the address, so the clamp cases can use this one helper.
CParameterValue Value(int32_t parameter, int32_t value, int32_t index = 0, int32_t sub = 0)
{
    return CParameterValue(ObjAddr(1, kObj, parameter, index, sub), value, ValueKind::Enumeration);
}

CParameterValue Level(int32_t parameter, int32_t level)
{
    return CParameterValue(ObjAddr(1, kObj, parameter), level);
}

// Takes a copy because Serialize runs in both directions and is not const: it stores into a
// default-built archive and loads from one built over bytes. The copy constructor brings the
// reference level along.
Bytes RecordOf(CDEQObj d)
{
    CXPArchive store;
    d.Serialize(store);
    return Written(store);
}

} // namespace

TEST(DEQObj, BlockCarriesTheThresholdRelativeToTheReference)
{
    // The first word is the threshold: 1200 - 2200 = -1000, or 0xFFFFFC18. Loading adds the
    // reference back, which is why the band below needs its reference before LoadFromBlock.
    const Bytes image = Hex({0x18, 0xFC, 0xFF, 0xFF, 0x20, 0x4E, 0x00, 0x00, 0xE0, 0x93, 0x04, 0x00, 0x04, 0, 0, 0,
                             0xD4, 0xFE, 0xFF, 0xFF, 0x5A, 0xEE, 0xEE, 0xEE, 0x90, 0xD0, 0x03, 0x00, 0x84, 0x03, 0, 0,
                             0x8D, 0, 0, 0, 0x02, 0x00, 0xA5, 0xEE, 0x08, 0x00, 0x00, 0x30});
    CDEQObj d = Band();
    EXPECT_EQ(d.LoadFromBlock(image.data()), 44u);
    EXPECT_EQ(d, SomeBand());
    EXPECT_EQ(d.GetSettings().dynamics.threshold, 1200);
    // Filled with 0xEE so that bytes SaveToBlock does not write stay visible. The image holds 0xEE
    // in the same places, so the comparison also fails if saving starts to write to the gaps.
    Bytes out(44, 0xEE);
    EXPECT_EQ(d.SaveToBlock(out.data()), 44u);
    EXPECT_EQ(out, image);

    // A stored threshold at the edge of the integers wraps instead of overflowing.
    Bytes edge = image;
    // 2147483647 + 2200 wraps to -2147481449 on load, and taking 2200 off again on save gives back
    // 0x7FFFFFFF.
    PutU32LE(edge.data(), 0x7FFFFFFF);
    d.LoadFromBlock(edge.data());
    d.SaveToBlock(out.data());
    EXPECT_EQ(out, edge);
}

TEST(DEQObj, ABlockCannotHoldAZeroTheCurveWouldDivideBy)
{
    CDEQObj d = SomeBand();
    Bytes image(44, 0xEE);
    d.SaveToBlock(image.data());
    PutU32LE(image.data() + 12, 0); // ratio
    PutU32LE(image.data() + 24, 0); // frequency
    PutU32LE(image.data() + 32, 0); // Q
    // SomeBand is a high shelf, yet the floors are 2000 for frequency and 40 for Q, not the shelf
    // floors of 10000 and 25 that ApplyChange uses. Loading a block applies one range whatever the
    // type.
    d.LoadFromBlock(image.data());
    EXPECT_EQ(d.GetSettings().dynamics.ratio, CDEQObj::kMinRatio);
    EXPECT_EQ(d.GetSettings().frequency, 2000u);
    EXPECT_EQ(d.GetSettings().q, 40u);

    PutU32LE(image.data() + 12, 1000);
    // All bits set must count as a huge unsigned value and end at the ceiling. Read as a signed -1
    // it would end at the floor instead.
    PutU32LE(image.data() + 24, 0xFFFFFFFF);
    PutU32LE(image.data() + 32, 0xFFFFFFFF);
    d.LoadFromBlock(image.data());
    EXPECT_EQ(d.GetSettings().dynamics.ratio, CDEQObj::kMaxRatio);
    EXPECT_EQ(d.GetSettings().frequency, 2000000u);
    EXPECT_EQ(d.GetSettings().q, 12800u);
}

TEST(DEQObj, ChangeMessageByteForByte)
{
    CDEQObj d = SomeBand();
    // Starts with bypass at 1 so that the 0 in the payload proves the change is stored before the
    // message is built.
    EditSettings(d, [](Settings& s) { s.bypass = 1; });
    auto m = d.ApplyChange(Value(11, 0, 2), true);
    ASSERT_TRUE(m);
    // One changed parameter sends the whole band, 47 bytes, under parameter 0 in the header. The
    // payload opens with the index from the address, here 2, and its fields follow another order
    // than in the block, so the two layouts cannot share code that copies them straight through.
    const Bytes payload = Hex({2, 0, 0, 0, 0x84, 0x03, 0, 0, 0x90, 0xD0, 0x03, 0x00, 0x8D, 0, 0, 0, 0x02, 0, 0, 0,
                               0x18, 0xFC, 0xFF, 0xFF, 0x04, 0, 0, 0, 0x20, 0x4E, 0, 0, 0xE0, 0x93, 0x04, 0x00,
                               0xD4, 0xFE, 0xFF, 0xFF, 0x08, 0x00, 0x00, 0x30, 0x00, 0xA5, 0x5A});
    EXPECT_EQ(FrameOf(*m), Concat({Header(1, kObj, 0, 47), payload}));
    EXPECT_TRUE(m->ExpectsReply());
    EXPECT_EQ(m->GetTimeout(), 30u);

    for (bool makeMessage : {true, false}) {
        // Parameter -1 asks for the band instead of changing it. It yields a message even when
        // makeMessage is false, where an ordinary change returns null, and its payload is only the
        // index.
        auto request = d.ApplyChange(Value(-1, 0), makeMessage);
        ASSERT_TRUE(request);
        EXPECT_EQ(FrameOf(*request), Concat({Header(1, kObj, -1, 4), Hex({0, 0, 0, 0})}));
    }
}

TEST(DEQObj, ChangesAndTheirClamps)
{
    // The type is set before the change because the limits for frequency and Q depend on it: 0 is
    // parametric, 1 low shelf, 2 high shelf.
    struct Result {
        const char* name;
        int32_t type;
        CParameterValue value;
        int32_t parameter; // which field to read back
        int64_t stored;
    };
    // Levels are in hundredths of a dB and frequencies in hundredths of a Hz, so 5000 is 50 Hz and
    // a high shelf lifts it to 10000, 100 Hz. Threshold, attack, release and level 9 are stored as
    // given; whether threshold and times are in range is judged later by IsValid and on loading a
    // file. Bypass keeps only the low byte, so 0x100 becomes 0.
    const Result cases[] = {
        {"max effect above", 0, Level(1, 2500), 1, 1800},
        {"max effect below", 0, Level(1, 100), 1, 600},
        {"high shelf frequency floor", 2, Value(2, 5000), 2, 10000},
        {"high shelf has no ceiling", 2, Value(2, 3000000), 2, 3000000},
        {"low shelf ceiling", 1, Value(2, 1500000), 2, 1000000},
        {"low shelf floor", 1, Value(2, 1000), 2, 2000},
        {"parametric floor", 0, Value(2, 1000), 2, 2000},
        {"shelf Q floor", 1, Value(3, 10), 3, 25},
        {"shelf Q ceiling", 2, Value(3, 300), 3, 200},
        {"parametric Q floor", 0, Value(3, 30), 3, 40},
        {"parametric Q ceiling", 0, Value(3, 20000), 3, 12800},
        {"threshold is not clamped", 0, Level(5, -9000), 5, -9000},
        {"ratio of 0 would divide by zero", 0, Value(6, 0), 6, 2},
        {"negative ratio", 0, Value(6, -4), 6, 2},
        {"ratio above 16", 0, Value(6, 40), 6, 16},
        {"attack as given", 0, Value(7, 50), 7, 50},
        {"release as given", 0, Value(8, 900000), 8, 900000},
        {"level 9", 0, Level(9, -450), 9, -450},
        {"bypass takes the low byte", 0, Value(11, 0x100), 11, 0},
    };
    for (const Result& c : cases) {
        CDEQObj d = Band();
        // Writes the type directly. Going through ApplyChange with parameter 4 would also set Q
        // and perhaps move the frequency, and so disturb the case.
        EditSettings(d, [&](Settings& s) { s.type = c.type; });
        EXPECT_EQ(d.ApplyChange(c.value, false), nullptr) << c.name;
        const Settings& s = d.GetSettings();
        // Indexed by parameter number, with a filler at 0 because parameters start at 1. Keep the
        // order in step with those numbers. The 64-bit elements hold both the unsigned frequency
        // and negative levels without a change of value.
        const int64_t fields[] = {0, s.maxEffect, s.frequency, s.q, s.type,
                                  s.dynamics.threshold, s.dynamics.ratio, s.dynamics.attack, s.dynamics.release,
                                  s.level9, s.modeWord, s.bypass};
        EXPECT_EQ(fields[c.parameter], c.stored) << c.name;
        EXPECT_EQ(s.type, c.type) << c.name;
    }
}

// Parameters 10 and 12 each own part of one stored word, and a write to one must keep the bits of
// the other.
TEST(DEQObj, ModeWordHalvesChangeApart)
{
    struct Step {
        int32_t parameter;
        uint32_t value;
        uint32_t modeWord;
    };
    // From the default 0x80000002.
    const Step steps[] = {
        {10, 8, 0x80000008},          // direction "Cut Below", top bits stay
        {12, 0, 0x00000008},          // top bits cleared, direction stays
        {10, 0xF0000004, 0x00000004}, // the direction ignores the value's top bits
        {12, 0x3000000F, 0x30000004}, // the top bits ignore the value's low bits
    };
    CDEQObj d = Band();
    EXPECT_EQ(d.GetSettings().modeWord, 0x80000002u);
    for (const Step& s : steps) {
        // The table holds bit patterns such as 0xF0000004 that do not fit a positive int32_t; the
        // cast keeps the pattern.
        d.ApplyChange(Value(s.parameter, static_cast<int32_t>(s.value)), false);
        EXPECT_EQ(d.GetSettings().modeWord, s.modeWord) << s.parameter << " " << s.value;
    }
    // Reading masks as writing does: the word 0x30000004 comes back as 4 through parameter 10 and
    // as 0x30000000 through parameter 12.
    const CParameterAddress a10 = ObjAddr(1, kObj, 10), a12 = ObjAddr(1, kObj, 12);
    EXPECT_EQ(d.GetValue(a10), CParameterValue(a10, 4, ValueKind::Enumeration));
    EXPECT_EQ(d.GetValue(a12), CParameterValue(a12, 0x30000000, ValueKind::Enumeration));
}

TEST(DEQObj, ValuesReadBackWithTheirKinds)
{
    const CDEQObj d = SomeBand();
    struct Case {
        int32_t parameter;
        CParameterValue expected;
    };
    // Index 1 instead of the default 0 shows that GetValue answers with the address it was asked
    // for.
    auto a = [](int32_t p) { return ObjAddr(1, kObj, p, 1); };
    // The threshold reads back absolute, 1200, not as the -1000 that goes into blocks and
    // messages. Numbers outside 1 to 12 give a default-built value rather than an error.
    const Case cases[] = {
        {1, CParameterValue(a(1), 900)},
        {2, CParameterValue(a(2), 250000, ValueKind::Frequency)},
        {3, CParameterValue(a(3), 141, ValueKind::Q)},
        {4, CParameterValue(a(4), 2, ValueKind::Enumeration)},
        {5, CParameterValue(a(5), 1200)},
        {6, CParameterValue(a(6), 4, ValueKind::Ratio)},
        {7, CParameterValue(a(7), 20000, ValueKind::Time)},
        {8, CParameterValue(a(8), 300000, ValueKind::Time)},
        {9, CParameterValue(a(9), -300)},
        {10, CParameterValue(a(10), 8, ValueKind::Enumeration)},
        {11, CParameterValue(a(11), 0, ValueKind::OnOff)},
        {12, CParameterValue(a(12), 0x30000000, ValueKind::Enumeration)},
        {0, CParameterValue()},
        {13, CParameterValue()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.GetValue(a(c.parameter)), c.expected) << c.parameter;

    // No lock byte: always editable, never hidden or locked.
    for (int32_t p = 0; p <= 12; ++p)
        EXPECT_EQ(AccessCode(d, a(p)), "E--") << p;
}

// Choosing a shelf sets Q to 70 and pulls the frequency into that shelf's range. Listeners hear of
// these side effects, since the caller knows only about the type it asked for.
TEST(DEQObj, ShelfTypesSetQAndMoveTheFrequency)
{
    struct Case {
        const char* name;
        int32_t oldType;
        uint32_t frequency;
        int32_t newType;
        uint32_t newFrequency, newQ;
        bool qAnnounced, frequencyAnnounced;
    };
    // Choosing the shelf already in use still replaces the Q of 300 with 70. Going to parametric
    // touches nothing, so even 15 kHz, above the low shelf ceiling, stays.
    const Case cases[] = {
        {"low shelf at 15 kHz stops at 10 kHz", 0, 1500000, 1, 1000000, 70, true, true},
        {"high shelf at 50 Hz", 0, 5000, 2, 10000, 70, true, true},
        {"high shelf within range", 0, 500000, 2, 500000, 70, true, false},
        {"the same shelf again", 1, 500000, 1, 500000, 70, true, false},
        {"parametric changes nothing else", 1, 1500000, 0, 1500000, 300, false, false},
    };
    for (const Case& c : cases) {
        // Must exist before ApplyChange runs, or it would miss the announcements.
        CRecordingListener listener;
        CDEQObj d = Band();
        EditSettings(d, [&](Settings& s) {
            s.type = c.oldType;
            s.frequency = c.frequency;
        });
        // Index 1 and sub-index 3 must reappear in the announced addresses, so that a listener can
        // tell which band moved.
        d.ApplyChange(Value(4, c.newType, 1, 3), false);
        EXPECT_EQ(d.GetSettings().type, c.newType) << c.name;
        EXPECT_EQ(d.GetSettings().frequency, c.newFrequency) << c.name;
        EXPECT_EQ(d.GetSettings().q, c.newQ) << c.name;

        // Q comes before frequency, and the comparison depends on that order. The type itself is
        // not announced, so the list is empty for parametric.
        std::vector<CParameterValue> expected;
        if (c.qAnnounced)
            expected.emplace_back(ObjAddr(1, kObj, 3, 1, 3), static_cast<int32_t>(c.newQ), ValueKind::Q);
        if (c.frequencyAnnounced)
            expected.emplace_back(ObjAddr(1, kObj, 2, 1, 3), static_cast<int32_t>(c.newFrequency),
                                  ValueKind::Frequency);
        EXPECT_EQ(listener.values, expected) << c.name;
    }
}

// The threshold limits move with the reference: with 2200 the valid range runs from 2200 - 5200 =
// -3000 up to 2200, both ends included. The other limits are fixed numbers.
TEST(DEQObj, ValidRanges)
{
    struct Case {
        const char* name;
        void (*change)(Settings&);
        bool valid;
    };
    const Case cases[] = {
        {"defaults", [](Settings&) {}, true},
        {"threshold at the reference", [](Settings& s) { s.dynamics.threshold = kReference; }, true},
        {"threshold above the reference", [](Settings& s) { s.dynamics.threshold = kReference + 1; }, false},
        {"threshold 52 dB below", [](Settings& s) { s.dynamics.threshold = kReference - 5200; }, true},
        {"threshold further below", [](Settings& s) { s.dynamics.threshold = kReference - 5201; }, false},
        {"max effect 6 dB", [](Settings& s) { s.maxEffect = 600; }, true},
        {"max effect 18.01 dB", [](Settings& s) { s.maxEffect = 1801; }, false},
        {"frequency 19.99 Hz", [](Settings& s) { s.frequency = 1999; }, false},
        {"Q 0.39", [](Settings& s) { s.q = 39; }, false},
        {"type 3", [](Settings& s) { s.type = 3; }, false},
        {"ratio 1", [](Settings& s) { s.dynamics.ratio = 1; }, false},
        {"ratio 16", [](Settings& s) { s.dynamics.ratio = 16; }, true},
        {"attack 99", [](Settings& s) { s.dynamics.attack = 99; }, false},
        {"attack 100 ms", [](Settings& s) { s.dynamics.attack = 100000; }, true},
        {"release 199", [](Settings& s) { s.dynamics.release = 199; }, false},
        {"release 720001", [](Settings& s) { s.dynamics.release = 720001; }, false},
    };
    for (const Case& c : cases) {
        // A new band for each case, so that a failed check can only come from the one field the
        // case changed.
        CDEQObj d = Band();
        EditSettings(d, c.change);
        EXPECT_EQ(d.IsValid(), c.valid) << c.name;
        EXPECT_EQ(d.CheckRanges(), c.valid) << c.name;
    }
}

TEST(DEQObj, FileRecordByteForByte)
{
    CDEQObj d = Band();
    EditSettings(d, [](Settings& s) {
        // Relative to 2200 this would be -3200, so the expected bytes for -1000 can only come from
        // storing the absolute value.
        s.dynamics.threshold = -1000; // absolute, not relative
        s.deviceByteA = 0x11;
        s.deviceByteB = 0x22;
    });
    const Bytes file = Hex({1, 0, 0, 0,                                  // archive
                            1, 0, 0, 0, 0xB0, 0x04, 0, 0, 0xA0, 0x86, 0x01, 0x00, 0x2C, 0x01, 0, 0, 0, 0, 0, 0,
                            0x18, 0xFC, 0xFF, 0xFF, 8, 0, 0, 0, 0xC8, 0xAF, 0, 0, 0x80, 0xFC, 0x0A, 0x00, 0, 0, 0, 0,
                            0x02, 0, 0, 0x80, 0x01, 0x11, 0x22});
    EXPECT_EQ(RecordOf(d), file);

    CXPArchive load(file.data(), file.size());
    // A different reference shows that the file threshold is not shifted on load. With 500 the
    // valid range is -4700 to 500, so -1000 also passes without being clamped.
    CDEQObj read = Band(500);
    EXPECT_TRUE(read.Serialize(load));
    EXPECT_EQ(read, d);
    EXPECT_EQ(read.GetReferenceLevel(), 500); // not in the file

    // An unknown record version makes Serialize return false and leaves the band equal to the
    // defaults.
    const Bytes version2 = Hex({1, 0, 0, 0, 2, 0, 0, 0, 0xB0, 0x04, 0, 0});
    CXPArchive load2(version2.data(), version2.size());
    CDEQObj fresh = Band();
    EXPECT_FALSE(fresh.Serialize(load2));
    EXPECT_EQ(fresh, CDEQObj());
}

// Loading repairs a threshold or Q outside its range and a ratio below 2. Any other value out of
// range here, including a ratio above 16, discards the whole band for the defaults. Serialize
// returns true either way, so a caller cannot tell from the result that settings were replaced.
TEST(DEQObj, LoadClampsAndResetsABandOutOfRange)
{
    struct Case {
        const char* name;
        void (*change)(Settings&);
        void (*expect)(Settings&); // null: the band is reset
    };
    // Threshold example: 2200 - 6000 = -3800 lies below the floor of 2200 - 5200 = -3000 and is
    // loaded as -3000.
    const Case cases[] = {
        {"threshold 60 dB below the reference", [](Settings& s) { s.dynamics.threshold = kReference - 6000; },
         [](Settings& s) { s.dynamics.threshold = kReference - 5200; }},
        {"threshold above the reference", [](Settings& s) { s.dynamics.threshold = kReference + 300; },
         [](Settings& s) { s.dynamics.threshold = kReference; }},
        {"Q too narrow", [](Settings& s) { s.q = 20; }, [](Settings& s) { s.q = 40; }},
        {"Q too wide", [](Settings& s) { s.q = 20000; }, [](Settings& s) { s.q = 12800; }},
        {"ratio 0", [](Settings& s) { s.dynamics.ratio = 0; }, [](Settings& s) { s.dynamics.ratio = 2; }},
        {"ratio 1", [](Settings& s) { s.dynamics.ratio = 1; }, [](Settings& s) { s.dynamics.ratio = 2; }},
        {"type 3", [](Settings& s) { s.type = 3; }, nullptr},
        {"ratio 17", [](Settings& s) { s.dynamics.ratio = 17; }, nullptr},
        {"attack 50", [](Settings& s) { s.dynamics.attack = 50; }, nullptr},
        {"release 800 ms", [](Settings& s) { s.dynamics.release = 800000; }, nullptr},
        {"max effect 5 dB", [](Settings& s) { s.maxEffect = 500; }, nullptr},
        {"frequency 10 Hz", [](Settings& s) { s.frequency = 1000; }, nullptr},
    };
    for (const Case& c : cases) {
        CDEQObj written = SomeBand();
        EditSettings(written, [](Settings& s) { s.type = 0; });
        EditSettings(written, c.change);
        const Bytes file = RecordOf(written);

        CDEQObj expected = SomeBand();
        // The same switch to type 0 as in the written band; without it the comparison would fail
        // on the type alone.
        EditSettings(expected, [](Settings& s) { s.type = 0; });
        if (c.expect) {
            // The change goes in first and the repaired value over it, so the expected band
            // differs from SomeBand only where loading had to step in.
            EditSettings(expected, c.change);
            EditSettings(expected, c.expect);
        } else {
            // Built without a reference level. The comparison ignores that, and the check after
            // loading shows that a reset band still has its own.
            expected = CDEQObj();
        }
        CXPArchive load(file.data(), file.size());
        CDEQObj read = Band();
        EXPECT_TRUE(read.Serialize(load)) << c.name;
        EXPECT_EQ(read, expected) << c.name;
        EXPECT_EQ(read.GetReferenceLevel(), kReference) << c.name;
    }
}

// The reference belongs to the object, not to its settings: only copy construction carries it
// over, while assignment, SetDefaultFrequency and Reset leave the target's own in place.
TEST(DEQObj, AssignmentAndResetKeepTheReferenceLevel)
{
    CDEQObj source = SomeBand();
    source.SetReferenceLevel(900);

    CDEQObj copy(source);
    EXPECT_EQ(copy, source);
    EXPECT_EQ(copy.GetReferenceLevel(), 900);

    CDEQObj target = Band();
    // The absolute threshold is copied without a shift, although the references are 900 and 2200.
    // Its relative form therefore differs between the two bands.
    target = source;
    EXPECT_EQ(target, source);
    EXPECT_EQ(target.GetReferenceLevel(), kReference);

    // Sets more than the frequency: the other settings go back to their defaults as well, so it
    // must come before any settings that are to be kept.
    target.SetDefaultFrequency(50000);
    CDEQObj expected;
    EditSettings(expected, [](Settings& s) { s.frequency = 50000; });
    EXPECT_EQ(target, expected);
    EXPECT_EQ(target.GetReferenceLevel(), kReference);

    target.Reset();
    EXPECT_EQ(target, CDEQObj());
    EXPECT_EQ(target.GetSettings().maxEffect, 1200);
    EXPECT_EQ(target.GetSettings().dynamics.ratio, 8);
    EXPECT_EQ(target.GetSettings().modeWord, 0x80000002u);
    EXPECT_EQ(target.GetSettings().bypass, 1);
    EXPECT_EQ(target.GetReferenceLevel(), kReference);
}
