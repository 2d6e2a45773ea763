/*
 * Pins down how CFilterObj validates, clamps, stores, announces and encodes one filter band, using
 * literal byte images as well as field values. FilterOf and EditSettings put a filter into a
 * chosen state, Value and Level wrap a single change, and ApplyChange or one of the loaders then
 * does the work under test. Limits depend on the filter type and also on the path: a live change
 * lets some frequencies through that a load cuts back. Numbers are in hundredths, so gain -600 is
 * -6 dB, frequency 100000 is 1 kHz and Q 70 is 0.70.
 */
#include "core/codec/FilterObj.h"
#include "core/codec/XPArchive.h"
#include "tests/core/codec/ProcObjTestHelpers.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kObj = ObjectNumber::Filter;

// SetSettings stores what it is given without clamping, which lets the tests build states that a
// change would not produce, such as type 6 with a Q of 300. Bypass and lock are left out of the
// initialiser and stay 0 until EditSettings changes them.
CFilterObj FilterOf(int32_t type, uint32_t frequency, uint32_t q = 300, int32_t gain = 0)
{
    CFilterObj f;
    f.SetSettings({.gain = gain, .frequency = frequency, .q = q, .type = type});
    return f;
}

// The Enumeration kind is used even for frequency and Q changes, so these tests also rely on
// ApplyChange going by the parameter number and not by the kind of the value.
CParameterValue Value(int32_t parameter, int32_t value, int32_t index = 0, int32_t sub = 0)
{
    return CParameterValue(ObjAddr(2, kObj, parameter, index, sub), value, ValueKind::Enumeration);
}

// Gain travels without an explicit kind, the same form in which GetValue hands back parameter 1.
CParameterValue Level(int32_t parameter, int32_t level, int32_t index = 0)
{
    return CParameterValue(ObjAddr(2, kObj, parameter, index), level);
}

} // namespace

TEST(FilterObj, TypeFamiliesAndValidTypes)
{
    struct Case {
        int32_t type;
        bool eq, highPass, lowPass, valid;
    };
    // Each family is probed at its first and last number and just outside: 0 to 10, 100 to 111 and
    // 200 to 211. Types 11 and 12 are valid although they belong to none of the three, while 13
    // and the gaps between the families are refused.
    const Case cases[] = {
        {-1, false, false, false, false}, {0, true, false, false, true},    {10, true, false, false, true},
        {11, false, false, false, true},  {12, false, false, false, true},  {13, false, false, false, false},
        {99, false, false, false, false}, {100, false, true, false, true},  {111, false, true, false, true},
        {112, false, false, false, false}, {199, false, false, false, false}, {200, false, false, true, true},
        {211, false, false, true, true},  {212, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFilterObj::IsEqType(c.type), c.eq) << c.type;
        EXPECT_EQ(CFilterObj::IsHighPassType(c.type), c.highPass) << c.type;
        EXPECT_EQ(CFilterObj::IsLowPassType(c.type), c.lowPass) << c.type;
        // At 1 kHz with the default Q of 300 the type alone decides the result for this table.
        // Type 6 would fail here for another reason, since its Q ends at 179.
        EXPECT_EQ(FilterOf(c.type, 100000).IsValid(), c.valid) << c.type;
    }
}

