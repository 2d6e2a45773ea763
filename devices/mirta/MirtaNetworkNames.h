#pragma once
// The names of the 16 network inputs and 16 network outputs until the
// device reports its own. They are neither stored nor sent.
#include <array>
#include <string>

struct SMirtaNetworkNames {
    static constexpr int kCount = 16;

    // "Dante In 1".."Dante In 16" and "Dante Out 1".."Dante Out 16".
    static SMirtaNetworkNames Defaults();

    std::array<std::string, kCount> inputs;
    std::array<std::string, kCount> outputs;
};
