// The channel context menu, its copies into the core's clipboards and its
// pastes into every channel linked with the clicked one, and the link copies
// from a group's first member.
#include <algorithm>
#include <span>
#include <vector>

#include "core/system/Core.h"
#include "core/system/LinkGroup.h"
#include "devices/kora/KoraDevice.h"
#include "devices/proc4x8/ChannelCopies.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/proc4x8/SelvaClipboardContents.h"

namespace {

// Menu ids are this base plus an ECommand value, so 35007 comes back from the menu as 7,
// kPasteOutput.
constexpr uint32_t kMenuBase = 35000;
constexpr const char* kLinkWarning = "This paste operation will not paste to channels and devices in link objects";
constexpr uint32_t kDeqRate = 48000;

// Stored in a clipboard's kind field to say what was copied. The same numbers are compared with
// the second generation's clipboard as well, so 2 has to mean an output channel in both.
enum EKind : int32_t { kEmpty = 0, kDevice = 1, kOutputChannel = 2, kInputChannel = 3 };
// Each value equals the id of its kMenu row less kMenuBase. A new row needs a matching value here
// and a case in OnChannelMenuCommand, or choosing it does nothing.
enum ECommand : int {
    kLoadOutputFile = 1,
    kSaveOutputFile = 2,
    kCopyInput = 3,
    kCopyOutput = 4,
    kCopyDevice = 5,
    kPasteInput = 6,
    kPasteOutput = 7,
    kPasteDevice = 8,
    kPasteInputEq = 9,
    kPasteInputDeq = 10,
    kPasteOutputEq = 11,
    kPasteOutputDeq = 12,
    kPasteSelvaOutput = 13,
};

// The access areas each menu condition needs free of restriction; this
// generation's output DEQ takes the bits of the other's input GEQ.
namespace Needs {
using namespace AccessBit;
constexpr uint32_t kCopyInput = InputGainsView | InputEqView | InputDeqView | InputDelayView | InputCompressorView |
                                InputPhaseView;
constexpr uint32_t kInputEq = InputEqEdit | InputEqView;
constexpr uint32_t kInputDeq = InputDeqEdit | InputDeqView;
// A paste asks for the view bits of a copy as well as the edit bits, so a restriction on viewing
// an area also removes the paste that would change it.
constexpr uint32_t kPasteInput =
    kCopyInput | InputGainsEdit | kInputEq | kInputDeq | InputDelayEdit | InputCompressorEdit;
constexpr uint32_t kCopyOutput =
    OutputGainsView | OutputEqView | OutputDelayView | OutputLimiterView | OutputPhaseView | OutputMutesView;
constexpr uint32_t kOutputEq = OutputEqEdit | OutputEqView;
constexpr uint32_t kOutputDeq = InputGeqEdit | InputGeqView;
constexpr uint32_t kPasteOutput = kCopyOutput | OutputGainsEdit | kOutputEq | kOutputDeq | OutputDelayEdit |
                                  OutputLimiterEdit | OutputMutesEdit;
constexpr uint32_t kCopyDevice = kCopyInput | kCopyOutput | MatrixView;
constexpr uint32_t kPasteDevice = kPasteInput | kPasteOutput | MatrixEdit | MatrixView;
} // namespace Needs

enum class ESide { Input, Output, Either };
// What the clipboards must hold for an item to be offered.
enum class EHolds { Nothing, InputChannel, OutputChannel, SelvaOutputOnly, Device };

// One possible item. It appears when the side fits the clicked channel, no area in needs is
// restricted, the clipboards satisfy holds and, with deqRateOnly set, the unit runs at kDeqRate.
struct SMenuRow {
    uint32_t id; // 0: a separator
    const char* text;
    ESide side;
    uint32_t needs;
    EHolds holds;
    bool deqRateOnly;
};

// Row order is menu order. The separator needs the same access as the save row above it, so the
// two appear and vanish together. The load row asks for more, but its mask includes that one, so
// it cannot appear without the separator either.
const SMenuRow kMenu[] = {
    {35003, "Copy Input Channel", ESide::Input, Needs::kCopyInput, EHolds::Nothing, false},
    {35006, "Paste Input Channel", ESide::Input, Needs::kPasteInput, EHolds::InputChannel, false},
    {35009, "Paste Input Channel EQ Only", ESide::Input, Needs::kInputEq, EHolds::InputChannel, false},
    {35010, "Paste Input Channel DEQ Only", ESide::Input, Needs::kInputDeq, EHolds::InputChannel, true},
    {35001, "Load Output Channel Settings", ESide::Output, Needs::kPasteOutput, EHolds::Nothing, false},
    {35002, "Save Output Channel Settings", ESide::Output, Needs::kCopyOutput, EHolds::Nothing, false},
    {0, "", ESide::Output, Needs::kCopyOutput, EHolds::Nothing, false},
    {35004, "Copy Output Channel", ESide::Output, Needs::kCopyOutput, EHolds::Nothing, false},
    {35007, "Paste Output Channel", ESide::Output, Needs::kPasteOutput, EHolds::OutputChannel, false},
    {35013, "Paste Selva Output Channel", ESide::Output, Needs::kPasteOutput, EHolds::SelvaOutputOnly, false},
    {35011, "Paste Output Channel EQ + Xover Only", ESide::Output, Needs::kOutputEq, EHolds::OutputChannel, false},
    {35012, "Paste Output Channel DEQ Only", ESide::Output, Needs::kOutputDeq, EHolds::OutputChannel, true},
    {35005, "Copy Device", ESide::Either, Needs::kCopyDevice, EHolds::Nothing, false},
    {35008, "Paste Device", ESide::Either, Needs::kPasteDevice, EHolds::Device, false},
};

// The family's clipboard and the second generation's, through the slots'
// contents; either may be missing.
struct SClipboards {
    CFamilyClipboard* kora = nullptr;
    CFamilyClipboard* selva = nullptr;
    CKoraClipboardContents* koraContents = nullptr;
    CSelvaClipboardContents* selvaContents = nullptr;

