/*
 * Builds both lists in one pass, numbering from 1 while the indexes start at 0.
 */
#include "devices/mirta/MirtaNetworkNames.h"

SMirtaNetworkNames SMirtaNetworkNames::Defaults()
{
    SMirtaNetworkNames names;
    for (int n = 0; n < kCount; ++n) {
        names.inputs[n] = "Dante In " + std::to_string(n + 1);
        names.outputs[n] = "Dante Out " + std::to_string(n + 1);
    }
    return names;
}
