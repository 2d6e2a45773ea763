/*
 * Exercises a box that shows one parameter: how it formats the value, takes typed text, arrow
 * keys, wheel and drags, and how it is painted. A test stores a value in the core, builds a box on
 * that address, drives the box or the panel around it, and reads the value, the undo steps or the
 * pixels back. Numbers are integers: hundredths of a decibel or hertz, and microseconds for
 * delays, so 1 kHz is 100000. One panel and core last for a whole test, so a loop that builds a
 * box per case clears the panel each time.
 */
#include "controls/TextControl.h"

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/system/Core.h"
#include "tests/controls/ControlTestPanel.h"
#include "tests/support/AddressKey.h"

namespace {

// A channel's gain box (object 0, parameter 1 its mute) and a matrix gain
// box (object 1), a filter band's width and type, and a box of any kind.
const CParameterAddress kGain(1, 2, 0, 0, 0, 0);
const CParameterAddress kMute(1, 2, 0, 1, 0, 0);
const CParameterAddress kMatrixGain(1, 2, 1, 0, 0, 0);
const CParameterAddress kMatrixMute(1, 2, 1, 1, 0, 0);
const CParameterAddress kWidth(1, 4, 3, 3, 2, 0);
// Shares object and band with kWidth, because a box on the width looks here to learn whether its
// number is a Q or, with type kPhase, a phase in degrees.
const CParameterAddress kFilterType(1, 4, 3, 4, 2, 0);
const CParameterAddress kValue(1, 4, 2, 0, 0, 0);

// How -346, which is -3.46 dB, comes out: "-3.5" with kOneDecimal, "-03" with kTwoDigits, "-3"
// with kWholeNumber. With none of them, or with the first two together, the number is left blank.
constexpr uint32_t kOneDecimal = 0x100;
constexpr uint32_t kTwoDigits = 0x200;
constexpr uint32_t kWholeNumber = 0x400;
constexpr uint32_t kUnit = 0x1000;
// Puts a k in the place of the decimal point, so 100000 reads "1k00" and not "1.00".
constexpr uint32_t kKiloPoint = 0x2000000;
// Rounds typed and dragged levels to whole decibels before they are written, so 345 becomes 300.
constexpr uint32_t kWholeDb = 0x1000000;
constexpr int32_t kPhase = 6;

enum Units : uint32_t { Milliseconds = 0, Metres = 1, Feet = 2 };

class TextControlTest : public ControlTest
{
protected:
    // Drags need this preference as well as the box's own flag, so it is switched on here and the
    // one test about it switches it off.
    TextControlTest() { Prefs().textBoxesAsFaders = 1; }

    // Flags come before the range here but after it in the constructor. The rectangle is 80 by 20
    // with its centre at (60, 30), and the box belongs to the panel until Clear.
    CTextControl& Box(const CParameterAddress& address, uint32_t flags = 0, int32_t minimum = 0,
                      int32_t maximum = 0)
    {
        return panel.Make<CTextControl>(&address, minimum, maximum, 0, flags, 20, 20, 100, 40);
    }
    // A reference to the core's own settings, so an assignment through it takes effect for the
    // next value that is formatted or read.
    CAppPreferences& Prefs() { return probe.core->GetPreferences(); }
    void Number(const CParameterAddress& address, int32_t kind, int32_t number)
    {
        Store(CParameterValue(address, number, kind));
    }
    // What a box of the address holds now, in its own field.
    int32_t Held(const CParameterAddress& address)
    {
        const CParameterValue v = Value(address);
        // Levels live in a field of their own, so reading value for a level would miss what was
        // stored.
        return v.kind == ValueKind::Level ? v.level : v.value;
    }
};

} // namespace

