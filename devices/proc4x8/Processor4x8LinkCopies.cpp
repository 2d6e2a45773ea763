// The settings copies of links and of the routing wizard: the clipboard
// pastes' field sets, taken from a live device.
#include <span>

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

namespace {

// The link object's check boxes.
namespace LinkFlag {
constexpr uint32_t kAllExcept = 0x2;
constexpr uint32_t kInputGains = 0x4;
constexpr uint32_t kInputCompressors = 0x8;
constexpr uint32_t kInputEq = 0x10;
constexpr uint32_t kInputDelays = 0x20;
constexpr uint32_t kInputDeq = 0x40;
constexpr uint32_t kMatrix = 0x80;
constexpr uint32_t kOutputGains = 0x100;
constexpr uint32_t kOutputLimiters = 0x200;
constexpr uint32_t kOutputEq = 0x400;
constexpr uint32_t kOutputDelays = 0x800;
constexpr uint32_t kInputGeq = 0x2000;
} // namespace LinkFlag

using CopySection = void (*)(CSelvaSettings&, int, const CSelvaSettings&, int);

struct SSection {
    uint32_t flag;
    CopySection copy;
};

const SSection kInputSections[] = {
    {LinkFlag::kInputGains, ChannelCopies::Gain},       {LinkFlag::kInputDelays, ChannelCopies::Delay},
    {LinkFlag::kInputCompressors, ChannelCopies::Compressor}, {LinkFlag::kInputGeq, ChannelCopies::Geq},
    {LinkFlag::kInputEq, ChannelCopies::InputEq},       {LinkFlag::kInputDeq, ChannelCopies::InputDeq},
};

// A device copy adds the matrix and, with the output EQ, the FIR filter.
const SSection kOutputSections[] = {
    {LinkFlag::kOutputGains, ChannelCopies::Gain},
    {LinkFlag::kOutputDelays, ChannelCopies::Delay},
    {LinkFlag::kOutputLimiters, ChannelCopies::Limiter},
    {LinkFlag::kOutputEq, ChannelCopies::OutputEq},
};

// Left out only by a "Link All Except" link with the section's box checked.
bool Copies(uint32_t flags, uint32_t section)
{
    return (flags & LinkFlag::kAllExcept) == 0 || (flags & section) == 0;
}

} // namespace

void CProcessor4x8Device::PasteDevice(CDevice* source, uint32_t flags)
{
    auto* from = dynamic_cast<CProcessor4x8Device*>(source);
    if (!from)
        return;
    const CSelvaSettings& src = *from->m_current;
    const bool outputEq = Copies(flags, LinkFlag::kOutputEq);
    {
        CScopedLock lock(*this);
        CSelvaSettings& s = *m_current;
        for (int c = 0; c < kChannels; ++c) {
            const bool input = c < kInputs;
            for (const SSection& section : input ? std::span<const SSection>(kInputSections) : std::span<const SSection>(kOutputSections))
                if (Copies(flags, section.flag))
                    section.copy(s, c, src, c);
            if (input)
                continue;
            if (Copies(flags, LinkFlag::kMatrix))
                ChannelCopies::CrossPoints(s, c, src, c);
            if (outputEq)
                ChannelCopies::Fir(s, c, src, c);
        }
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
        for (const SSection& section : inputs ? std::span<const SSection>(kInputSections) : std::span<const SSection>(kOutputSections))
            if (Copies(flags, section.flag))
                section.copy(*m_current, targetChannel, *from->m_current, sourceChannel);
        m_eqDefeat[targetChannel] = from->m_eqDefeat[sourceChannel];
        m_eqDefeatWords[targetChannel] = from->m_eqDefeatWords[sourceChannel];
        if (inputs)
            QueueBlocks({0, 1});
        else
            QueueBlocks({3, 4, 2});
    }
    MarkSystemModified();
    RefreshPanel(EGraphs::All);
}
