/*
 * Matches the code against fixed ranges; each triple lists inputs, outputs, then network channels.
 */
#include "devices/mirta/MirtaModel.h"

SMirtaModel MirtaModelOf(int32_t m)
{
    if (m == 501 || m == 506)
        return {8, 8, 8};
    if (m == 508)
        return {8, 8, 0};
    if ((m >= 511 && m <= 514) || (m >= 521 && m <= 526))
        return {4, 8, 8};
    return {};
}