TEST_F(TextControlTest, FormatsEveryKindByItsFlagsAndTheUsersUnits)
{
    struct Case {
        int32_t kind;
        int32_t number; // the level for kind 1
        uint32_t flags;
        std::string expected;
        uint32_t units = Milliseconds;
        bool bandwidth = false;
        int32_t filterType = 0;
    };
    // Frequencies switch format by size: 1000 and below is "Out", 10001 drops the decimal to
    // "100", and from 100000 the number is in kilohertz. They are read as unsigned, so -1 is
    // 4294967295 and shows as 42949.7 kHz. A Q shown as bandwidth follows Q = sqrt(2^N) / (2^N -
    // 1): one octave gives 1.414, stored as 141, and two give 0.667, stored as 67. A metre of
    // delay is 2912 microseconds, which is also 3.281 feet.
    const Case cases[] = {
        {ValueKind::Frequency, 1000, kUnit, "Out"}, // 10.00 Hz and below
        {ValueKind::Frequency, 1001, 0, "10.0"},
        {ValueKind::Frequency, 1001, kUnit, "10.0Hz"},
        {ValueKind::Frequency, 10000, 0, "100.0"},
        {ValueKind::Frequency, 10001, kUnit, "100Hz"},
        {ValueKind::Frequency, 99999, 0, "1000"}, // 999.99 Hz, "%3.f"
        {ValueKind::Frequency, 100000, 0, "1.00"},
        {ValueKind::Frequency, 100000, kUnit, "1.00kHz"},
        {ValueKind::Frequency, 100000, kKiloPoint, "1k00"},
        {ValueKind::Frequency, 125000, kKiloPoint | kUnit, "1k25kHz"},
        {ValueKind::Frequency, 1250000, kKiloPoint, "12k5"},
        {ValueKind::Frequency, -1, 0, "42949.7"}, // unsigned
        {ValueKind::Level, -346, kOneDecimal, "-3.5"},
        {ValueKind::Level, -346, kTwoDigits, "-03"},
        {ValueKind::Level, -346, kWholeNumber, "-3"},
        {ValueKind::Level, -346, kOneDecimal | kUnit, "-3.5 dB"},
        {ValueKind::Level, 1200, kTwoDigits | kUnit, "12 dB"},
        {ValueKind::Level, -346, 0x300, ""},
        {ValueKind::Level, -346, kUnit, " dB"},
        {ValueKind::Q, 141, 0, "1.41"},
        {ValueKind::Q, 100, 0, "1.000"},
        {ValueKind::Q, 1250, 0, "12.5"},
        {ValueKind::Q, 3500, 0, "35"},
        {ValueKind::Q, 141, 0, "1.00", Milliseconds, true},  // one octave
        {ValueKind::Q, 67, 0, "1.99", Milliseconds, true},   // two
        {ValueKind::Q, 0, 0, "", Milliseconds, true},        // no finite bandwidth
        {ValueKind::Q, 90, 0, "90\xC2\xB0", Milliseconds, true, kPhase},
        {ValueKind::Enumeration, 3, 0, "3x"},
        {ValueKind::Ratio, 42, 0, "42"},
        {ValueKind::IPv4, static_cast<int32_t>(0xC0A80114u), 0, "192.168.1.20"},
        {ValueKind::TwoDigit, 5, 0, "05"},
        {ValueKind::TwoDigit, -5, 0, "-5"},
        {ValueKind::Delay, 0, 0, "0.00ms"},
        {ValueKind::Delay, 500, 0, "500us"},
        {ValueKind::Delay, 2500, 0, "2.500ms"},
        {ValueKind::Delay, 25000, 0, "25.00ms"},
        {ValueKind::Delay, 999800, 0, "999.8ms"},
        {ValueKind::Delay, 1000000, 0, "1.000s"},
        {ValueKind::Delay, 2912, 0, "1.000m", Metres},
        {ValueKind::Delay, 291200, 0, "99.99m", Metres},
        {ValueKind::Delay, 2912, 0, "3.281ft", Feet},
        {ValueKind::Time, 2912, 0, "2.912ms", Metres}, // times ignore the delay units
        {ValueKind::OnOff, 1, kUnit, ""},
        {ValueKind::None, 1, kUnit, ""},
    };
    for (const Case& c : cases) {
        Prefs().delayUnits = c.units;
        Prefs().qAsBandwidth = c.bandwidth;
        // Stored again for each case, because a phase type left over from an earlier row would
        // turn the next Q into degrees.
        Number(kFilterType, ValueKind::Enumeration, c.filterType);
        // A value built from address and number is a level and fills the level field; the other
        // kinds go into value with their kind beside them.
        if (c.kind == ValueKind::Level)
            Store(CParameterValue(kWidth, c.number));
        else
            Number(kWidth, c.kind, c.number);
        EXPECT_EQ(Box(kWidth, c.flags).FormatValue(), c.expected) << c.kind << " " << c.number;
        panel.Clear();
    }
    Store(CParameterValue(kWidth, "Main Rack"));
    EXPECT_EQ(Box(kWidth).FormatValue(), "Main Rack");
}

TEST_F(TextControlTest, AMutedGainBoxKeepsItsNumberWhileAMatrixGainBoxShowsMute)
{
    Store(CParameterValue(kGain, -346));
    Store(CParameterValue(kMatrixGain, -346));
    CTextControl& gain = Box(kGain, kOneDecimal | kUnit);
    CTextControl& matrix = Box(kMatrixGain, kOneDecimal | kUnit);
    // Runs unmuted first, then muted, with the same two boxes: the state is looked up when asked
    // for, so neither box has to be told of the change.
    for (int32_t mute : {0, 1}) {
        Number(kMute, ValueKind::OnOff, mute);
        Number(kMatrixMute, ValueKind::OnOff, mute);
        EXPECT_EQ(gain.IsMuted(), mute == 1);
        EXPECT_EQ(gain.FormatValue(), "-3.5 dB");
        EXPECT_EQ(matrix.FormatValue(), mute ? "Mute" : "-3.5 dB");
    }
    // A device-level address is never a gain box.
    const CParameterAddress deviceGain(1, -1, 1, 0, 0, 0);
    Store(CParameterValue(deviceGain, -346));
    // This is parameter 1 of the same object, set to 1 just like a mute, yet the box goes on
    // showing its number, since the second part of its address is -1.
    Store(CParameterValue(CParameterAddress(1, -1, 1, 1, 0, 0), 1, ValueKind::OnOff));
    EXPECT_EQ(Box(deviceGain, kOneDecimal).FormatValue(), "-3.5");
}

TEST_F(TextControlTest, AGainBoxIsRepaintedByAnyValueOfItsObjectAndOthersOnlyByTheirOwn)
{
    Store(CParameterValue(kGain, -346));
    CTextControl& gain = Box(kGain);
    // Same object as the gain box but parameter 2, so it has to answer to its own address and not
    // to the object's.
    CTextControl& phase = Box(CParameterAddress(1, 2, 0, 2, 0, 0));
    CTextControl& width = Box(kWidth);
    struct Case {
        CParameterAddress changed;
        bool gain;
        bool phase;
        bool width;
    };
    // For the gain box the first three parts of the address count: (1, 2, 0, 7, 3, 1) matches, (1,
    // 3, 0, 1, 0, 0) fails on the second part. The width box compares its band too, so band 1 is
    // not taken for its band 2.
    const Case cases[] = {
        {kMute, true, false, false},
        {CParameterAddress(1, 2, 0, 7, 3, 1), true, false, false}, // band and extra ignored
        {CParameterAddress(1, 3, 0, 1, 0, 0), false, false, false},
        {CParameterAddress(1, 2, 0, 2, 0, 0), true, true, false},
        {CParameterAddress(1, 4, 3, 3, 1, 0), false, false, false},
        {kWidth, false, false, true},
    };
    for (const Case& c : cases) {
        const CParameterValue value(c.changed, 1, ValueKind::OnOff);
        EXPECT_EQ(gain.Matches(value), c.gain) << c.changed.parameter;
        EXPECT_EQ(phase.Matches(value), c.phase) << c.changed.parameter;
        EXPECT_EQ(width.Matches(value), c.width) << c.changed.parameter;
    }
    // The mute repaints the gain box through the panel.
    std::vector<CRectangle> rects;
    panel.OnParameterChanged(CParameterValue(kMute, 1, ValueKind::OnOff), rects);
    EXPECT_EQ(rects, std::vector<CRectangle>{gain.GetRect()});
    EXPECT_TRUE(gain.OnParameterChanged(CParameterValue()).IsEmpty());
    gain.SetVisible(false);
    EXPECT_TRUE(gain.OnParameterChanged(CParameterValue(kMute, 1, ValueKind::OnOff)).IsEmpty());
}

