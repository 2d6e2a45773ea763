#pragma once
// Fields the processors' preset headers share: the recall flag word, whose
// four lower bits switch a recall feature off, and the fixed-width channel
// name fields.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/shared/FixedText.h"

namespace RecallFlag {
constexpr uint32_t kKeepOutputMutes = 0x1;
constexpr uint32_t kSkipInputs = 0x2;
constexpr uint32_t kSkipMatrix = 0x4;
constexpr uint32_t kSkipOutputs = 0x8;
constexpr uint32_t kOption4 = 0x10;
} // namespace RecallFlag

constexpr bool RecallsInputs(uint32_t flags)
{
    return (flags & RecallFlag::kSkipInputs) == 0;
}

constexpr bool RecallsMatrix(uint32_t flags)
{
    return (flags & RecallFlag::kSkipMatrix) == 0;
}

constexpr bool RecallsOutputs(uint32_t flags)
{
    return (flags & RecallFlag::kSkipOutputs) == 0;
}

// A channel's name up to its NUL; empty for a channel the header lacks.
template <std::size_t Width, std::size_t Count>
std::string ReadChannelNameField(const std::array<std::array<uint8_t, Width>, Count>& names, int channel)
{
    if (channel < 0 || static_cast<std::size_t>(channel) >= Count)
        return {};
    return ReadFixedText(names[static_cast<std::size_t>(channel)].data(), Width);
}
