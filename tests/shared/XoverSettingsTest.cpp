/*
 * Checks how crossover settings turn into text and back. Tables pair stored integers with the text
 * shown and typed text with the integer read, and one helper runs them all, first plainly and then
 * with a decimal comma set for the C++ streams and, where possible, the C library. Further tests
 * cover the default record and its trip through the page's fields, which is exact but for the
 * first point. The locales are process-wide, so the comma test puts both back at its end.
 */
#include "devices/shared/XoverSettings.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ByteHelpers.h"

namespace {

struct SFormatCase {
    std::string (*format)(int32_t);
    int32_t value;
    const char* text;
};

// Delays are microseconds shown as milliseconds, gains hundredths of a decibel, frequencies
// hundredths of a hertz. Decimals fall away as values grow: 1500 gives 1.500 but 150000 gives
// 150.0, and a frequency loses its decimal just above 10000.
const SFormatCase kFormats[] = {
    {CXoverSettings::FormatDelay, 0, "0.00"},        {CXoverSettings::FormatDelay, 1500, "1.500"},
    {CXoverSettings::FormatDelay, 25000, "25.00"},   {CXoverSettings::FormatDelay, 150000, "150.0"},
    {CXoverSettings::FormatDelay, 9990, "9.99"},    {CXoverSettings::FormatDelay, 1300000, "1300.0"},
    {CXoverSettings::FormatGain, 0, "0.0"},          {CXoverSettings::FormatGain, -650, "-6.5"},
    {CXoverSettings::FormatGain, 1500, "15.0"},      {CXoverSettings::FormatFrequency, 1000, "Out"},
    {CXoverSettings::FormatFrequency, 0, "Out"},     {CXoverSettings::FormatFrequency, 5000, "50.0"},
    {CXoverSettings::FormatFrequency, 10000, "100.0"}, {CXoverSettings::FormatFrequency, 10001, "100"},
    {CXoverSettings::FormatFrequency, 2000000, "20000"},
};

// One text is read as all four fields, which shows their different limits: "2000" stops at
// 1300000, 1500, 2200 and 1400. A delay drops the sign, so "-6" reads 6000. Fractions are cut, not
// rounded: "-0.019" is -1.9 hundredths and reads -1.
struct SReadCase {
    const char* text;
    int32_t delay;
    int32_t gain;
    int32_t limiter;
    int32_t amplifierLimiter;
};

// Delays in microseconds, levels in hundredths of a decibel, each clamped.
const SReadCase kReads[] = {
    {"12.5", 12500, 1250, 1250, 1250}, {"2000", 1300000, 1500, 2200, 1400}, {"-6", 6000, -600, -600, -600},
    {"20", 20000, 1500, 2000, 1400},   {"-40", 40000, -3000, -3000, -3000}, {"25", 25000, 1500, 2200, 1400},
    {"", 0, 0, 0, 0},                  {"abc", 0, 0, 0, 0},                 {"-0.019", 19, -1, -1, -1},
};

struct SFrequencyCase {
    const char* text;
    int32_t point;
};

// A k multiplies by 1000 and can stand for the decimal point, so "1k5" is 1500 Hz, stored as
// 150000. Results are held to 2000 to 2000000, and text without a number gives the lower end.
const SFrequencyCase kFrequencies[] = {
    {"15", 2000},     {"25k", 2000000}, {"1k5", 150000}, {"2k", 200000}, {"2.5k", 250000}, {"1K5", 150000},
    {"1k 5", 150000}, {"Out", 2000},    {"", 2000},      {"50.0", 5000}, {"12500", 1250000}, {"100", 10000},
};

void ExpectFormatsAndReadings()
{
    for (const SFormatCase& c : kFormats)
        EXPECT_EQ(c.format(c.value), c.text) << c.value;
    for (const SReadCase& c : kReads) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CXoverSettings::ReadDelay(c.text), c.delay);
        EXPECT_EQ(CXoverSettings::ReadGain(c.text), c.gain);
        EXPECT_EQ(CXoverSettings::ReadLimiter(c.text, false), c.limiter);
        EXPECT_EQ(CXoverSettings::ReadLimiter(c.text, true), c.amplifierLimiter);
    }
    for (const SFrequencyCase& c : kFrequencies)
        EXPECT_EQ(CXoverSettings::ReadFrequency(c.text), c.point) << c.text;
}