    // A slot whose contents are of another type counts as missing: its clipboard pointer is reset
    // too. After construction kora and koraContents are both set or both null, and likewise the
    // selva pair, so callers test one and may use the other. A null core leaves all four null.
    explicit SClipboards(CCore* core)
    {
        if (!core)
            return;
        if ((kora = core->GetClipboard(kKoraClipboardSlot)))
            koraContents = dynamic_cast<CKoraClipboardContents*>(kora->contents.get());
        if ((selva = core->GetClipboard(kSelvaClipboardSlot)))
            selvaContents = dynamic_cast<CSelvaClipboardContents*>(selva->contents.get());
        if (!koraContents)
            kora = nullptr;
        if (!selvaContents)
            selva = nullptr;
    }
    bool KoraHolds(int32_t kind) const { return kora && kora->kind == kind; }
    bool SelvaHolds(int32_t kind) const { return selva && selva->kind == kind; }
    bool Offers(EHolds holds) const
    {
        switch (holds) {
        case EHolds::Nothing: return true;
        case EHolds::InputChannel: return KoraHolds(kInputChannel);
        case EHolds::OutputChannel: return KoraHolds(kOutputChannel);
        // The second generation's output is offered only while this family's clipboard holds no
        // output channel, so a menu never shows both output pastes at once.
        case EHolds::SelvaOutputOnly: return !KoraHolds(kOutputChannel) && SelvaHolds(kOutputChannel);
        case EHolds::Device: return KoraHolds(kDevice);
        }
        return false;
    }
};

// Takes device-wide channel numbers, inputs first and then outputs, and turns output numbers into
// positions among the outputs for the band arrays. The side is judged from the target alone, so
// both channels must be on the same side; an input source with an output target would give a
// negative position.
void DeqBands(CKoraSettings& to, int t, const CKoraSettings& from, int f)
{
    const bool input = ChannelCopies::IsInput(t);
    const int tj = input ? t : t - CKoraSettings::kInputs;
    const int fj = input ? f : f - CKoraSettings::kInputs;
    for (int b = 0; b < CKoraSettings::kDeqBands; ++b) {
        const int tb = CKoraSettings::DeqBand(tj, b), fb = CKoraSettings::DeqBand(fj, b);
        if (input)
            to.inputDeqBands[tb] = from.inputDeqBands[fb];
        else
            to.outputDeqBands[tb] = from.outputDeqBands[fb];
    }
}

// A second-generation output into one of ours: gain, delay, limiter, its
// first 8 bands and both crossover filters.
void SelvaOutput(CKoraSettings& to, int t, const CSelvaSettings& from, int f)
{
    // Each generation's own input count is subtracted, since the channel numbers and the band
    // layouts belong to different classes. Gains and delays are indexed by the whole channel
    // number, the other arrays by the position among the outputs.
    const int tj = t - CKoraSettings::kInputs, fj = f - CSelvaSettings::kInputs;
    to.gains[t] = from.gains[f];
    to.delays[t] = from.delays[f];
    to.limiters[tj] = from.limiters[fj];
    for (int b = 0; b < CKoraSettings::kOutputBands; ++b)
        to.outputBands[CKoraSettings::OutputBand(tj, b)] = from.outputBands[CSelvaSettings::OutputBand(fj, b)];
    to.outputHighPass[tj] = from.outputHighPass[fj];
    to.outputLowPass[tj] = from.outputLowPass[fj];
}

using CopySection = void (*)(CKoraSettings&, int, const CKoraSettings&, int);

// Joins a link flag to the function that copies that section, so the link copies can walk a table
// and skip the sections their flags leave out.
struct SSection {
    uint32_t flag;
    CopySection copy;
};

const SSection kInputSections[] = {
    {LinkSection::InputGains, ChannelCopies::Gain},       {LinkSection::InputDelays, ChannelCopies::Delay},
    {LinkSection::InputCompressors, ChannelCopies::Compressor}, {LinkSection::InputEq, ChannelCopies::InputEq},
    {LinkSection::InputDeq, DeqBands},
};

// A device copy adds the matrix ahead of these.
const SSection kOutputSections[] = {
    {LinkSection::OutputGains, ChannelCopies::Gain},       {LinkSection::OutputDelays, ChannelCopies::Delay},
    {LinkSection::OutputLimiters, ChannelCopies::Limiter}, {LinkSection::OutputEq, ChannelCopies::OutputEq},
    {LinkSection::OutputDeq, DeqBands},
};

// The spans point at the constant tables above, which live as long as the program, so the result
// can be kept or iterated freely.
std::span<const SSection> SectionsOf(int channel)
{
    return ChannelCopies::IsInput(channel) ? std::span<const SSection>(kInputSections)
                                           : std::span<const SSection>(kOutputSections);
}

} // namespace

