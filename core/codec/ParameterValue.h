#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "core/codec/ParameterAddress.h"

// What the numbers of a value record mean. There is no kind 10.
namespace ValueKind {
constexpr int32_t None = 0;        // empty record: nobody owns the address
constexpr int32_t Level = 1;       // 0.01 dB, in the level field
constexpr int32_t Frequency = 2;   // 0.01 Hz
constexpr int32_t Q = 3;           // 0.01
constexpr int32_t OnOff = 4;       // 0 or 1
constexpr int32_t Enumeration = 5; // selection index or multiplier
constexpr int32_t Text = 6;        // in the text field
constexpr int32_t Delay = 7;       // microseconds
constexpr int32_t Time = 8;        // attack and release, microseconds
constexpr int32_t Ratio = 9;       // a whole number
constexpr int32_t IPv4 = 11;       // first octet in the most significant byte
constexpr int32_t TwoDigit = 12;   // a number shown with two digits
} // namespace ValueKind

// One value of one address: the unit of every change, undo entry and value
// posted from the I/O thread. Kind 1 carries its number in level, every other
// numeric kind in value.
class CParameterValue
{
public:
    CParameterValue() = default;
    CParameterValue(const CParameterAddress& addr, std::string txt)
        : address(addr), kind(ValueKind::Text), text(std::move(txt))
    {
    }
    CParameterValue(const CParameterAddress& addr, int32_t number, int32_t valueKind)
        : address(addr), kind(valueKind), value(number)
    {
    }
    CParameterValue(const CParameterAddress& addr, int32_t levelValue)
        : address(addr), kind(ValueKind::Level), level(levelValue)
    {
    }

    std::string GetText() const { return text; }

    bool operator==(const CParameterValue&) const = default;

    CParameterAddress address;
    int32_t kind = ValueKind::None;
    int32_t value = 0;
    int32_t level = 0;
    std::string text; // UTF-8
};
