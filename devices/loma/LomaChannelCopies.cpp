/*
 * Copies one channel's filters or cross-points from one settings record into another, field by
 * field through the record's own index helpers. The two records may be the same one, as when a
 * device makes its linked channels equal. Nothing here checks a channel number or sends a message:
 * the caller passes numbers already in range and queues the changed blocks itself.
 */
#include "devices/loma/LomaChannelCopies.h"

namespace LomaChannelCopies {

void InputEq(CLomaSettings& to, int input, const CLomaSettings& from, int source)
{
    for (int b = 0; b < CLomaSettings::kInputBands; ++b)
        to.inputBands[CLomaSettings::InputBand(input, b)] = from.inputBands[CLomaSettings::InputBand(source, b)];
    to.inputHighPass[input] = from.inputHighPass[source];
}

void InputDeq(CLomaSettings& to, int input, const CLomaSettings& from, int source)
{
    for (int b = 0; b < CLomaSettings::kDeqBands; ++b)
        to.inputDeqBands[CLomaSettings::DeqBand(input, b)] = from.inputDeqBands[CLomaSettings::DeqBand(source, b)];
}

void OutputEq(CLomaSettings& to, int output, const CLomaSettings& from, int source)
{
    for (int b = 0; b < CLomaSettings::kOutputBands; ++b)
        to.outputBands[CLomaSettings::OutputBand(output, b)] = from.outputBands[CLomaSettings::OutputBand(source, b)];
    to.outputHighPass[output] = from.outputHighPass[source];
    to.outputLowPass[output] = from.outputLowPass[source];
}

void OutputDeq(CLomaSettings& to, int output, const CLomaSettings& from, int source)
{
    for (int b = 0; b < CLomaSettings::kDeqBands; ++b)
        to.outputDeqBands[CLomaSettings::DeqBand(output, b)] = from.outputDeqBands[CLomaSettings::DeqBand(source, b)];
}

// Walks the inputs for one fixed output: copying output 2 to output 0 takes the point (0, 2) into
// (0, 0), then (1, 2) into (1, 0), and so on.
void CrossPoints(CLomaSettings& to, int output, const CLomaSettings& from, int source)
{
    for (int i = 0; i < CLomaSettings::kInputs; ++i)
        to.crossPoints[CLomaSettings::CrossPoint(i, output)] = from.crossPoints[CLomaSettings::CrossPoint(i, source)];
}

} // namespace LomaChannelCopies