// --- The menu --------------------------------------------------------------------

void CKoraDevice::ShowChannelContextMenu(int channel)
{
    // Nothing opens without a valid channel, a core and a main window; the calls below use all
    // three without testing them again.
    if (channel < 0 || channel >= kChannels || !GetCore() || !GetCore()->GetMainWindow())
        return;
    const SClipboards clipboards(GetCore());
    const ESide side = ChannelCopies::IsInput(channel) ? ESide::Input : ESide::Output;
    std::vector<CMainWindowInterface::SMenuItem> items;
    // On an input channel of a unit at 96000, with an input channel on the clipboard, the whole
    // paste and the EQ paste are offered, but the DEQ paste is left out because its row asks for
    // 48000.
    for (const SMenuRow& row : kMenu)
        if ((row.side == side || row.side == ESide::Either) && !IsAccessRestricted(row.needs) &&
            clipboards.Offers(row.holds) && (!row.deqRateOnly || m_info.sampleRate == kDeqRate))
            items.push_back({row.id, row.text});
    const uint32_t chosen = GetCore()->GetMainWindow()->TrackPopupMenu(items);
    // A result at or below the base, such as 0, is no command and is dropped.
    if (chosen > kMenuBase)
        OnChannelMenuCommand(static_cast<int>(chosen - kMenuBase), channel);
}

// Checks the side again for channel commands, so an input command that arrives with an output
// channel does nothing. The device copy and paste run from either side.
void CKoraDevice::OnChannelMenuCommand(int command, int channel)
{
    const bool input = ChannelCopies::IsInput(channel);
    const bool output = ChannelCopies::IsOutput(channel);
    switch (command) {
    case kLoadOutputFile:
    case kSaveOutputFile:
        if (output)
            ChooseOutputChannelFile(command == kSaveOutputFile, channel);
        break;
    case kCopyInput:
        if (input)
            CopyToClipboard(kInputChannel, channel);
        break;
    case kCopyOutput:
        if (output)
            CopyToClipboard(kOutputChannel, channel);
        break;
    case kCopyDevice:
        CopyToClipboard(kDevice, channel);
        break;
    case kPasteInput:
    case kPasteInputEq:
    case kPasteInputDeq:
        if (input)
            PasteFromClipboard(command, channel);
        break;
    case kPasteOutput:
    case kPasteOutputEq:
    case kPasteOutputDeq:
    case kPasteSelvaOutput:
        if (output)
            PasteFromClipboard(command, channel);
        break;
    case kPasteDevice:
        PasteFromClipboard(command, channel);
        break;
    default:
        break;
    }
}

