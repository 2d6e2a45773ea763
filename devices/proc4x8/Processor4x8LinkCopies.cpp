// The settings copies of links and of the routing wizard: the clipboard
// pastes' field sets, taken from a live device.
#include "devices/proc4x8/ChannelCopies.h"
#include "devices/proc4x8/Processor4x8Device.h"

void CProcessor4x8Device::CopyChannelSettings(int from, int to)
{
    using namespace ChannelCopies;
    const bool inputs = IsInput(from) && IsInput(to);
    const bool outputs = IsOutput(from) && IsOutput(to);
    if (from == to || (!inputs && !outputs))
        return;
    CSelvaSettings& s = *m_current;
    Gain(s, to, s, from);
    Delay(s, to, s, from);
    s.levelMeters[to] = s.levelMeters[from];
    if (inputs) {
        InputEq(s, to, s, from);
        InputDeq(s, to, s, from);
        Geq(s, to, s, from);
        Compressor(s, to, s, from);
    } else {
        OutputEq(s, to, s, from);
        Limiter(s, to, s, from);
    }
}
