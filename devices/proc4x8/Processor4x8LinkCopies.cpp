// The settings copies of links and of the routing wizard: the clipboard
// pastes' field sets, taken from a live device.
#include <span>

#include "core/system/LinkGroup.h"
#include "devices/proc4x8/ChannelCopies.h"
#include "devices/proc4x8/Processor4x8Device.h"

// Works on the current settings alone: it takes no mutex and queues nothing, so locking and
// sending are left to the caller.
void CProcessor4x8Device::CopyChannelSettings(int from, int to)
{
    using namespace ChannelCopies;
    const bool inputs = IsInput(from) && IsInput(to);
    const bool outputs = IsOutput(from) && IsOutput(to);
    // A copy between an input and an output is ignored, as the two kinds have different sections,
    // and so is a copy onto itself.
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

namespace {

using CopySection = void (*)(CSelvaSettings&, int, const CSelvaSettings&, int);

// Pairs a link flag with the function that copies its section, so both paste methods can walk the
// same tables. A section added to a table takes effect in device and channel pastes alike.
struct SSection {
    uint32_t flag;
    CopySection copy;
};

const SSection kInputSections[] = {
    {LinkSection::InputGains, ChannelCopies::Gain},       {LinkSection::InputDelays, ChannelCopies::Delay},
    {LinkSection::InputCompressors, ChannelCopies::Compressor}, {LinkSection::InputGeq, ChannelCopies::Geq},
    {LinkSection::InputEq, ChannelCopies::InputEq},       {LinkSection::InputDeq, ChannelCopies::InputDeq},
};

// A device copy adds the matrix and, with the output EQ, the FIR filter.
const SSection kOutputSections[] = {
    {LinkSection::OutputGains, ChannelCopies::Gain},
    {LinkSection::OutputDelays, ChannelCopies::Delay},
    {LinkSection::OutputLimiters, ChannelCopies::Limiter},
    {LinkSection::OutputEq, ChannelCopies::OutputEq},
};

} // namespace

void CProcessor4x8Device::PasteDevice(CDevice* source, uint32_t flags)
{
    // The cast gives null for a null source and for a device of another family; either way nothing
    // is pasted.
    auto* from = dynamic_cast<CProcessor4x8Device*>(source);
    if (!from)
        return;
    const CSelvaSettings& src = *from->m_current;
    const bool outputEq = CLinkGroup::CopiesSection(flags, LinkSection::OutputEq);
    {
        CScopedLock lock(*this);
        CSelvaSettings& s = *m_current;
        for (int c = 0; c < kChannels; ++c) {
            const bool input = c < kInputs;
            // Each channel is copied onto the same channel number, with the table chosen by its
            // kind, so a flag for an output section has no effect on inputs.
            for (const SSection& section : input ? std::span<const SSection>(kInputSections) : std::span<const SSection>(kOutputSections))
                if (CLinkGroup::CopiesSection(flags, section.flag))
                    section.copy(s, c, src, c);
            if (input)
                continue;
            if (CLinkGroup::CopiesSection(flags, LinkSection::Matrix))
                ChannelCopies::CrossPoints(s, c, src, c);
            if (outputEq)
                ChannelCopies::Fir(s, c, src, c);
        }
        // The defeat state is taken over whole, whatever sections the flags select.
        m_eqDefeat = from->m_eqDefeat;
        m_eqDefeatWords = from->m_eqDefeatWords;
        // Without the output EQ the FIR set stays this device's own, so that
        // its mode never runs over coefficients it did not take.
        CopyHeaderForPaste(from->m_currentHeader, outputEq);
    }
    // Through the core to the link partners, so without the mutex; the
    // settings sent below carry the limited types.
    if (outputEq)
        for (int c = kInputs; c < kChannels; ++c)
            LimitCrossoverTypes(c);
    // Queued only after the crossover types have been limited; sent earlier, the device would
    // receive types that the limiting then changes here.
    QueueCurrentSettings();
    MarkSystemModified();
    m_info.currentPreset = 0;
    RefreshPanel(EGraphs::All);
}

void CProcessor4x8Device::PasteChannel(CDevice* source, int sourceChannel, int targetChannel, uint32_t flags)
{
    using namespace ChannelCopies;
    auto* from = dynamic_cast<CProcessor4x8Device*>(source);
    const bool inputs = IsInput(sourceChannel) && IsInput(targetChannel);
    const bool outputs = IsOutput(sourceChannel) && IsOutput(targetChannel);
    if (!from || (!inputs && !outputs))
        return;
    {
        CScopedLock lock(*this);
        // The matrix and the FIR filter are not in these tables, so a channel paste leaves the
        // target's own in place even when their flags are set.
        for (const SSection& section : inputs ? std::span<const SSection>(kInputSections) : std::span<const SSection>(kOutputSections))
            if (CLinkGroup::CopiesSection(flags, section.flag))
                section.copy(*m_current, targetChannel, *from->m_current, sourceChannel);
        // As in a device paste, the defeat state follows regardless of the flags, but here for the
        // target channel only.
        m_eqDefeat[targetChannel] = from->m_eqDefeat[sourceChannel];
        m_eqDefeatWords[targetChannel] = from->m_eqDefeatWords[sourceChannel];
        if (inputs)
            QueueParts({0, 1});
        else
            QueueParts({3, 4, 2});
    }
    MarkSystemModified();
    RefreshPanel(EGraphs::All);
}