TEST_F(TextControlTest, CommitTextReadsEachKindAndRecordsOneUndoStepWhateverItWrites)
{
    constexpr int32_t kNothing = 777; // held before; a case that writes nothing leaves it
    struct Case {
        int32_t kind;
        std::string text;
        std::optional<int32_t> written;
        int32_t minimum = 0;
        int32_t maximum = 2000000;
        uint32_t flags = 0;
        uint32_t units = Milliseconds;
        bool bandwidth = false;
        int32_t filterType = 0;
    };
    // Text is scaled to the stored unit, then held within the range: "-120" is -12000, raised to
    // -8000, and "5" hertz is 500, raised to 2000. Infinities and huge numbers end at a limit,
    // while nan and text with no number in it write nothing. In "1k25" the k marks both the
    // thousand and the decimal point, giving 1.25 kHz. Three metres are 3 x 2912 = 8736. A phase
    // is held within 1 and 179 whatever range the box was given.
    const Case cases[] = {
        {ValueKind::Level, "-120", -8000, -8000, 1200},
        {ValueKind::Level, "3.456", 345, -8000, 1200},
        {ValueKind::Level, "3.456", 300, -8000, 1200, kWholeDb},
        {ValueKind::Level, "-2.5 dB", -300, -8000, 1200, kWholeDb}, // halves toward minus infinity
        {ValueKind::Level, "inf", 1200, -8000, 1200},
        {ValueKind::Level, "-1e300", -8000, -8000, 1200},
        {ValueKind::Level, "nan", std::nullopt, -8000, 1200},
        {ValueKind::Level, "dB", std::nullopt, -8000, 1200},
        {ValueKind::Frequency, "1k25", 125000},
        {ValueKind::Frequency, "1.25k", 125000},
        {ValueKind::Frequency, "1.5kHz", 150000},
        {ValueKind::Frequency, "2k", 200000},
        {ValueKind::Frequency, "1k 5", 150000}, // pasted: the blank is the point
        {ValueKind::Frequency, "20", 2000},
        {ValueKind::Frequency, "  20Hz", 2000},
        {ValueKind::Frequency, "12.345", 1234}, // a half rounds down
        {ValueKind::Frequency, "12.346", 1235},
        {ValueKind::Frequency, "5", 2000, 2000},
        {ValueKind::Frequency, "99k", 2000000},
        {ValueKind::Frequency, "-20", 2000, 2000}, // no unsigned wrap-around to the top
        {ValueKind::Frequency, "1e30", 2000000},
        {ValueKind::Frequency, "inf", 2000000},
        {ValueKind::Frequency, "nan", std::nullopt},
        {ValueKind::Frequency, "kHz", std::nullopt},
        {ValueKind::Frequency, "abc", std::nullopt},
        {ValueKind::Q, "1.41", 141, 25, 12800},
        {ValueKind::Q, "1", 141, 25, 12800, 0, Milliseconds, true}, // one octave
        {ValueKind::Q, "2", 67, 25, 12800, 0, Milliseconds, true},
        {ValueKind::Q, "0", std::nullopt, 25, 12800, 0, Milliseconds, true},
        {ValueKind::Q, "-1", std::nullopt, 25, 12800, 0, Milliseconds, true},
        {ValueKind::Q, "1e-30", std::nullopt, 25, 12800, 0, Milliseconds, true},
        {ValueKind::Q, "500", std::nullopt, 25, 12800, 0, Milliseconds, true}, // 2^500 is no float
        {ValueKind::Q, "0", std::nullopt, 25, 12800},
        {ValueKind::Q, "0.1", 25, 25, 12800},
        {ValueKind::Q, "0", 1, 25, 12800, 0, Milliseconds, false, kPhase},
        {ValueKind::Q, "200", 179, 25, 12800, 0, Milliseconds, false, kPhase},
        {ValueKind::Q, "-5", 1, 25, 12800, 0, Milliseconds, false, kPhase},
        {ValueKind::Q, "90", 90, 25, 12800, 0, Milliseconds, true, kPhase}, // degrees, whatever the display
        {ValueKind::Delay, "3", 3000},
        {ValueKind::Delay, "3m", 8736},
        {ValueKind::Delay, "3ft", 2663},
        {ValueKind::Delay, "3FT", 2663},
        {ValueKind::Delay, "3'", 3000}, // two characters: the default unit
        {ValueKind::Delay, "3.0'", 2663},
        {ValueKind::Delay, "250us", 250},
        {ValueKind::Delay, "1.5ms", 1500},
        {ValueKind::Delay, "-2ms", 2000},
        {ValueKind::Delay, "3000mm", 8736},
        {ValueKind::Delay, "300cm", 8736},
        {ValueKind::Delay, "3.0m", 8736},
        {ValueKind::Delay, "3", 8736, 0, 2000000, 0, Metres},
        {ValueKind::Delay, "3", 2663, 0, 2000000, 0, Feet},
        {ValueKind::Delay, "3ms", 3000, 0, 2000000, 0, Metres},
        {ValueKind::Delay, "3", 3, 0, 2000000, 0, 7}, // an unknown unit takes the number as it is
        {ValueKind::Delay, "5000", 2000000},
        {ValueKind::Delay, "1e30", 2000000},
        {ValueKind::Delay, "ms", std::nullopt},
        {ValueKind::Time, "3", 3000},
        {ValueKind::Time, "3us", 3},
        {ValueKind::Time, "3m", 3000},
        {ValueKind::Time, "-2.5ms", 2500},
        {ValueKind::Enumeration, "4.9", 4, 1, 8},
        {ValueKind::Enumeration, "-3", 1, 1, 8},
        {ValueKind::Enumeration, "9e99", 8, 1, 8},
        {ValueKind::Ratio, "12", 12, 1, 40},
        {ValueKind::TwoDigit, "7", 7, 0, 59},
        {ValueKind::TwoDigit, "x", std::nullopt, 0, 59},
        {ValueKind::IPv4, "192.168.1.20", static_cast<int32_t>(0xC0A80114u)},
        {ValueKind::IPv4, "192.168.1", std::nullopt},
        {ValueKind::IPv4, "192.168.1.256", std::nullopt},
        {ValueKind::IPv4, "192.168.1.20.4", std::nullopt},
        {ValueKind::OnOff, "1", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.kind) + " \"" + c.text + "\"";
        Prefs().delayUnits = c.units;
        Prefs().qAsBandwidth = c.bandwidth;
        Number(kFilterType, ValueKind::Enumeration, c.filterType);
        // Puts the marker into the field that Held reads for this kind; in the other field it
        // could not show whether the commit had written.
        if (c.kind == ValueKind::Level)
            Store(CParameterValue(kWidth, kNothing));
        else
            Number(kWidth, c.kind, kNothing);
        CTextControl& box = Box(kWidth, c.flags, c.minimum, c.maximum);
        // Counted anew for each case, because the steps of earlier cases stay in the core.
        const size_t steps = UndoSteps();
        box.CommitText(c.text);
        EXPECT_EQ(UndoSteps(), steps + 1) << what;
        EXPECT_EQ(Held(kWidth), c.written.value_or(kNothing)) << what;
        EXPECT_EQ(Value(kWidth).kind, c.kind) << what;
        panel.Clear();
    }
}