TEST(FilterObj, ValidRangesFollowTheType)
{
    struct Case {
        int32_t type;
        uint32_t frequency, q;
        int32_t gain;
        uint8_t bypass;
        bool valid;
    };
    // Most rows sit on a limit or one step past it. Type 0 may go down to -30 dB but type 5 only
    // to -15 dB; shelves 1 and 2 take Q 25 to 200, types 3 and 4 stop at 300, and type 6 takes 1
    // to 179. The lowest frequency is 2000 for types 0, 1 and 11, 10000 for type 2 and 1000 for
    // the crossovers.
    const Case cases[] = {
        {0, 2000, 40, -3000, 0, true},      {0, 1999, 40, 0, 0, false},      {0, 2000000, 12800, 1500, 1, true},
        {0, 2000001, 300, 0, 0, false},     {0, 100000, 39, 0, 0, false},    {0, 100000, 12801, 0, 0, false},
        {0, 100000, 300, -3001, 0, false},  {5, 100000, 300, -1501, 0, false}, {5, 100000, 300, 1501, 0, false},
        {0, 100000, 300, 0, 2, false},      {1, 1200000, 200, 0, 0, true},   {1, 1200001, 70, 0, 0, false},
        {1, 100000, 201, 0, 0, false},      {1, 100000, 24, 0, 0, false},    {2, 10000, 25, 0, 0, true},
        {2, 9999, 70, 0, 0, false},         {3, 100000, 300, 0, 0, true},    {4, 100000, 301, 0, 0, false},
        {6, 100000, 1, 0, 0, true},         {6, 100000, 179, 0, 0, true},    {6, 100000, 180, 0, 0, false},
        {6, 100000, 0, 0, 0, false},        {105, 1000, 40, 0, 0, true},     {205, 999, 40, 0, 0, false},
        {105, 100000, 39, 0, 0, false},     {11, 1999, 300, 0, 0, false},
    };
    for (const Case& c : cases) {
        CFilterObj f = FilterOf(c.type, c.frequency, c.q, c.gain);
        // FilterOf has no bypass argument, so it is set afterwards. Only 0 and 1 count as valid,
        // and the row with 2 fails on that alone.
        EditSettings(f, [&](CFilterObj::SSettings& s) { s.bypass = c.bypass; });
        EXPECT_EQ(f.IsValid(), c.valid) << c.type << " " << c.frequency << " " << c.q << " " << c.gain;
    }
}