// Copies the complete settings and header even for a single channel; kind and the channel number
// then tell a paste which part of that snapshot to use. For a device copy the channel is ignored.
void CKoraDevice::CopyToClipboard(int kind, int channel)
{
    if (!GetCore())
        return;
    // All clipboards are emptied before this one is filled, so a copy from the other generation
    // does not remain beside it. They stay empty if this family's clipboard turns out to be
    // missing.
    GetCore()->ClearClipboards();
    const SClipboards clipboards(GetCore());
    if (!clipboards.kora)
        return;
    clipboards.kora->kind = kind;
    if (kind == kInputChannel)
        clipboards.kora->inputChannel = channel;
    else if (kind == kOutputChannel)
        clipboards.kora->outputChannel = channel;
    // Settings and header are taken under one lock so that names and link masks belong to the same
    // state as the settings.
    CScopedLock lock(*this);
    *clipboards.koraContents->settings = *m_current;
    clipboards.koraContents->header = m_currentHeader;
}

// --- Pastes ----------------------------------------------------------------------

std::vector<int> CKoraDevice::LinkedChannels(int channel) const
{
    // Link masks count within a side: bit n is the nth input for an input channel and the nth
    // output for an output channel. A mask of binary 101 on input 0 gives channels 0 and 2; on an
    // output the same bits give kInputs and kInputs + 2.
    const bool input = ChannelCopies::IsInput(channel);
    const int first = input ? 0 : kInputs;
    const int count = input ? kInputs : kOutputs;
    std::vector<int> channels;
    // The clicked channel is added even when its own bit is clear, so an unlinked channel yields a
    // list of one and a paste has at least one target.
    for (int n = 0; n < count; ++n)
        if ((m_currentHeader.linkMasks[channel] >> n & 1) || first + n == channel)
            channels.push_back(first + n);
    return channels;
}

// Lowers crossover types that are too high for a header sample rate of 96000 and appends each
// change to limited. The channel must be an output, and callers hold the lock because the filters
// are changed in place.
void CKoraDevice::ClampCrossoverTypes(int channel, std::vector<CParameterValue>& limited)
{
    if (m_currentHeader.sampleRate != 96000)
        return;
    const int j = channel - kInputs;
    struct SLimit {
        CFilterObj& filter;
        int32_t highest;
        int32_t band;
    };
    // SLimit holds a reference to the filter, so although the loop copies the struct, SetSettings
    // still reaches the current settings. A high-pass type of 110 becomes 108, while 108 or less
    // is left alone and not reported; the low-pass bound is 208.
    for (SLimit limit : {SLimit{m_current->outputHighPass[j], 108, 8}, SLimit{m_current->outputLowPass[j], 208, 9}}) {
        auto s = limit.filter.GetSettings();
        if (s.type <= limit.highest)
            continue;
        s.type = limit.highest;
        limit.filter.SetSettings(s);
        // Band 8 addresses the high-pass filter and band 9 the low-pass, so the lowered type can
        // be sent on as an ordinary parameter value.
        limited.emplace_back(CParameterAddress(GetId(), channel, 3, 4, limit.band, 0), limit.highest,
                             ValueKind::Enumeration);
    }
}

// Sends each lowered type through the core as a parameter change. The pastes call it after their
// locked block has ended, with the list gathered inside it. The rectangles are required by the
// call and dropped here, as the callers refresh the panel themselves.
void CKoraDevice::PassLimitsToPartners(const std::vector<CParameterValue>& limited)
{
    if (!GetCore())
        return;
    for (const CParameterValue& value : limited) {
        std::vector<CRectangle> rects;
        GetCore()->SetParameterValue(value, rects, GetBuiltControlPanel(), false, false, true);
    }
}

// Takes over names, recall flags, FIR fields and link masks. The sample rate is not among them, so
// ClampCrossoverTypes keeps judging by this unit's own rate after a device paste.
void CKoraDevice::CopyHeaderForPaste(const CKoraPresetHeader& from)
{
    CKoraPresetHeader& h = m_currentHeader;
    h.name = from.name;
    h.channelNames = from.channelNames;
    h.reserved212 = from.reserved212;
    h.recallFlags = from.recallFlags;
    h.firOptions = from.firOptions;
    h.reserved224 = from.reserved224;
    h.firMode = from.firMode;
    h.firMask = from.firMask;
    h.linkMasks = from.linkMasks;
}