TEST_F(TextControlTest, CommitTextWritesATextAndItsUndoStepRestoresTheOldValue)
{
    Store(CParameterValue(kValue, "Old"));
    Box(kValue).CommitText("New name");
    EXPECT_EQ(Value(kValue).text, "New name");
    probe.core->Undo();
    EXPECT_EQ(Value(kValue).text, "Old");
}

TEST_F(TextControlTest, StepsFollowTheFrequencyAndQTablesAndTheDelayAndLevelSteps)
{
    struct Case {
        int32_t kind;
        int32_t from;
        bool up;
        std::optional<int32_t> to; // none: nothing written
        bool shift = false;
        int32_t filterType = 0;
    };
    // Frequency and Q walk through tables, whose ends give no write. Going up from between two
    // entries takes the second one above: 1924841 lies past the last entry but one, so nothing is
    // left, while 1900000 still reaches 1969831. A delay step follows its decade: 1000 goes up by
    // 100 but down by 10, and shift makes the step ten times smaller. A delay of 1995000 would
    // reach 2095000 and is held at 2000000.
    const Case cases[] = {
        {ValueKind::Frequency, 100000, true, 102337}, // 1 kHz is in the table
        {ValueKind::Frequency, 101000, true, 104729}, // between two entries it skips the upper one
        {ValueKind::Frequency, 101000, false, 100000},
        {ValueKind::Frequency, 100000, false, 97716},
        {ValueKind::Frequency, 2015, true, 2062},
        {ValueKind::Frequency, 1000, true, 2062},
        {ValueKind::Frequency, 2015, false, std::nullopt},
        {ValueKind::Frequency, 1969831, true, std::nullopt}, // the table ends
        {ValueKind::Frequency, 1924840, true, 1969831},
        {ValueKind::Frequency, 1924841, true, std::nullopt},
        {ValueKind::Frequency, 1900000, true, 1969831},
        {ValueKind::Frequency, 2000000, true, std::nullopt},
        {ValueKind::Frequency, 2000000, false, 1969831},
        {ValueKind::Frequency, -1, false, 1969831},
        {ValueKind::Q, 25, false, std::nullopt},
        {ValueKind::Q, 20, true, 26},
        {ValueKind::Q, 25, true, 26},
        {ValueKind::Q, 140, true, 150},
        {ValueKind::Q, 141, true, 160}, // skips the entry above, as frequencies do
        {ValueKind::Q, 141, false, 140},
        {ValueKind::Q, 12100, true, 12800},
        {ValueKind::Q, 12800, true, std::nullopt},
        {ValueKind::Q, 13000, false, 12800},
        {ValueKind::Q, 0, false, std::nullopt, false, kPhase},
        {ValueKind::Q, 0, true, 1, false, kPhase},
        {ValueKind::Q, 179, true, 180, false, kPhase},
        {ValueKind::Q, 90, false, 89, false, kPhase},
        {ValueKind::Delay, 1000, false, 990},
        {ValueKind::Delay, 1000, false, 999, true},
        {ValueKind::Delay, 1000, true, 1100},
        {ValueKind::Delay, 1000, true, 1010, true},
        {ValueKind::Delay, 99, true, 100},
        {ValueKind::Delay, 100, false, 99},
        {ValueKind::Delay, 0, false, std::nullopt}, // raised to 0 again
        {ValueKind::Delay, 1995000, true, 2000000},
        {ValueKind::Delay, 1000001, false, 900001},
        {ValueKind::Time, 1000, true, std::nullopt},
        {ValueKind::Ratio, 4, true, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.kind) + " " + std::to_string(c.from) + (c.up ? " up" : " down");
        Number(kFilterType, ValueKind::Enumeration, c.filterType);
        Number(kWidth, c.kind, c.from);
        CTextControl& box = Box(kWidth, 0, 0, 2000000);
        // Comparing the number of calls to the device separates a step that wrote nothing from one
        // that wrote the old value again.
        const size_t calls = device.setCalls.size();
        const CRectangle repaint = box.OnKey(c.up ? VK_UP : VK_DOWN, c.shift ? MK_SHIFT : 0u);
        EXPECT_TRUE(repaint.IsEmpty()) << what;
        EXPECT_EQ(Held(kWidth), c.to.value_or(c.from)) << what;
        EXPECT_EQ(device.setCalls.size(), calls + (c.to ? 1u : 0u)) << what;
        panel.Clear();
    }
    // Unlike a commit or a drag, stepping leaves nothing to undo, over all the cases above.
    EXPECT_EQ(UndoSteps(), 0u);
}

