#pragma once
// The channel counts a matrix model code gives; every other code gives 0.
#include <cstdint>

struct SMirtaModel {
    bool operator==(const SMirtaModel&) const = default;

    int inputs = 0;
    int outputs = 0;
    int networkChannels = 0; // network inputs, and as many network outputs
};

SMirtaModel MirtaModelOf(int32_t modelCode);