// Works in four steps: check that the clipboard holds what the command needs, warn about links,
// change settings and queue parts under the lock, then report lowered types and refresh the panel.
// Channel pastes go to the whole link group of the clicked channel; a device paste replaces
// everything.
void CKoraDevice::PasteFromClipboard(int command, int channel)
{
    const SClipboards clipboards(GetCore());
    const bool fromSelva = command == kPasteSelvaOutput;
    const int32_t kind = command == kPasteDevice ? kDevice
                         : ChannelCopies::IsInput(channel) ? kInputChannel
                                                           : kOutputChannel;
    // The clipboard is tested again here, not just when the menu was built. This also covers a
    // missing core, for which both clipboards are null and the test fails.
    if (fromSelva ? !clipboards.SelvaHolds(kOutputChannel) : !clipboards.KoraHolds(kind))
        return;
    const int source = fromSelva ? clipboards.selva->outputChannel
                       : kind == kInputChannel ? clipboards.kora->inputChannel
                                               : clipboards.kora->outputChannel;
    // The stored channel number must lie on the side the paste works on, because the copy
    // functions turn it into an array position by that side.
    const bool sourceFits = kind == kDevice || (kind == kInputChannel ? ChannelCopies::IsInput(source)
                                                                      : ChannelCopies::IsOutput(source));
    if (!sourceFits)
        return;
    const std::vector<int> targets = kind == kDevice ? std::vector<int>{} : LinkedChannels(channel);
    const bool linked = kind == kDevice ? CCore::IsDeviceLinked(this)
                                        : std::any_of(targets.begin(), targets.end(), [this](int t) {
                                              return CCore::IsChannelLinked(this, t);
                                          });
    // The message only informs; the paste continues in this unit afterwards. It is shown before
    // the lock is taken, so the lock is not held while the box waits.
    if (linked)
        CCore::ShowMessageBox(kLinkWarning, false);

    std::vector<CParameterValue> limited;
    bool allGraphs = true;
    {
        CScopedLock lock(*this);
        CKoraSettings& s = *m_current;
        if (fromSelva) {
            for (int t : targets) {
                SelvaOutput(s, t, *clipboards.selvaContents->settings, source);
                ClampCrossoverTypes(t, limited);
            }
            // Only settings change in this branch, no names or other header fields, so the header
            // part is not queued.
            QueueParts({1, 2, 3});
            allGraphs = false;
        } else if (kind == kDevice) {
            s = *clipboards.koraContents->settings;
            // The copied filters may have types this unit's rate does not take, so every output is
            // checked once the settings are replaced and before the parts are queued.
            for (int c = kInputs; c < kChannels; ++c)
                ClampCrossoverTypes(c, limited);
            CopyHeaderForPaste(clipboards.koraContents->header);
            QueueParts({kHeaderPart, 0, 1, 2, 3});
        } else {
            // The source is the snapshot made at copy time, not the live settings, so a target
            // list that includes the source channel still reads unchanged values.
            const CKoraSettings& from = *clipboards.koraContents->settings;
            const auto& names = clipboards.koraContents->header.channelNames;
            using namespace ChannelCopies;
            for (int t : targets) {
                // The whole-channel commands run every step below; the EQ and DEQ commands run
                // just their own.
                const bool whole = command == kPasteInput || command == kPasteOutput;
                if (whole) {
                    Gain(s, t, from, source);
                    Delay(s, t, from, source);
                    if (kind == kInputChannel)
                        Compressor(s, t, from, source);
                    else
                        Limiter(s, t, from, source);
                    m_currentHeader.channelNames[t] = names[source];
                }
                if (whole || command == kPasteInputEq || command == kPasteOutputEq) {
                    if (kind == kInputChannel)
                        InputEq(s, t, from, source);
                    else
                        OutputEq(s, t, from, source);
                }
                // Has to follow OutputEq, which can bring in a crossover type above the limit.
                if (kind == kOutputChannel)
                    ClampCrossoverTypes(t, limited);
                if (whole || command == kPasteInputDeq || command == kPasteOutputDeq)
                    DeqBands(s, t, from, source);
            }
            // Input pastes queue part 0; output EQ or DEQ alone queues 1 and 2, and a whole output
            // adds 3. The header part goes along only with whole pastes, the ones that change
            // channel names.
            switch (command) {
            case kPasteInput: QueueParts({kHeaderPart, 0}); break;
            case kPasteOutput: QueueParts({kHeaderPart, 1, 2, 3}); break;
            case kPasteInputEq:
            case kPasteInputDeq: QueueParts({0}); break;
            default: QueueParts({1, 2}); break;
            }
            allGraphs = command != kPasteInputEq && command != kPasteOutputEq;
        }
    }
    PassLimitsToPartners(limited);
    CProcessor4x8PanelHooks* hooks = PanelHooks();
    if (kind == kDevice) {
        // Zero means no current preset, so the preset name shown becomes empty: the pasted state
        // no longer matches a stored slot. Setting the view it already has makes the panel apply
        // it again.
        m_info.currentPreset = 0;
        if (hooks)
            hooks->SetView(hooks->GetView());
    }
    if (hooks && !allGraphs)
        hooks->InvalidateEqGraphs();
    RefreshPanel(allGraphs);
}