// A locale whose decimal point is a comma, for the C++ streams.
struct CCommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

// The C library's numbers with a decimal comma: an installed locale, or one
// compiled into a folder of the test's own where the machine has the sources.
bool SetCommaNumericLocale(const std::filesystem::path& folder)
{
    // A failed setlocale returns null and changes nothing, so the names can simply be tried in
    // turn.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name))
            return true;
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    // The C library looks in LOCPATH for locale data. It is needed only during this one call, as
    // the locale stays in force after the variable is removed.
    setenv("LOCPATH", folder.c_str(), 1);
    const bool set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    unsetenv("LOCPATH");
    return set;
}

} // namespace

TEST(XoverSettings, DefaultsAreTheRecordsTable)
{
    const CXoverSettings x;
    EXPECT_EQ(x.points, (std::array<int32_t, 5>{1000, 5000, 20000, 400000, 2000000}));
    EXPECT_EQ(x.types, (std::array<int32_t, 5>{108, 108, 108, 108, 108}));
    EXPECT_EQ(x.delays, (std::array<int32_t, 4>{}));
    EXPECT_EQ(x.gains, (std::array<int32_t, 4>{}));
    EXPECT_EQ(x.limiters, (std::array<int32_t, 4>{}));
    EXPECT_STREQ(CXoverSettings::TypeCaption(100), "6dB First Order");
    EXPECT_STREQ(CXoverSettings::TypeCaption(108), "24dB Linkwitz-Riley");
    EXPECT_STREQ(CXoverSettings::TypeCaption(111), "48dB Linkwitz-Riley");
    EXPECT_STREQ(CXoverSettings::TypeCaption(112), "");
}

TEST(XoverSettings, FormatsAndReadsEachFieldAsThePageShowsIt)
{
    ExpectFormatsAndReadings();
}

TEST(XoverSettings, DefaultsReadBackWithOutAsTheLowestPoint)
{
    const CXoverSettings defaults;
    CXoverSettings::STexts texts;
    for (int b = 0; b < CXoverSettings::kBands; ++b) {
        texts.delays[b] = CXoverSettings::FormatDelay(defaults.delays[b]);
        texts.gains[b] = CXoverSettings::FormatGain(defaults.gains[b]);
        texts.limiters[b] = CXoverSettings::FormatGain(defaults.limiters[b]);
    }
    for (int p = 0; p < CXoverSettings::kPoints; ++p) {
        // The first default, 1000, is shown as "Out", which reads back as 2000. The other four
        // points return unchanged.
        texts.points[p] = CXoverSettings::FormatFrequency(defaults.points[p]);
        // Values other than the default 108 show that the types are really taken from the fields.
        texts.types[p] = 103 + p;
    }
    CXoverSettings read;
    read.ReadFields(texts, false);
    EXPECT_EQ(read.points, (std::array<int32_t, 5>{2000, 5000, 20000, 400000, 2000000}));
    EXPECT_EQ(read.types, (std::array<int32_t, 5>{103, 104, 105, 106, 107}));
    EXPECT_EQ(read.delays, defaults.delays);
    EXPECT_EQ(read.gains, defaults.gains);
    EXPECT_EQ(read.limiters, defaults.limiters);
}

TEST(XoverSettings, ReadsAndWritesTheSameUnderACommaLocale)
{
    // The locale takes ownership of the new facet. It has no name, so the C library's locale is
    // set separately below.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CCommaPoint));
    // Copied into a string because a later setlocale may overwrite the text it points to.
    const std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
    const CTempDir folder;
    if (SetCommaNumericLocale(folder.Path())) {
        char text[8];
        // Proves that the comma is in force, or the run below would test nothing new.
        std::snprintf(text, sizeof text, "%.1f", 1.5);
        EXPECT_STREQ(text, "1,5");
    } else {
        std::printf("No comma locale for the C library here; the C++ locale alone is tried.\n");
    }
    ExpectFormatsAndReadings();
    std::setlocale(LC_NUMERIC, previousC.c_str());
    std::locale::global(previous);
}