TEST_F(TextControlTest, LevelsStepByATenthOfADecibelWithinTheRange)
{
    struct Case {
        int32_t from;
        bool up;
        int32_t to;
    };
    // A step is 10 hundredths and the result is held within -8000 to 1200: 1195 + 10 gives 1200
    // and not 1205. A value already above the range drops to the limit with the first step, 1500
    // to 1200.
    const Case cases[] = {{-346, true, -336}, {-346, false, -356}, {1195, true, 1200},
                          {-7995, false, -8000}, {1500, false, 1200}};
    for (const Case& c : cases) {
        Store(CParameterValue(kValue, c.from));
        Box(kValue, 0, -8000, 1200).StepValue(c.up, false);
        EXPECT_EQ(Value(kValue).level, c.to) << c.from;
        panel.Clear();
    }
}

TEST_F(TextControlTest, TheArrowKeysOfTheFocusedBoxReachItThroughThePanel)
{
    Store(CParameterValue(kValue, 0));
    CTextControl& box = panel.Make<CTextControl>(&kValue, -8000, 1200, 0, 0u, 20, 20, 100, 40);
    panel.SetFocusedControl(&box);
    std::vector<CRectangle> rects;
    panel.OnKeyDown(VK_UP, 0, rects);
    panel.OnKeyDown(VK_UP, 0, rects);
    panel.OnKeyDown(VK_DOWN, 0, rects);
    // Two steps up and one down leave 10; the left arrow is sent last and must not count.
    panel.OnKeyDown(VK_LEFT, 0, rects);
    EXPECT_EQ(Value(kValue).level, 10);
}

namespace {

constexpr uint32_t kDrag = 0x1;
constexpr uint32_t kNoTyping = 0x4;
const CPointValue kPress(50, 30);

} // namespace

TEST_F(TextControlTest, ADragSpansTheRangeIn100PixelsLinearlyOrLogarithmicallyByKind)
{
    struct Case {
        const char* what;
        int32_t kind;
        int32_t from;
        int32_t minimum;
        int32_t maximum;
        int up; // px above the press point
        int32_t to;
        uint32_t flags = 0;
        int32_t filterType = 0;
    };
    // A hundred pixels cover the range. Linear kinds add a share of it: 33 pixels add 0.33 x 9200
    // = 3036 to -8000, which gives -4964, or -5000 in whole decibels. Logarithmic kinds multiply:
    // halfway from 2000 to 2000000 is 2000 x sqrt(1000) = 63245, and a quarter of the way from 100
    // to 1000000 is 100 x 10 = 1000. A minimum of 0 has no logarithm, so the curve starts at 1 and
    // halfway to 1000 is 31.
    const Case cases[] = {
        {"level to the top", ValueKind::Level, -8000, -8000, 1200, 100, 1200},
        {"level beyond the top", ValueKind::Level, -8000, -8000, 1200, 180, 1200},
        {"level to the bottom", ValueKind::Level, 1200, -8000, 1200, -100, -8000},
        {"level halfway", ValueKind::Level, -8000, -8000, 1200, 50, -3400},
        {"level a third", ValueKind::Level, -8000, -8000, 1200, 33, -4964},
        {"whole dB", ValueKind::Level, -8000, -8000, 1200, 33, -5000, kWholeDb},
        {"from the middle", ValueKind::Level, -3400, -8000, 1200, 25, -1100},
        {"frequency to the top", ValueKind::Frequency, 2000, 2000, 2000000, 100, 2000000},
        {"frequency halfway", ValueKind::Frequency, 2000, 2000, 2000000, 50, 63245},
        {"frequency from 1 kHz", ValueKind::Frequency, 100000, 2000, 2000000, -10, 49541},
        {"Q halfway", ValueKind::Q, 25, 25, 12800, 50, 565},
        {"phase", ValueKind::Q, 0, 0, 179, 50, 89, 0, kPhase},
        {"time", ValueKind::Time, 100, 100, 1000000, 25, 1000},
        {"delay", ValueKind::Delay, 0, 0, 1000000, 25, 250000},
        {"enumeration", ValueKind::Enumeration, 1, 1, 8, 50, 4}, // 3.5 steps: halves go down
        {"enumeration up", ValueKind::Enumeration, 1, 1, 8, 51, 5},
        {"ratio", ValueKind::Ratio, 1, 1, 40, 50, 20},
        {"no range writes the minimum", ValueKind::Level, 0, -600, -600, 30, -600},
        {"no range of frequencies", ValueKind::Frequency, 100000, 5000, 5000, 30, 5000},
        {"log from 0 maps from 1", ValueKind::Frequency, 0, 0, 1000, 50, 31},
        {"log from below 0", ValueKind::Time, 0, -50, 100, 100, 100},
        {"two-digit numbers are not dragged", ValueKind::TwoDigit, 5, 0, 59, 50, 5},
    };
    for (const Case& c : cases) {
        Number(kFilterType, ValueKind::Enumeration, c.filterType);
        if (c.kind == ValueKind::Level)
            Store(CParameterValue(kWidth, c.from));
        else
            Number(kWidth, c.kind, c.from);
        Box(kWidth, kDrag | c.flags, c.minimum, c.maximum);
        Mouse(MouseLeftDown, kPress);
        // Passes a point halfway, so a drag that added up rounded moves instead of measuring from
        // the press could miss the expected value.
        Mouse(MouseMove, {kPress.x, kPress.y - c.up / 2}); // on the way
        // The 3 pixels sideways are not part of the expected values: just the vertical distance
        // counts.
        Mouse(MouseMove, {kPress.x + 3, kPress.y - c.up});
        Mouse(MouseLeftUp, {kPress.x + 3, kPress.y - c.up});
        EXPECT_EQ(Held(kWidth), c.to) << c.what;
        EXPECT_EQ(Value(kWidth).kind, c.kind) << c.what;
        panel.Clear();
    }
}