// --- The link copies ---------------------------------------------------------------

void CKoraDevice::PasteDevice(CDevice* source, uint32_t flags)
{
    auto* from = dynamic_cast<CKoraDevice*>(source);
    if (!from || from == this)
        return;
    const CKoraSettings& src = *from->m_current;
    std::vector<CParameterValue> limited;
    {
        CScopedLock lock(*this);
        CKoraSettings& s = *m_current;
        for (int c = 0; c < kChannels; ++c) {
            // The matrix is no entry in kOutputSections, so it is handled here, for outputs only;
            // PasteChannel therefore never copies it.
            if (ChannelCopies::IsOutput(c) && CLinkGroup::CopiesSection(flags, LinkSection::Matrix))
                ChannelCopies::CrossPoints(s, c, src, c);
            for (const SSection& section : SectionsOf(c))
                if (CLinkGroup::CopiesSection(flags, section.flag))
                    section.copy(s, c, src, c);
            // Without the output EQ section the crossover filters have not been replaced, so there
            // is nothing new to limit.
            if (ChannelCopies::IsOutput(c) && CLinkGroup::CopiesSection(flags, LinkSection::OutputEq))
                ClampCrossoverTypes(c, limited);
        }
        m_eqDefeat = from->m_eqDefeat;
        m_eqDefeatWords = from->m_eqDefeatWords;
        CopyHeaderForPaste(from->m_currentHeader);
        QueueParts({kHeaderPart, 0, 1, 2, 3});
    }
    PassLimitsToPartners(limited);
    m_info.currentPreset = 0;
    RefreshPanel(true);
}

// Both channels must be on the same side. Source and target may be in the same device as long as
// the channels differ, which lets a link group inside one unit be aligned.
void CKoraDevice::PasteChannel(CDevice* source, int sourceChannel, int targetChannel, uint32_t flags)
{
    using namespace ChannelCopies;
    auto* from = dynamic_cast<CKoraDevice*>(source);
    const bool inputs = IsInput(sourceChannel) && IsInput(targetChannel);
    const bool outputs = IsOutput(sourceChannel) && IsOutput(targetChannel);
    if (!from || (!inputs && !outputs) || (from == this && sourceChannel == targetChannel))
        return;
    std::vector<CParameterValue> limited;
    {
        CScopedLock lock(*this);
        for (const SSection& section : SectionsOf(targetChannel)) {
            if (!CLinkGroup::CopiesSection(flags, section.flag))
                continue;
            section.copy(*m_current, targetChannel, *from->m_current, sourceChannel);
            // Checked right after the EQ copy, the section that can raise a crossover type.
            if (section.flag == LinkSection::OutputEq)
                ClampCrossoverTypes(targetChannel, limited);
        }
        // EQ defeat follows the source channel whichever sections the flags select.
        m_eqDefeat[targetChannel] = from->m_eqDefeat[sourceChannel];
        m_eqDefeatWords[targetChannel] = from->m_eqDefeatWords[sourceChannel];
        // Names and link masks stay as they are here, so unlike a device copy no header part is
        // queued.
        if (inputs)
            QueueParts({0});
        else
            QueueParts({1, 2, 3});
    }
    PassLimitsToPartners(limited);
    RefreshPanel(true);
}
