#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/codec/ParameterValue.h"

// The flag word of a value box.
enum TextControlFlags : uint32_t {
    kTextDragEditing = 0x1, // also needs the preference "Use text boxes as faders"
    kTextNoTypedEntry = 0x4,
    kTextLevelFormatMask = 0xF00,
    kTextLevelOneDecimal = 0x100, // "%.1f" of the dB value
    kTextLevelTwoDigits = 0x200,  // "%.2d" of the whole dB
    kTextLevelWhole = 0x400,      // "%.1d" of the whole dB
    kTextUnitSuffix = 0x1000,
    kTextFrame = 0x10000,
    kTextBackground = 0x20000,
    kTextLeft = 0x40000,
    kTextRight = 0x100000, // kTextLeft wins; neither centres
    kTextTop = 0x200000,
    kTextBottom = 0x800000, // kTextTop wins; neither centres
    kTextWholeDecibels = 0x1000000,
    kTextKiloPoint = 0x2000000, // "1k25" for 1250 Hz
};

// What a value's text depends on besides the value: the box's flags and
// range, the user's preferences and, for a width, its filter's type.
struct SValueTextSettings {
    uint32_t flags = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    uint32_t delayUnits = 0; // 0 milliseconds, 1 metres, 2 feet
    bool bandwidthDisplay = false;
    int32_t filterType = 0;
};

// How every kind of value is written as text, stepped, dragged and read back
// from typed text. Each answer is a new value record of the same kind and
// address, or none when nothing is to be written; no input can make a number
// that does not fit its field.

std::string FormatValueText(const CParameterValue& value, const SValueTextSettings& settings);
std::optional<CParameterValue> SteppedValue(const CParameterValue& value, bool up, bool fine,
                                            const SValueTextSettings& settings);
// The text as typed or pasted, UTF-8.
std::optional<CParameterValue> ParsedValue(const CParameterValue& current, const std::string& text,
                                           const SValueTextSettings& settings);

// Where the value stands in the range, 0 to 1: logarithmic for frequencies,
// widths and times, linear for the rest.
double DragPosition(const CParameterValue& value, const SValueTextSettings& settings);
// The value at a position of 0 to 1 in the range.
std::optional<CParameterValue> DraggedValue(const CParameterValue& current, double position,
                                            const SValueTextSettings& settings);