TEST(FilterObj, ChangeMessagesByteForByte)
{
    struct Case {
        const char* name;
        CFilterObj start;
        CParameterValue value;
        Bytes payload;
    };
    // The 22 payload bytes are gain, frequency, Q, type and band as little-endian 32-bit words,
    // then bypass and lock as single bytes. Gain -2500 becomes 3C F6 FF FF and frequency 100000
    // becomes A0 86 01 00. The whole state is sent whichever parameter changed, with the band
    // taken from the address of the change because the filter does not store it.
    const Case cases[] = {
        {"gain with the band in the payload", CFilterObj(), Level(1, -2500, 4),
         Hex({0x3C, 0xF6, 0xFF, 0xFF, 0xA0, 0x86, 0x01, 0x00, 0x2C, 0x01, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0})},
        {"parametric gain clamped to -30 dB", CFilterObj(), Level(1, -3500),
         Hex({0x48, 0xF4, 0xFF, 0xFF, 0xA0, 0x86, 0x01, 0x00, 0x2C, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"a crossover at 10 Hz sends no frequency", FilterOf(105, 1000), Value(5, 1, 1),
         Hex({0, 0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01, 0, 0, 0x69, 0, 0, 0, 1, 0, 0, 0, 1, 0})},
        {"a crossover above 10 Hz sends its frequency", FilterOf(105, 1000), Value(2, 1001),
         Hex({0, 0, 0, 0, 0xE9, 0x03, 0, 0, 0x2C, 0x01, 0, 0, 0x69, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"lock takes the low byte", CFilterObj(), Value(6, 0x190),
         Hex({0, 0, 0, 0, 0xA0, 0x86, 0x01, 0x00, 0x2C, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x90})},
        {"low shelf from 15 kHz", FilterOf(0, 1500000), Value(4, 1, 7),
         Hex({0, 0, 0, 0, 0x80, 0x4F, 0x12, 0x00, 0x46, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        CFilterObj f = c.start;
        auto m = f.ApplyChange(c.value, true);
        ASSERT_TRUE(m) << c.name;
        // The header names parameter 0 for each of these changes, so the receiver learns what
        // changed from the payload and not from the header.
        EXPECT_EQ(FrameOf(*m), Concat({Header(2, kObj, 0, 22), c.payload})) << c.name;
        EXPECT_TRUE(m->ExpectsReply()) << c.name;
        EXPECT_EQ(m->GetTimeout(), 30u) << c.name;
    }
}

TEST(FilterObj, ChangesAreClampedToTheType)
{
    struct Case {
        int32_t type;
        int32_t parameter;
        int32_t number; // the level for parameter 1, else the value
        int64_t stored;
    };
    // A live change is held to narrower or wider limits than IsValid uses. Type 2 has its
    // frequency raised to 10000 but 3000000 passes uncut, and crossovers take 500 and 5000000 as
    // given. Gain and Q are clamped for crossovers too. A Q of -5 is read as a huge unsigned
    // number and so ends at the upper limit, 12800, not the lower. Bypass and lock keep the low
    // byte: 0x101 gives 1.
    const Case cases[] = {
        {0, 1, -3500, -3000},     {0, 1, 2000, 1500},        {5, 1, -2500, -1500},      {105, 1, -2000, -1500},
        {2, 2, 5000, 10000},      {2, 2, 3000000, 3000000},  {1, 2, 1500000, 1200000},  {1, 2, 1000, 2000},
        {0, 2, 1000, 2000},       {11, 2, 1500, 2000},       {105, 2, 500, 500},        {205, 2, 5000000, 5000000},
        {1, 3, 10, 25},           {2, 3, 300, 200},          {3, 3, 350, 300},          {4, 3, 10, 25},
        {6, 3, 0, 1},             {6, 3, 200, 179},          {0, 3, 30, 40},            {0, 3, 20000, 12800},
        {105, 3, 30, 40},         {0, 3, -5, 12800},         {0, 5, 0x101, 1},          {0, 6, 0x190, 0x90},
    };
    for (const Case& c : cases) {
        CFilterObj f = FilterOf(c.type, 100000);
        const CParameterValue v = c.parameter == 1 ? Level(1, c.number) : Value(c.parameter, c.number);
        // Without a message to build the result is null, yet the change has still been stored,
        // which the checks below depend on.
        EXPECT_EQ(f.ApplyChange(v, false), nullptr);
        const CFilterObj::SSettings& s = f.GetSettings();
        // Laid out so that the parameter number is the index of its field; slot 0 is filler
        // because no row changes parameter 0. The 64-bit element type holds both the signed gain
        // and the unsigned frequency and Q without loss.
        const int64_t fields[] = {0, s.gain, s.frequency, s.q, s.type, s.bypass, s.lock};
        EXPECT_EQ(fields[c.parameter], c.stored) << "type " << c.type << " parameter " << c.parameter << " " << c.number;
        EXPECT_EQ(f.GetSettings().type, c.type);
    }
}

TEST(FilterObj, TypeChangeMovesQAndFrequencyAndAnnouncesThem)
{
    struct Case {
        const char* name;
        CFilterObj start;
        int32_t newType;
        uint32_t frequency, q;
        int32_t gain;
        bool frequencyAnnounced;
    };
    // A real change of type picks a new Q: 70 for the shelves and the notch, 90 for phase, and 300
    // when leaving phase for a type outside those. Otherwise Q stays, as from 0 to 5. Frequency
    // moves only if the new shelf cannot take it. Setting the same type again skips both steps, so
    // type 1 keeps 1500000 although its limit is 1200000, but the gain is clamped even then: -2500
    // becomes -1500 for type 5.
    const Case cases[] = {
        {"parametric to low shelf at 15 kHz", FilterOf(0, 1500000), 1, 1200000, 70, 0, true},
        {"parametric to high shelf at 50 Hz", FilterOf(0, 5000), 2, 10000, 70, 0, true},
        {"low shelf to high shelf", FilterOf(1, 500000, 150), 2, 500000, 70, 0, false},
        {"to a notch", FilterOf(0, 100000, 1000), 3, 100000, 70, 0, false},
        {"to phase", FilterOf(0, 100000), 6, 100000, 90, 0, false},
        {"phase to parametric", FilterOf(6, 100000, 90), 0, 100000, 300, 0, false},
        {"phase to a crossover", FilterOf(6, 100000, 45), 105, 100000, 300, 0, false},
        {"parametric to 5 leaves Q", FilterOf(0, 100000, 450, -2500), 5, 100000, 450, -1500, false},
        {"parametric keeps its wide gain", FilterOf(5, 100000, 450, -2500), 0, 100000, 450, -2500, false},
        {"same type still clamps the gain", FilterOf(5, 100000, 450, -2500), 5, 100000, 450, -1500, false},
        {"same shelf keeps its Q", FilterOf(1, 1500000, 150), 1, 1500000, 150, 0, false},
    };
    for (const Case& c : cases) {
        // Nothing hands the listener to the filter, so it is created before the change in order to
        // be in place when the values are announced.
        CRecordingListener listener;
        CFilterObj f = c.start;
        EXPECT_EQ(f.ApplyChange(Value(4, c.newType, 3, 2), false), nullptr);
        EXPECT_EQ(f.GetSettings().type, c.newType) << c.name;
        EXPECT_EQ(f.GetSettings().frequency, c.frequency) << c.name;
        EXPECT_EQ(f.GetSettings().q, c.q) << c.name;
        EXPECT_EQ(f.GetSettings().gain, c.gain) << c.name;

        // Announced with the band and sub of the change.
        std::vector<CParameterValue> expected = {
            CParameterValue(ObjAddr(2, kObj, 1, 3, 2), c.gain),
            CParameterValue(ObjAddr(2, kObj, 3, 3, 2), static_cast<int32_t>(c.q), ValueKind::Q),
        };
        if (c.frequencyAnnounced)
            expected.emplace_back(ObjAddr(2, kObj, 2, 3, 2), static_cast<int32_t>(c.frequency), ValueKind::Frequency);
        EXPECT_EQ(listener.values, expected) << c.name;
    }
}

TEST(FilterObj, ValuesReadBackWithTheirKinds)
{
    // The Q of 45 and the gain of -700 are within the limits of type 6, but bypass is set to 2 to
    // show that reading turns a nonzero byte into 1 instead of returning it raw.
    CFilterObj f = FilterOf(6, 250000, 45, -700);
    EditSettings(f, [](CFilterObj::SSettings& s) {
        s.bypass = 2;
        s.lock = 0x81;
    });
    const CParameterAddress a1 = ObjAddr(0, kObj, 1, 2), a2 = ObjAddr(0, kObj, 2, 2), a3 = ObjAddr(0, kObj, 3, 2),
                            a4 = ObjAddr(0, kObj, 4, 2), a5 = ObjAddr(0, kObj, 5, 2);
    // The returned value carries the address it was asked with, band included, although the filter
    // itself knows nothing about its band.
    EXPECT_EQ(f.GetValue(a1), CParameterValue(a1, -700));
    EXPECT_EQ(f.GetValue(a2), CParameterValue(a2, 250000, ValueKind::Frequency));
    EXPECT_EQ(f.GetValue(a3), CParameterValue(a3, 45, ValueKind::Q));
    EXPECT_EQ(f.GetValue(a4), CParameterValue(a4, 6, ValueKind::Enumeration));
    EXPECT_EQ(f.GetValue(a5), CParameterValue(a5, 1, ValueKind::OnOff));
    // A default value is the answer for a parameter that cannot be read. The lock, parameter 6, is
    // among them: it can be written by a change but has to be read through GetSettings.
    for (int32_t p : {0, 6, 7, 99})
        EXPECT_EQ(f.GetValue(ObjAddr(0, kObj, p)), CParameterValue()) << p;
}

TEST(FilterObj, RequestChangesNothing)
{
    // A request is returned even when no message was asked for, because here the message is the
    // whole effect. The 9 passed as the value is dropped and four zero bytes are sent.
    for (bool makeMessage : {true, false}) {
        CFilterObj f = FilterOf(3, 40000, 120, 300);
        auto request = f.ApplyChange(Value(-1, 9), makeMessage);
        ASSERT_TRUE(request);
        EXPECT_EQ(FrameOf(*request), Concat({Header(2, kObj, -1, 4), Hex({0, 0, 0, 0})}));
        EXPECT_FALSE(request->ExpectsReply());
        EXPECT_EQ(f, FilterOf(3, 40000, 120, 300));
    }
}

TEST(FilterObj, LockBitsByTypeClass)
{
    // Parameters 0, 1, 2, 3, 4, 5, 6, 99.
    const int32_t parameters[] = {0, 1, 2, 3, 4, 5, 6, 99};
    struct Case {
        int32_t type;
        uint8_t lock;
        const char* access[8];
    };
    // The lock bit for parameter p from 1 to 5 is 1 shifted left by p - 1, so Q, parameter 3, is
    // locked by 0x04; 0x80 locks all five. A lock wins over the "-H-" that type 5 gives for gain
    // and type 11 for gain and Q. Crossovers give "---" for gain and Q whatever the lock says, so
    // only their frequency, type and bypass react to it. Parameters 0 and 6 follow the family
    // alone, and 99 stays "E--" throughout.
    const Case cases[] = {
        {0, 0x00, {"-HL", "E--", "E--", "E--", "E--", "E--", "-HL", "E--"}},
        {0, 0x01, {"-HL", "-HL", "E--", "E--", "E--", "E--", "-HL", "E--"}},
        {2, 0x02, {"-HL", "E--", "-HL", "E--", "E--", "E--", "-HL", "E--"}},
        {0, 0x04, {"-HL", "E--", "E--", "-HL", "E--", "E--", "-HL", "E--"}},
        {1, 0x08, {"-HL", "E--", "E--", "E--", "-HL", "E--", "-HL", "E--"}},
        {0, 0x10, {"-HL", "E--", "E--", "E--", "E--", "-HL", "-HL", "E--"}},
        {0, 0x80, {"-HL", "-HL", "-HL", "-HL", "-HL", "-HL", "-HL", "E--"}},
        {5, 0x00, {"-HL", "-H-", "E--", "E--", "E--", "E--", "-HL", "E--"}},
        {5, 0x01, {"-HL", "-HL", "E--", "E--", "E--", "E--", "-HL", "E--"}},
        {11, 0x00, {"-HL", "-H-", "E--", "-H-", "E--", "E--", "-HL", "E--"}},
        {11, 0x84, {"-HL", "-HL", "-HL", "-HL", "-HL", "-HL", "-HL", "E--"}},
        {105, 0x00, {"---", "---", "E--", "---", "E--", "E--", "---", "E--"}},
        {205, 0x08, {"---", "---", "E--", "---", "-HL", "E--", "---", "E--"}},
        {205, 0x80, {"---", "---", "-HL", "---", "-HL", "-HL", "---", "E--"}},
    };
    for (const Case& c : cases) {
        CFilterObj f = FilterOf(c.type, 100000);
        EditSettings(f, [&](CFilterObj::SSettings& s) { s.lock = c.lock; });
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(AccessCode(f, ObjAddr(0, kObj, parameters[i])), c.access[i])
                << "type " << c.type << " lock " << int(c.lock) << " parameter " << parameters[i];
    }

    struct LockCase {
        uint8_t lock;
        bool frequency, type, bypass;
    };
    // The three queries read the same bits as the access codes: 0x02, 0x08 and 0x10, each also
    // answered by 0x80. Bit 0x01 belongs to the gain and must leave all three false.
    const LockCase locks[] = {{0x00, false, false, false}, {0x01, false, false, false}, {0x02, true, false, false},
                              {0x08, false, true, false},  {0x10, false, false, true},  {0x80, true, true, true}};
    for (const LockCase& c : locks) {
        CFilterObj f;
        EditSettings(f, [&](CFilterObj::SSettings& s) { s.lock = c.lock; });
        EXPECT_EQ(f.IsFrequencyLocked(), c.frequency) << int(c.lock);
        EXPECT_EQ(f.IsTypeLocked(), c.type) << int(c.lock);
        EXPECT_EQ(f.IsBypassLocked(), c.bypass) << int(c.lock);
    }
}

TEST(FilterObj, BlockImagesLeaveSpareBytes)
{
    // 15 kHz, -6 dB, Q 0.70, type 205 (a low-pass crossover), bypassed, Q locked.
    const Bytes image = Hex({0x60, 0xE3, 0x16, 0x00, 0xA8, 0xFD, 0xFF, 0xFF, 0x46, 0, 0, 0, 0xCD, 0x01, 0x84, 0xEE});
    CFilterObj f;
    EXPECT_EQ(f.LoadFromBlock(image.data()), 16u);
    // The expected filter is built in a lambda because bypass and lock need a second step after
    // FilterOf.
    EXPECT_EQ(f, [] {
        CFilterObj e = FilterOf(205, 1500000, 70, -600);
        EditSettings(e, [](CFilterObj::SSettings& s) {
            s.bypass = 1;
            s.lock = 0x84;
        });
        return e;
    }());
    EXPECT_TRUE(CFilterObj::IsLowPassType(f.GetSettings().type));
    // Filling the buffer with 0xEE shows that SaveToBlock skips byte 15: had it written there, the
    // spare byte of the image would no longer match.
    Bytes out(16, 0xEE);
    EXPECT_EQ(f.SaveToBlock(out.data()), 16u);
    EXPECT_EQ(out, image);

    // The short image: 80 Hz, type 106, not bypassed, frequency locked; gain and Q stay.
    const Bytes shortImage = Hex({0x40, 0x1F, 0x00, 0x00, 0x6A, 0x00, 0x82, 0xEE});
    EXPECT_EQ(f.LoadFromShortBlock(shortImage.data()), 8u);
    EXPECT_EQ(f.GetSettings().frequency, 8000u);
    EXPECT_EQ(f.GetSettings().type, 106);
    EXPECT_EQ(f.GetSettings().bypass, 0);
    EXPECT_EQ(f.GetSettings().lock, 0x82);
    EXPECT_EQ(f.GetSettings().gain, -600);
    EXPECT_EQ(f.GetSettings().q, 70u);
    // Here the same filler proves the opposite of the full block: the short save does write its
    // spare byte, and sets it to 0.
    Bytes shortOut(8, 0xEE);
    EXPECT_EQ(f.SaveToShortBlock(shortOut.data()), 8u);
    EXPECT_EQ(shortOut, Hex({0x40, 0x1F, 0x00, 0x00, 0x6A, 0x00, 0x82, 0x00})) << "the spare byte is zero";
    // Gain and Q are not part of the short image, so the receiving filter must already hold -600
    // and 70 for the two to end up equal.
    CFilterObj back = FilterOf(0, 100000, 70, -600);
    back.LoadFromShortBlock(shortOut.data());
    EXPECT_EQ(back, f);
}

TEST(FilterObj, BlocksFromADeviceAreHeldToTheTypesLimits)
{
    struct Case {
        uint8_t type;
        uint32_t frequency, q;
        uint32_t loadedFrequency, loadedQ;
    };
    // A Q or frequency of 0 would divide the response curve by zero.
    const Case cases[] = {{0, 0, 0, 2000, 40},          {2, 5000, 0, 10000, 25},   {6, 100000, 0, 100000, 1},
                          {105, 0, 0, 1000, 40},        {0, 3000000, 20000, 2000000, 12800},
                          {205, 1500000, 70, 1500000, 70}};
    for (const Case& c : cases) {
        // Offsets 0, 8 and 12 are frequency, Q and type; the gain at offset 4, bypass and lock
        // stay zero.
        Bytes image(16, 0);
        PutU32LE(image.data(), c.frequency);
        PutU32LE(image.data() + 8, c.q);
        image[12] = c.type;
        CFilterObj f;
        f.LoadFromBlock(image.data());
        EXPECT_EQ(f.GetSettings().frequency, c.loadedFrequency) << int(c.type) << " " << c.frequency;
        EXPECT_EQ(f.GetSettings().q, c.loadedQ) << int(c.type) << " " << c.q;
    }

    // The short image moves the type under the Q it keeps.
    CFilterObj f = FilterOf(0, 100000, 1000);
    const Bytes shortImage = Hex({0, 0, 0, 0, 6, 0, 0, 0});
    f.LoadFromShortBlock(shortImage.data());
    EXPECT_EQ(f.GetSettings().frequency, 2000u);
    EXPECT_EQ(f.GetSettings().q, 179u);
}

TEST(FilterObj, FileRecordByteForByte)
{
    CFilterObj f = FilterOf(2, 1500000, 70, -600);
    EditSettings(f, [](CFilterObj::SSettings& s) {
        s.bypass = 1;
        s.lock = 0x90;
    });
    CXPArchive store;
    EXPECT_TRUE(f.Serialize(store));
    // The record starts with its version, 1, followed by gain, frequency, Q and type as 32-bit
    // words and then the bypass and lock bytes, 22 bytes in all with no spare. The archive puts a
    // word of its own in front, which is why two words of 1 open the file.
    const Bytes record = Hex({1, 0, 0, 0, 0xA8, 0xFD, 0xFF, 0xFF, 0x60, 0xE3, 0x16, 0x00, 0x46, 0, 0, 0, 2, 0, 0, 0,
                              0x01, 0x90});
    EXPECT_EQ(Written(store), Concat({Hex({1, 0, 0, 0}), record}));

    const Bytes file = Concat({Hex({1, 0, 0, 0}), record});
    CXPArchive load(file.data(), file.size());
    CFilterObj read;
    EXPECT_TRUE(read.Serialize(load));
    EXPECT_EQ(read, f);
}

TEST(FilterObj, LoadBringsQAndFrequencyIntoTheTypesLimits)
{
    struct Case {
        int32_t type;
        uint32_t frequency, q;
        int32_t gain;
        uint32_t loadedFrequency, loadedQ;
    };
    // The same limits as for a device block apply, including an upper frequency of 2000000 for
    // type 2 and the crossovers, which a live change does not enforce. Low shelves are cut to
    // 1200000. Values are moved to the nearest limit and the load still reports success.
    const Case cases[] = {
        {2, 5000, 300, 0, 10000, 200},         {2, 5000000, 70, 0, 2000000, 70},   {1, 1500000, 10, 0, 1200000, 25},
        {1, 1000, 70, 0, 2000, 70},            {105, 500, 20000, 0, 1000, 12800},  {205, 3000000, 40, 0, 2000000, 40},
        {0, 1000, 30, 0, 2000, 40},            {0, 3000000, 300, 0, 2000000, 300}, {6, 100000, 200, 0, 100000, 179},
        {5, 100000, 300, -5000, 100000, 300}, // the gain is not clamped on load
    };
    for (const Case& c : cases) {
        Bytes file = Hex({1, 0, 0, 0, 1, 0, 0, 0});
        // Eight bytes hold the two leading words and sixteen the four fields, which are patched in
        // at 8, 12, 16 and 20. Bypass and lock are appended afterwards, and without them the
        // record would count as cut short.
        file.resize(8 + 16);
        PutU32LE(file.data() + 8, static_cast<uint32_t>(c.gain));
        PutU32LE(file.data() + 12, c.frequency);
        PutU32LE(file.data() + 16, c.q);
        PutU32LE(file.data() + 20, static_cast<uint32_t>(c.type));
        file.insert(file.end(), {0, 0});
        CXPArchive load(file.data(), file.size());
        CFilterObj f;
        EXPECT_TRUE(f.Serialize(load));
        EXPECT_EQ(f.GetSettings().type, c.type);
        EXPECT_EQ(f.GetSettings().gain, c.gain);
        EXPECT_EQ(f.GetSettings().frequency, c.loadedFrequency) << c.type << " " << c.frequency;
        EXPECT_EQ(f.GetSettings().q, c.loadedQ) << c.type << " " << c.q;
    }
}

TEST(FilterObj, UnknownVersionOrShortRecordKeepsTheFieldsButStillClamps)
{
    // The second word is the record's version, so 2 makes the load fail before the gain that
    // follows is used.
    const Bytes version2 = Hex({1, 0, 0, 0, 2, 0, 0, 0, 0x10, 0x27, 0, 0});
    CXPArchive load2(version2.data(), version2.size());
    CFilterObj fresh;
    EXPECT_FALSE(fresh.Serialize(load2));
    EXPECT_EQ(fresh, CFilterObj());

    // A phase band holding an out-of-range Q is clamped whatever the record was.
    CXPArchive again(version2.data(), version2.size());
    CFilterObj phase = FilterOf(6, 100000, 300, -200);
    EXPECT_FALSE(phase.Serialize(again));
    EXPECT_EQ(phase, FilterOf(6, 100000, 179, -200));

    // The gain is complete here and the frequency breaks off after two bytes. Since even the gain
    // must not arrive in the filter, the fields can be stored only once the whole record has been
    // read.
    const Bytes cut = Hex({1, 0, 0, 0, 1, 0, 0, 0, 0xA8, 0xFD, 0xFF, 0xFF, 0x60, 0xE3});
    CXPArchive loadCut(cut.data(), cut.size());
    CFilterObj kept = FilterOf(3, 40000, 120, 300);
    EXPECT_FALSE(kept.Serialize(loadCut));
    EXPECT_EQ(kept, FilterOf(3, 40000, 120, 300));
}

TEST(FilterObj, ResetDefaultFrequencyAndAssignmentLeaveTheIntegerList)
{
    CFilterObj f = FilterOf(205, 8000, 70, -600);
    EditSettings(f, [](CFilterObj::SSettings& s) {
        s.bypass = 1;
        s.lock = 0x80;
    });
    f.SetIntegerList({1, 2, 3});

    // Copy construction takes the integer list along, while assignment, further down, replaces the
    // settings and leaves the target's list alone. Equality ignores the list, or the assigned
    // filter holding {9} could not equal one holding {1, 2, 3}.
    CFilterObj copy(f);
    EXPECT_EQ(copy, f);
    EXPECT_EQ(copy.GetIntegerList(), f.GetIntegerList());
    copy.SetIntegerList({4});
    EXPECT_EQ(f.GetIntegerList(), (std::vector<int32_t>{1, 2, 3})) << "the copy's list is its own";
    const CFilterObj none;
    EXPECT_TRUE(CFilterObj(none).GetIntegerList().empty());

    CFilterObj assigned;
    assigned.SetIntegerList({9});
    assigned = f;
    EXPECT_EQ(assigned, f);
    EXPECT_EQ(assigned.GetIntegerList(), std::vector<int32_t>{9});

    // Everything but the list goes back to its default and only then does the given frequency
    // apply: type 205 becomes 0, and bypass and lock are cleared.
    f.SetDefaultFrequency(25000);
    EXPECT_EQ(f, FilterOf(0, 25000));
    EXPECT_EQ(f.GetSettings().bypass, 0);
    EXPECT_EQ(f.GetSettings().lock, 0);
    EXPECT_EQ(f.GetIntegerList(), (std::vector<int32_t>{1, 2, 3}));

    f.Reset();
    EXPECT_EQ(f, CFilterObj());
    EXPECT_EQ(f.GetSettings().frequency, 100000u);
    EXPECT_EQ(f.GetSettings().q, 300u);
    EXPECT_EQ(f.GetIntegerList(), (std::vector<int32_t>{1, 2, 3}));
}