TEST_F(TextControlTest, ADragStartsOffThePressPointAndRecordsOneUndoStepPerPress)
{
    Store(CParameterValue(kValue, 0));
    CTextControl& box = Box(kValue, kDrag, -8000, 1200);
    // A press and release in place change nothing.
    Mouse(MouseLeftDown, kPress);
    EXPECT_TRUE(box.IsPressed());
    EXPECT_EQ(panel.GetCapturedControl(), &box);
    Mouse(MouseMove, kPress);
    Mouse(MouseLeftUp, kPress);
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_TRUE(device.setCalls.empty());

    // The capture follows the mouse off the box; the undo step holds the
    // value from before the press.
    Mouse(MouseLeftDown, kPress);
    // The points run off the top of the box and then to 170 pixels below the press, more than the
    // range takes, so the value ends at -8000. Four moves still make one undo step.
    for (int y : {29, 10, -40, 200})
        Mouse(MouseMove, {kPress.x, y});
    Mouse(MouseLeftUp, {kPress.x, 200});
    EXPECT_EQ(Value(kValue).level, -8000);
    EXPECT_EQ(UndoSteps(), 1u);
    Mouse(MouseLeftDown, kPress);
    // The second press starts from -8000, and 10 pixels up are a tenth of the range, 920. The undo
    // steps come back in reverse: first to -8000, then to 0.
    Mouse(MouseMove, {kPress.x, kPress.y - 10});
    Mouse(MouseLeftUp, {kPress.x, kPress.y - 10});
    EXPECT_EQ(UndoSteps(), 2u);
    probe.core->Undo();
    EXPECT_EQ(Value(kValue).level, -8000);
    probe.core->Undo();
    EXPECT_EQ(Value(kValue).level, 0);
}

TEST_F(TextControlTest, DragsNeedTheFlagAndThePreferenceAndRefuseMutedOrDisabledBoxes)
{
    const CParameterAddress disabled(1, 3, 0, 0, 0, 0);
    device.disabled.insert(KeyOf(disabled));
    struct Case {
        const char* what;
        CParameterAddress address;
        uint32_t flags;
        bool preference;
        int32_t mute;
        bool pressed;
    };
    // A box without the flag or the preference still takes the press and the capture and just does
    // not drag. A muted or disabled one refuses the press, so the panel has no capture at all.
    const Case cases[] = {
        {"without the flag", kGain, 0, true, 0, true},
        {"without the preference", kGain, kDrag, false, 0, true},
        {"muted", kGain, kDrag, true, 1, false},
        {"disabled", disabled, kDrag, true, 0, false},
    };
    for (const Case& c : cases) {
        Prefs().textBoxesAsFaders = c.preference;
        Number(kMute, ValueKind::OnOff, c.mute);
        Store(CParameterValue(c.address, -1000));
        CTextControl& box = Box(c.address, c.flags, -8000, 1200);
        Mouse(MouseLeftDown, kPress);
        EXPECT_EQ(box.IsPressed(), c.pressed) << c.what;
        EXPECT_EQ(panel.GetCapturedControl(), c.pressed ? &box : nullptr) << c.what;
        Mouse(MouseMove, {kPress.x, kPress.y - 40});
        Mouse(MouseLeftUp, {kPress.x, kPress.y - 40});
        EXPECT_EQ(Value(c.address).level, -1000) << c.what;
        EXPECT_EQ(panel.GetCapturedControl(), nullptr) << c.what;
        panel.Clear();
    }
    EXPECT_EQ(UndoSteps(), 0u);
}

TEST_F(TextControlTest, ABoxMutedDuringAPressStillTakesTheReleaseButDragsNoFurther)
{
    Number(kMute, ValueKind::OnOff, 0);
    Store(CParameterValue(kGain, -1000));
    CTextControl& box = Box(kGain, kDrag, -8000, 1200);
    Mouse(MouseLeftDown, kPress);
    Mouse(MouseMove, {kPress.x, kPress.y - 10});
    // Ten pixels of the 9200 range add 920, so this is about -80; the check further down needs
    // whatever was reached here, to see that it stays put.
    const int32_t dragged = Value(kGain).level;
    EXPECT_NE(dragged, -1000);
    // Set while the capture is held. The move after it writes nothing, yet the release must still
    // be taken, or the box would stay pressed and the panel captured.
    Number(kMute, ValueKind::OnOff, 1);
    Mouse(MouseMove, {kPress.x, kPress.y - 40});
    EXPECT_EQ(Value(kGain).level, dragged);
    Mouse(MouseLeftUp, {kPress.x, kPress.y - 40});
    EXPECT_FALSE(box.IsPressed());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
}

