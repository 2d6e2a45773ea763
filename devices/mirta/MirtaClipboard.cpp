// A channel column's context menu: the output channel file, copies into the
// core's clipboard and pastes onto every channel linked with the clicked
// one; and the pastes the linking manager runs when a device or a channel
// joins a link group.
#include <span>
#include <vector>

#include "core/system/Core.h"
#include "core/system/FamilyClipboard.h"
#include "core/system/LinkGroup.h"
#include "core/system/MainWindowInterface.h"
#include "devices/mirta/MirtaClipboardContents.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaPanelHooks.h"
#include "devices/mirta/MirtaPresetFiles.h"
#include "platform/FileDialog.h"

namespace {

// Builds a channel's menu from access bits and clipboard contents, runs the chosen command, and
// copies settings between channels and devices. A copy puts the device's whole settings and header
// into the core's family slot, with a kind and channel number that tell a paste which part to
// take. Channel pastes run small per-section functions on the current settings under the device's
// lock, queue the changed blocks there, and redraw once the lock is released. Link-group pastes
// use the same section tables but consult the link flags, which menu pastes do not.
constexpr uint32_t kMenuBase = 35000;
// This model is refused device copy and device paste, whose masks include network matrix bits. Its
// channel copies and pastes depend on the access bits alone.
constexpr int32_t kNoNetworkModel = 508;
constexpr int kInputs = CMirtaSettings::kInputs;
constexpr int kOutputs = CMirtaSettings::kOutputs;
constexpr int kChannels = CMirtaSettings::kChannels;
constexpr const wchar_t* kChannelExtension = L"tessaopc";

// A copy writes the kind into the slot and Holds compares it, so a copied input cannot be pasted
// as an output or as a whole device.
enum EKind : int32_t { kDevice = 1, kOutput = 2, kInput = 3 };
// Each value is its menu id less 35000. ChannelMenuIds and the label table write the ids as
// literals, so they must change together with these.
enum ECommand : int {
    kLoadFile = 1,
    kSaveFile = 2,
    kCopyInput = 3,
    kCopyOutput = 4,
    kCopyDevice = 5,
    kPasteInput = 6,
    kPasteOutput = 7,
    kPasteDevice = 8,
    kPasteInputEq = 9,
    kPasteInputDeq = 10,
    kPasteOutputEq = 11,
};

// The access bits each menu condition needs free of restriction.
namespace Needs {
constexpr uint32_t kCopyInput = 0x2 | 0x8 | 0x20 | 0x80 | 0x200 | 0x400000;
constexpr uint32_t kPasteInput = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400000;
// The EQ and DEQ entries need two bits each, so a partial paste can stay on the menu when the full
// input paste is denied.
constexpr uint32_t kInputEq = 0x4 | 0x8;
constexpr uint32_t kInputDeq = 0x10 | 0x20;
constexpr uint32_t kCopyOutput = 0x2000 | 0x8000 | 0x80000 | 0x200000 | 0x800000 | 0x2000000;
constexpr uint32_t kPasteOutput = 0x1000 | 0x2000 | 0x4000 | 0x8000 | 0x40000 | 0x80000 | 0x100000 | 0x200000 |
                                  0x800000 | 0x1000000 | 0x2000000;
constexpr uint32_t kOutputEq = 0x4000 | 0x8000;
// The union of both channel copy masks and two bits more, so a restriction that stops either
// channel copy stops the device copy as well.
constexpr uint32_t kCopyDevice = kCopyInput | kCopyOutput | 0x800 | 0x20000;
constexpr uint32_t kPasteDevice = kPasteInput | kPasteOutput | 0x400 | 0x800 | 0x10000 | 0x20000;
// What model 508 always denies: it has no network input matrix.
constexpr uint32_t kNetworkMatrix = 0x10000 | 0x20000;
} // namespace Needs

// The family's clipboard slot and its contents; both null while the core
// has none of this family's.
struct SClipboard {
    CFamilyClipboard* slot = nullptr;
    CMirtaClipboardContents* contents = nullptr;

    explicit SClipboard(CCore* core)
    {
        if (!core)
            return;
        slot = core->GetClipboard(kMirtaClipboardSlot);
        // The cast gives null for contents of another type. The slot is then dropped too, so a
        // non-null slot vouches for both pointers.
        contents = slot ? dynamic_cast<CMirtaClipboardContents*>(slot->contents.get()) : nullptr;
        if (!contents)
            slot = nullptr;
    }
    bool Holds(int32_t kind) const { return slot && slot->kind == kind; }
    // The stored number becomes an array index in a paste, so it must lie on the input side: -1 or
    // 8 counts as no input held.
    bool HoldsInput() const { return Holds(kInput) && slot->inputChannel >= 0 && slot->inputChannel < kInputs; }
    bool HoldsOutput() const
    {
        return Holds(kOutput) && slot->outputChannel >= kInputs && slot->outputChannel < kChannels;
    }
};

// Channel c and those of its side whose bits its link mask sets, in order.
std::vector<int> GroupOf(const CMirtaPresetHeader& header, int channel)
{
    const int first = channel < kInputs ? 0 : kInputs;
    // The channel's own bit is forced on, so an empty mask still yields the channel itself.
    // Channel 10 with mask 0x09 gives first 8 and 0x09 | 0x04 = 0x0D, hence channels 8, 10 and 11.
    const unsigned mask = header.linkMasks[channel] | (1u << (channel - first));
    std::vector<int> group;
    for (int k = 0; k < kInputs; ++k)
        if (mask >> k & 1)
            group.push_back(first + k);
    return group;
}

// --- The sections, by channel number (inputs 0-7, outputs 8-15) ---

void CopyInputEq(CMirtaSettings& to, int t, const CMirtaSettings& from, int s)
{
    for (int b = 0; b < CMirtaSettings::kInputBands; ++b)
        to.inputBands[CMirtaSettings::InputBand(t, b)] = from.inputBands[CMirtaSettings::InputBand(s, b)];
    // The high-pass belongs to the EQ section, so an EQ-only paste brings it along.
    to.inputHighPass[t] = from.inputHighPass[s];
}

void CopyInputDeq(CMirtaSettings& to, int t, const CMirtaSettings& from, int s)
{
    for (int b = 0; b < CMirtaSettings::kDeqBands; ++b)
        to.deqBands[CMirtaSettings::DeqBand(t, b)] = from.deqBands[CMirtaSettings::DeqBand(s, b)];
}

// Both channels must be on the same side: for an output target the offset gain is read at s - 8,
// which an input source would turn into a negative index.
void CopyGain(CMirtaSettings& to, int t, const CMirtaSettings& from, int s)
{
    to.gains[t] = from.gains[s];
    if (t >= kInputs)
        to.offsetGains[t - kInputs] = from.offsetGains[s - kInputs];
}

// Delays are indexed by the channel number 0-15, so one function serves both section tables.
void CopyDelay(CMirtaSettings& to, int t, const CMirtaSettings& from, int s)
{
    to.delays[t] = from.delays[s];
}

void CopyCompressor(CMirtaSettings& to, int t, const CMirtaSettings& from, int s)
{
    to.compressors[t] = from.compressors[s];
}

// For outputs only: entry 0 belongs to channel 8, and an input channel would index below the
// array.
void CopyLimiter(CMirtaSettings& to, int t, const CMirtaSettings& from, int s)
{
    to.limiters[t - kInputs] = from.limiters[s - kInputs];
}

void CopyOutputEq(CMirtaSettings& to, int t, const CMirtaSettings& from, int s)
{
    const int o = t - kInputs;
    const int f = s - kInputs;
    for (int b = 0; b < CMirtaSettings::kOutputBands; ++b)
        to.outputBands[CMirtaSettings::OutputBand(o, b)] = from.outputBands[CMirtaSettings::OutputBand(f, b)];
    // Both crossover filters travel with the bands, which is what the menu's "EQ + Xover" entry
    // promises.
    to.outputHighPass[o] = from.outputHighPass[f];
    to.outputLowPass[o] = from.outputLowPass[f];
}

// The 8 local and 8 network cross-points that feed the output.
void CopyMatrix(CMirtaSettings& to, int t, const CMirtaSettings& from, int s)
{
    // Only PasteDevice calls this. The matrix is not in kOutputSections, so pasting a single
    // output leaves the target's cross-points as they were.
    for (int i = 0; i < kInputs; ++i) {
        to.localMatrix[CMirtaSettings::CrossPoint(i, t - kInputs)] =
            from.localMatrix[CMirtaSettings::CrossPoint(i, s - kInputs)];
        to.networkMatrix[CMirtaSettings::CrossPoint(i, t - kInputs)] =
            from.networkMatrix[CMirtaSettings::CrossPoint(i, s - kInputs)];
    }
}

using CopySection = void (*)(CMirtaSettings&, int, const CMirtaSettings&, int);

// The shared signature takes channel numbers 0-15, so a loop can run either table without knowing
// the section; each function converts to its own array's index.
struct SSection {
    uint32_t flag;
    CopySection copy;
};

// The sections a link copy takes unless its group keeps them local.
const SSection kInputSections[] = {
    {LinkSection::InputGains, CopyGain},       {LinkSection::InputDelays, CopyDelay},
    {LinkSection::InputCompressors, CopyCompressor}, {LinkSection::InputEq, CopyInputEq},
    {LinkSection::InputDeq, CopyInputDeq},
};
const SSection kOutputSections[] = {
    {LinkSection::OutputGains, CopyGain},
    {LinkSection::OutputDelays, CopyDelay},
    {LinkSection::OutputLimiters, CopyLimiter},
    {LinkSection::OutputEq, CopyOutputEq},
};

// Ignores the flags, so a menu paste takes every section in the table. A section added there
// reaches menu pastes and link pastes alike.
void CopyInputChannel(CMirtaSettings& to, int t, const CMirtaSettings& from, int s)
{
    for (const SSection& section : kInputSections)
        section.copy(to, t, from, s);
}

void CopyOutputChannel(CMirtaSettings& to, int t, const CMirtaSettings& from, int s)
{
    for (const SSection& section : kOutputSections)
        section.copy(to, t, from, s);
}

// The settings block that holds the channel.
int BlockOf(int channel)
{
    // Inputs 0-3 lie in block 0 and 4-7 in block 1, outputs 8-11 in block 5 and 12-15 in block 6.
    // Channel 13 gives 5 + (13 - 8) / 4 = 6.
    return channel < kInputs ? channel / 4 : 5 + (channel - kInputs) / 4;
}

} // namespace