TEST_F(TextControlTest, TheWheelStepsTheValueOnlyWhileTheBoxHasTheFocus)
{
    Store(CParameterValue(kValue, 0));
    CTextControl& box = panel.MakeIn<CTextControl>(CBaseControlPanel::kAllList | CBaseControlPanel::kTabList,
                                                   &kValue, -8000, 1200, 0, 0u, 20, 20, 100, 40);
    Mouse(MouseWheel, kPress, 1);
    EXPECT_EQ(Value(kValue).level, 0);
    panel.SetFocusedControl(&box);
    Mouse(MouseWheel, kPress, 1);
    Mouse(MouseWheel, kPress, 2);
    Mouse(MouseWheel, kPress, -1);
    Mouse(MouseWheel, kPress, 0);
    // The four wheel events add up to a single step of 10, and none of them is undoable.
    EXPECT_EQ(Value(kValue).level, 10);
    EXPECT_EQ(UndoSteps(), 0u);
}

namespace {

const CRectangle kBoxRect(20, 20, 100, 40);
const CColour kRed(255, 255, 0, 0);
const CColour kYellow(255, 255, 255, 0);
const CColour kWhite(255, 255, 255, 255);

} // namespace

TEST_F(TextControlTest, TheValueIsDrawnInTheInkOfItsStateAlignedByTheFlags)
{
    const CParameterAddress disabled(1, 3, 0, 2, 0, 0);
    device.disabled.insert(KeyOf(disabled));
    struct Case {
        const char* what;
        CParameterAddress address;
        int32_t mute;
        int32_t level;
        uint32_t flags;
        CColour ink;
        std::string text;
        unsigned alignment;
    };
    const CColour own(255, 200, 100, 50);
    // Red marks a mute and takes the place of the box's own colour; yellow marks a level under the
    // minimum, here -90 against -80 dB. The disabled ink is half of each channel, 200, 100, 50
    // becoming 100, 50, 25, with alpha kept at 255.
    const Case cases[] = {
        {"enabled", kGain, 0, -346, kOneDecimal, own, "-3.5", kTextAlignCentre},
        {"muted", kGain, 1, -346, kOneDecimal, kRed, "-3.5", kTextAlignCentre},
        {"muted matrix", kMatrixGain, 1, -346, kOneDecimal, kRed, "Mute", kTextAlignCentre},
        {"under the range", kGain, 0, -9000, kOneDecimal, kYellow, "-90.0", kTextAlignCentre},
        // Each channel halved from itself, green from green.
        {"disabled", disabled, 0, -346, kOneDecimal, CColour(255, 100, 50, 25), "-3.5", kTextAlignCentre},
        {"left", kGain, 0, -346, kOneDecimal | 0x40000 | 0x100000, own, "-3.5", kTextAlignLeft},
        {"right bottom", kGain, 0, -346, kOneDecimal | 0x100000 | 0x800000, own, "-3.5",
         kTextAlignRight | kTextAlignBottom},
        {"top", kGain, 0, -346, kOneDecimal | 0x200000 | 0x800000, own, "-3.5", kTextAlignTop},
    };
    for (const Case& c : cases) {
        Number(kMute, ValueKind::OnOff, c.mute);
        Number(kMatrixMute, ValueKind::OnOff, c.mute);
        Store(CParameterValue(c.address, c.level));
        CTextControl& box = Box(c.address, c.flags, -8000, 1200);
        box.SetTextColour(own);
        Render();
        // Compares the panel with the same text drawn by DrawTextInRect; a count of 0 means that
        // place, size, text and ink agree to the pixel.
        EXPECT_EQ(DifferingPixels(CRectangle(0, 0, 200, 200),
                                  [&](CSurface&, CGraphics& g) {
                                      DrawTextInRect(g, kBoxRect, "Oxygen", 10, c.text, c.alignment, c.ink);
                                  }),
                  0)
            << c.what;
        // Guards against a pass by two blank pictures: there must be something other than the
        // background.
        EXPECT_FALSE(FindInk(*panel.GetSurface(), kBackground).IsEmpty()) << c.what;
        panel.Clear();
    }
}

TEST_F(TextControlTest, TheFontSizeIsDrawnInWholePoints)
{
    Store(CParameterValue(kValue, 1200));
    CTextControl& box = Box(kValue, kOneDecimal | kUnit);
    // The size is kept as 14.75 but drawn at 14: cut off, not rounded, since rounding would give
    // 15.
    box.SetFontSize(14.75f);
    EXPECT_EQ(box.GetFont().GetSize(), 14.75f);
    Render();
    EXPECT_EQ(DifferingPixels(CRectangle(0, 0, 200, 200),
                              [&](CSurface&, CGraphics& g) {
                                  DrawTextInRect(g, kBoxRect, "Oxygen", 14, "12.0 dB", kTextAlignCentre, kWhite);
                              }),
              0);
}