// --- The menu --------------------------------------------------------------------

std::vector<int> CMirtaDevice::ChannelMenuIds(int channel)
{
    std::vector<int> ids;
    if (channel < 0 || channel >= kChannels)
        return ids;
    const bool noNetwork = GetModelCode() == kNoNetworkModel;
    auto holds = [&](uint32_t needs) {
        return !IsAccessRestricted(needs) && !(noNetwork && (needs & Needs::kNetworkMatrix) != 0);
    };
    const SClipboard clipboard(GetCore());
    if (channel < kInputs) {
        if (holds(Needs::kCopyInput))
            ids.push_back(35003);
        if (clipboard.HoldsInput()) {
            if (holds(Needs::kPasteInput))
                ids.push_back(35006);
            if (holds(Needs::kInputEq))
                ids.push_back(35009);
            if (holds(Needs::kInputDeq))
                ids.push_back(35010);
        }
    } else {
        // Loading a file writes the channel, so it asks for the paste mask, while saving asks for
        // the copy mask.
        if (holds(Needs::kPasteOutput))
            ids.push_back(35001);
        // The 0 between the two ids has no entry in kTexts, so it reaches the menu with an empty
        // text.
        if (holds(Needs::kCopyOutput))
            ids.insert(ids.end(), {35002, 0, 35004});
        if (clipboard.HoldsOutput()) {
            if (holds(Needs::kPasteOutput))
                ids.push_back(35007);
            if (holds(Needs::kOutputEq))
                ids.push_back(35011);
        }
    }
    if (holds(Needs::kCopyDevice))
        ids.push_back(35005);
    if (holds(Needs::kPasteDevice) && clipboard.Holds(kDevice))
        ids.push_back(35008);
    return ids;
}

void CMirtaDevice::ShowChannelContextMenu(int channel)
{
    static const std::pair<int, const char*> kTexts[] = {
        {35001, "Load Output Channel Settings"},
        {35002, "Save Output Channel Settings"},
        {35003, "Copy Input Channel"},
        {35004, "Copy Output Channel"},
        {35005, "Copy Device"},
        {35006, "Paste Input Channel"},
        {35007, "Paste Output Channel"},
        {35008, "Paste Device"},
        {35009, "Paste Input Channel EQ Only"},
        {35010, "Paste Input Channel DEQ Only"},
        {35011, "Paste Output Channel EQ + Xover Only"},
    };
    CCore* core = GetCore();
    if (!core || !core->GetMainWindow())
        return;
    std::vector<CMainWindowInterface::SMenuItem> items;
    for (int id : ChannelMenuIds(channel)) {
        const char* text = "";
        for (const auto& [known, label] : kTexts)
            if (known == id)
                text = label;
        items.push_back({static_cast<uint32_t>(id), text});
    }
    if (items.empty())
        return;
    const uint32_t chosen = core->GetMainWindow()->TrackPopupMenu(items);
    // Ids start at 35001, so a result of 0 runs nothing. 35007 - 35000 = 7 is kPasteOutput.
    if (chosen > kMenuBase)
        OnChannelMenuCommand(static_cast<int>(chosen - kMenuBase), channel);
}

void CMirtaDevice::OnChannelMenuCommand(int command, int channel)
{
    if (channel < 0 || channel >= kChannels)
        return;
    const bool input = channel < kInputs;
    const SClipboard clipboard(GetCore());
    // Captures the whole preset even for one channel; the kind and the channel number kept in the
    // slot select the part to read later.
    auto copy = [&](int32_t kind) {
        GetCore()->ClearClipboards();
        // Looked up again after the clear, so nothing is written through pointers taken before it.
        const SClipboard fresh(GetCore());
        if (!fresh.slot)
            return;
        fresh.slot->kind = kind;
        if (kind == kInput)
            fresh.slot->inputChannel = channel;
        if (kind == kOutput)
            fresh.slot->outputChannel = channel;
        // One lock spans both copies, so the settings and the header in the clipboard belong
        // together.
        CScopedLock lock(*this);
        *fresh.contents->settings = *m_current;
        fresh.contents->header = m_currentHeader;
    };
    // Onto every channel linked with the clicked one, then its blocks.
    auto paste = [&](CopySection section, bool names, std::initializer_list<int> blocks, int source) {
        {
            CScopedLock lock(*this);
            const CMirtaSettings& from = *clipboard.contents->settings;
            // The group comes from this device's own link masks, not from those in the clipboard's
            // header.
            for (int target : GroupOf(m_currentHeader, channel)) {
                section(*m_current, target, from, source);
                if (names)
                    m_currentHeader.channelNames[target] = clipboard.contents->header.channelNames[source];
            }
            // Names live in the header block and need this extra message; the EQ and DEQ pastes
            // change no name and skip it.
            if (names)
                QueueMessage(BuildBlockMessage(0, kHeaderBlock));
            // Callers pass both blocks of the side, since linked channels may fall in either:
            // inputs 2 and 6 lie in blocks 0 and 1.
            for (int block : blocks)
                QueueMessage(BuildBlockMessage(0, block));
        }
    };
    // Null until the control panel is built; a paste then still changes and sends the settings,
    // with no graphs to invalidate.
    CMirtaPanelHooks* hooks = GetBuiltControlPanel() ? PanelHooks() : nullptr;
    switch (command) {
    case kLoadFile:
    case kSaveFile: {
        if (input)
            return;
        const bool save = command == kSaveFile;
        SFileDialog dialog;
        dialog.save = save;
        dialog.title = save ? L"Save Tessa Output Channel Settings" : L"Load Tessa Output Channel Settings";
        dialog.filterName = L"Tessa Output Channel Settings";
        dialog.filterPattern = save ? L"*.tessaopc" : L"*.tessaopc;";
        dialog.defaultSuffix = kChannelExtension;
        const CString path = ShowFileDialog(dialog);
        if (path.empty())
            return;
        // On loading, a path with another extension is dropped without a message.
        if (save)
            SaveOutputChannelFile(channel, path);
        else if (MirtaPresetFiles::FileExtension(path) == kChannelExtension)
            LoadOutputChannelFile(channel, path);
        return;
    }
    case kCopyInput:
        if (input && GetCore())
            copy(kInput);
        return;
    case kCopyOutput:
        if (!input && GetCore())
            copy(kOutput);
        return;
    case kCopyDevice:
        if (GetCore())
            copy(kDevice);
        return;
    case kPasteInput:
        // HoldsInput also guarantees the slot and contents that paste dereferences, so it must
        // come before the call.
        if (!input || !clipboard.HoldsInput())
            return;
        paste(CopyInputChannel, true, {0, 1}, clipboard.slot->inputChannel);
        RedrawWithGraphs();
        return;
    case kPasteInputEq:
    case kPasteInputDeq: {
        if (!input || !clipboard.HoldsInput())
            return;
        const bool eq = command == kPasteInputEq;
        paste(eq ? CopyInputEq : CopyInputDeq, false, {0, 1}, clipboard.slot->inputChannel);
        if (hooks && eq)
            hooks->InvalidateEqGraphs();
        if (hooks && !eq)
            hooks->InvalidateDeqGraph();
        RedrawPanel();
        return;
    }
    case kPasteOutput:
        if (input || !clipboard.HoldsOutput())
            return;
        paste(CopyOutputChannel, true, {5, 6}, clipboard.slot->outputChannel);
        if (hooks) {
            hooks->InvalidateEqGraphs();
            hooks->InvalidateDeqGraph();
        }
        RedrawPanel();
        return;
    case kPasteOutputEq:
        if (input || !clipboard.HoldsOutput())
            return;
        paste(CopyOutputEq, false, {5, 6}, clipboard.slot->outputChannel);
        if (hooks)
            hooks->InvalidateEqGraphs();
        RedrawPanel();
        return;
    case kPasteDevice: {
        if (!clipboard.Holds(kDevice))
            return;
        {
            CScopedLock lock(*this);
            *m_current = *clipboard.contents->settings;
            TakePastedHeaderFields(clipboard.contents->header);
            QueuePreset(0);
        }
        // Recall records slot + 1 here, so 0 says that the settings now match no stored slot.
        m_info.currentPreset = 0;
        if (hooks) {
            hooks->InvalidateEqGraphs();
            hooks->InvalidateDeqGraph();
            hooks->InvalidateCompressorGraphs();
            hooks->SetView(hooks->GetView());
        }
        RedrawPanel();
        return;
    }
    default:
        return;
    }
}