TEST_F(TextControlTest, FrameBackgroundAndFocusOutlineAreDrawnInTheirColours)
{
    Number(kValue, ValueKind::None, 0); // no text over them
    const CColour accent(static_cast<uint32_t>(panel.GetAccentColour()));
    const CColour fill(255, 10, 80, 30);
    struct Case {
        const char* what;
        uint32_t flags;
        bool focused;
        std::function<void(CGraphics&)> expected;
    };
    // The fill goes in before the frame, or it would cover part of the 2 pixel line. The focus
    // outline is two lines of 1 pixel, the second one pixel further in and with a corner radius
    // smaller by one.
    const Case cases[] = {
        {"nothing", 0, false, [](CGraphics&) {}},
        {"background", 0x20000, false, [&](CGraphics& g) { FillRoundRect(g, kBoxRect, 4, fill); }},
        {"frame", 0x10000, false, [&](CGraphics& g) { DrawRoundRect(g, kBoxRect, 4, 2, accent); }},
        {"both", 0x30000, false,
         [&](CGraphics& g) {
             FillRoundRect(g, kBoxRect, 4, fill);
             DrawRoundRect(g, kBoxRect, 4, 2, accent);
         }},
        {"focused", 0, true,
         [&](CGraphics& g) {
             DrawRoundRect(g, kBoxRect, 4, 1, accent);
             DrawRoundRect(g, CRectangle(21, 21, 99, 39), 3, 1, accent);
         }},
    };
    for (const Case& c : cases) {
        CTextControl& box = panel.MakeIn<CTextControl>(CBaseControlPanel::kAllList | CBaseControlPanel::kTabList,
                                                       &kValue, 0, 0, 0, c.flags, 20, 20, 100, 40);
        box.SetBackgroundColour(fill);
        EXPECT_EQ(box.GetFrameColour(), accent);
        panel.SetFocusedControl(c.focused ? &box : nullptr);
        Render();
        EXPECT_EQ(DifferingPixels(CRectangle(0, 0, 200, 200), [&](CSurface&, CGraphics& g) { c.expected(g); }), 0)
            << c.what;
        // Lets go of the focus before Clear destroys the box.
        panel.SetFocusedControl(nullptr);
        panel.Clear();
    }
}

TEST_F(TextControlTest, ABackgroundImageReplacesFillAndFrame)
{
    const std::string path = TempFilePath("text-background.png");
    ASSERT_TRUE(WriteSolidPng(path, 8, 8, 0xFF30A0F0u));
    const CImageResource image(path);
    Number(kValue, ValueKind::None, 0);
    // Both the fill and the frame flag are set, to show that the image displaces them. The 8 by 8
    // picture is stretched over the 80 by 20 box.
    CTextControl& box = Box(kValue, 0x30000);
    box.SetBackgroundImage(&image);
    Render();
    EXPECT_EQ(DifferingPixels(CRectangle(0, 0, 200, 200),
                              [&](CSurface&, CGraphics& g) { g.DrawImage(*image.GetBitmap(), ToRectF(kBoxRect)); }),
              0);
}

TEST_F(TextControlTest, AHiddenParameterShowsNoTextAndALockedOneThePadlockCentred)
{
    Store(CParameterValue(kValue, 1200));
    CTextControl& box = Box(kValue, kOneDecimal);
    ASSERT_NE(CTextControl::GetPadlockImage(), nullptr);
    const CImageResource& padlock = *CTextControl::GetPadlockImage();
    ASSERT_NE(padlock.GetBitmap(), nullptr);
    // The expected rectangles below are worked out from 12 by 16, so a padlock of another size
    // stops the test here.
    ASSERT_EQ(padlock.GetWidth(), 12);
    ASSERT_EQ(padlock.GetHeight(), 16);
    struct Case {
        bool hidden;
        bool locked;
        int dpi;
    };
    // Hiding takes the text away and locking adds the padlock, independently of each other: a
    // locked box that is not hidden shows the padlock over its text.
    for (const Case& c : {Case{true, false, 96}, Case{true, true, 96}, Case{false, true, 96}, Case{true, true, 192}}) {
        SetScreenDpi(c.dpi);
        device.hidden.clear();
        device.locked.clear();
        if (c.hidden)
            device.hidden.insert(KeyOf(kValue));
        if (c.locked)
            device.locked.insert(KeyOf(kValue));
        Render();
        const int w = 12 * c.dpi / 96;
        const int h = 16 * c.dpi / 96;
        // Centred on the box at (60, 30). At 96 dpi this is 54, 22, 66, 38; at 192 dpi the 24 by
        // 32 padlock runs from 14 to 46 and sticks out above and below the box.
        const CRectangle lock(60 - w / 2, 30 - h / 2, 60 + w / 2, 30 + h / 2);
        EXPECT_EQ(DifferingPixels(CRectangle(0, 0, 200, 200),
                                  [&](CSurface&, CGraphics& g) {
                                      if (!c.hidden)
                                          DrawTextInRect(g, kBoxRect, "Oxygen", 10, "12.0", kTextAlignCentre, kWhite);
                                      if (c.locked)
                                          g.DrawImage(*padlock.GetBitmap(), ToRectF(lock));
                                  }),
                  0)
            << c.hidden << c.locked << c.dpi;
        if (c.hidden && !c.locked) {
            EXPECT_TRUE(FindInk(*panel.GetSurface(), kBackground).IsEmpty());
        }
    }
    (void)box;
}

TEST_F(TextControlTest, ThePadlockIsSharedAndGoesWithTheLastTextControl)
{
    // Holds at the start because text controls of earlier tests are gone by then; a box that
    // outlived its test would break this line.
    EXPECT_EQ(CTextControl::GetPadlockImage(), nullptr);
    CTextControl& first = Box(kValue);
    const CImageResource* shared = CTextControl::GetPadlockImage();
    ASSERT_NE(shared, nullptr);
    Box(kGain);
    // The second box makes no new image; the pointer is the one from before.
    EXPECT_EQ(CTextControl::GetPadlockImage(), shared);
    (void)first;
    // Destroys both boxes, and the image with the last of them, so the pointer in shared is dead
    // from here on.
    panel.Clear();
    EXPECT_EQ(CTextControl::GetPadlockImage(), nullptr);
}