// --- Pastes for link groups -----------------------------------------------------

void CMirtaDevice::TakePastedHeaderFields(const CMirtaPresetHeader& from)
{
    // Both callers hold the lock and queue the preset afterwards. The link masks come along, so
    // the source's link groups replace the device's own.
    CMirtaPresetHeader& h = m_currentHeader;
    h.name = from.name;
    h.channelNames = from.channelNames;
    h.reserved260 = from.reserved260;
    h.recallFlags = from.recallFlags;
    h.reserved268 = from.reserved268;
    // Byte 273, the routing mode, stays the device's own.
    h.modeBytes[0] = from.modeBytes[0];
    h.modeBytes[2] = from.modeBytes[2];
    h.modeBytes[3] = from.modeBytes[3];
    h.linkMasks = from.linkMasks;
    h.secondMasks = from.secondMasks;
    h.thirdMasks = from.thirdMasks;
}

void CMirtaDevice::PasteDevice(CDevice* source, uint32_t linkFlags)
{
    // A device of another family, or none, fails the cast and nothing is copied.
    auto* from = dynamic_cast<CMirtaDevice*>(source);
    if (!from || from == this)
        return;
    {
        CScopedLock lock(*this);
        const CMirtaSettings& src = *from->m_current;
        for (int i = 0; i < kInputs; ++i)
            for (const SSection& section : kInputSections)
                if (CLinkGroup::CopiesSection(linkFlags, section.flag))
                    section.copy(*m_current, i, src, i);
        // The matrix has its own flag, apart from the output table, so a group can share the
        // output sections and still keep its routing local.
        for (int c = kInputs; c < kChannels; ++c) {
            if (CLinkGroup::CopiesSection(linkFlags, LinkSection::Matrix))
                CopyMatrix(*m_current, c, src, c);
            for (const SSection& section : kOutputSections)
                if (CLinkGroup::CopiesSection(linkFlags, section.flag))
                    section.copy(*m_current, c, src, c);
        }
        // Bypass states and header fields are taken whatever the link flags say.
        m_eqBypassAll = from->m_eqBypassAll;
        m_bypassMemory = from->m_bypassMemory;
        TakePastedHeaderFields(from->m_currentHeader);
        QueuePreset(0);
    }
    m_info.currentPreset = 0;
    RedrawWithGraphs();
}

void CMirtaDevice::PasteChannel(CDevice* source, int sourceChannel, int channel, uint32_t linkFlags)
{
    auto* from = dynamic_cast<CMirtaDevice*>(source);
    const bool inRange = sourceChannel >= 0 && sourceChannel < kChannels && channel >= 0 && channel < kChannels;
    // The sides' arrays differ: across them nothing is copied.
    if (!from || !inRange || (sourceChannel < kInputs) != (channel < kInputs) ||
        (from == this && sourceChannel == channel))
        return;
    {
        CScopedLock lock(*this);
        const CMirtaSettings& src = *from->m_current;
        // The two tables differ in length and so in array type; the span lets one loop run either.
        const auto& sections = channel < kInputs ? std::span<const SSection>(kInputSections)
                                                 : std::span<const SSection>(kOutputSections);
        for (const SSection& section : sections)
            if (CLinkGroup::CopiesSection(linkFlags, section.flag))
                section.copy(*m_current, channel, src, sourceChannel);
        m_eqBypassAll[channel] = from->m_eqBypassAll[sourceChannel];
        m_bypassMemory[channel] = from->m_bypassMemory[sourceChannel];
        // One channel changed, so its one block is enough. Nothing spreads to linked channels
        // here, and names stay as they were, so no header block is queued.
        QueueMessage(BuildBlockMessage(0, BlockOf(channel)));
    }
    RedrawWithGraphs();
}
