// The channel menu of a Loma device, its copies into the core's clipboard
// and pastes from it into every channel linked with the clicked one, and
// the copies a link group makes between two Loma devices.
#include <span>
#include <vector>

#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "core/system/LinkGroup.h"
#include "core/system/MainWindowMessages.h"
#include "devices/loma/LomaBlockCodec.h"
#include "devices/loma/LomaChannelCopies.h"
#include "devices/loma/LomaClipboardContents.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaPanelHooks.h"
#include "platform/FileDialog.h"

using namespace LomaChannelCopies;

namespace {

// A menu id is this base plus an ECommand value: 35003 less 35000 is 3, kCopyInput. A new row
// needs both numbers to agree.
constexpr uint32_t kMenuBase = 35000;
// The first output slot. Slots count inputs from 0 and outputs from here, whatever the model's
// input count, whereas compact channels run the outputs on directly after the last input.
constexpr int kSide = CLomaPresetHeader::kSideSlots;

// The pastes test for the exact kind, so a copied device does not serve as a copied input although
// its settings are there.
enum EKind : int32_t { kEmpty = 0, kDevice = 1, kInputChannel = 2, kOutputChannel = 3 };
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
    kPasteOutputEq = 10,
};

// Which slots an item is offered on, and what the clipboard must hold.
enum class ENeeds { Input, Output, Any };

struct SMenuRow {
    uint32_t id; // 0: a separator
    const char* text;
    ENeeds needs;
    int32_t holds; // a clipboard kind, kEmpty for none
};

// Rows are offered in this order. The separator counts as an output row, so it parts the file
// items from the copies and stays off an input's menu.
const SMenuRow kMenu[] = {
    {35003, "Copy Input Channel", ENeeds::Input, kEmpty},
    {35006, "Paste Input Channel", ENeeds::Input, kInputChannel},
    {35009, "Paste Input Channel EQ Only", ENeeds::Input, kInputChannel},
    {35001, "Load Output Channel Settings", ENeeds::Output, kEmpty},
    {35002, "Save Output Channel Settings", ENeeds::Output, kEmpty},
    {0, "", ENeeds::Output, kEmpty},
    {35004, "Copy Output Channel", ENeeds::Output, kEmpty},
    {35007, "Paste Output Channel", ENeeds::Output, kOutputChannel},
    {35010, "Paste Output Channel EQ + Xover Only", ENeeds::Output, kOutputChannel},
    {35005, "Copy Device", ENeeds::Any, kEmpty},
    {35008, "Paste Device", ENeeds::Any, kDevice},
};

// The core's Loma clipboard with its contents; both null without them.
struct SClipboard {
    CFamilyClipboard* slot = nullptr;
    CLomaClipboardContents* contents = nullptr;

    // Leaves either both pointers set or both null: a slot whose contents are of another type is
    // dropped as well.
    explicit SClipboard(CCore* core)
    {
        if (!core)
            return;
        slot = core->GetClipboard(kLomaClipboardSlot);
        contents = slot ? dynamic_cast<CLomaClipboardContents*>(slot->contents.get()) : nullptr;
        if (!contents)
            slot = nullptr;
    }
    // True also means that contents is set, so a paste may read it after this one test.
    bool Holds(int32_t kind) const { return slot && slot->kind == kind; }
};

// A link group's copy of one channel: input i, or output o with its
// channel c, of both devices alike.
struct SChannel {
    // Both numbers travel together because the settings index some fields by side and others by
    // compact channel: output 1 behind 4 inputs is {1, 5}.
    int index;   // input i or output o
    int channel; // the compact number
};

using CopySection = void (*)(CLomaSettings&, SChannel, const CLomaSettings&, SChannel);

// Ties one section flag of a link group to the copy it allows.
struct SSection {
    uint32_t flag;
    CopySection copy;
};

// Channels are compact numbers; inputs and outputs by their own numbers.
void Gain(CLomaSettings& s, SChannel t, const CLomaSettings& f, SChannel c)
{
    // Target and source channels can differ even for the same output, when the models have
    // different input counts: output 0 is channel 2 behind 2 inputs and channel 4 behind 4.
    s.gains[t.channel] = f.gains[c.channel];
}

void Delay(CLomaSettings& s, SChannel t, const CLomaSettings& f, SChannel c)
{
    s.delays[t.channel] = f.delays[c.channel];
}

// Compressors are kept per input and limiters per output, so both copies use the side's own number
// rather than the compact one.
void Compressor(CLomaSettings& s, SChannel t, const CLomaSettings& f, SChannel c)
{
    s.compressors[t.index] = f.compressors[c.index];
}

void Limiter(CLomaSettings& s, SChannel t, const CLomaSettings& f, SChannel c)
{
    s.limiters[t.index] = f.limiters[c.index];
}

// Fits a copy that takes plain numbers to the CopySection signature. The copy is a template
// argument because the tables hold plain function pointers, which cannot carry a second function
// along.
template <void (*Copy)(CLomaSettings&, int, const CLomaSettings&, int)>
void ByIndex(CLomaSettings& s, SChannel t, const CLomaSettings& f, SChannel c)
{
    Copy(s, t.index, f, c.index);
}

const SSection kInputSections[] = {
    {LinkSection::InputGains, Gain},
    {LinkSection::InputDelays, Delay},
    {LinkSection::InputCompressors, Compressor},
    {LinkSection::InputEq, ByIndex<InputEq>},
    {LinkSection::InputDeq, ByIndex<InputDeq>},
};

const SSection kOutputSections[] = {
    {LinkSection::OutputGains, Gain},
    {LinkSection::OutputDelays, Delay},
    {LinkSection::OutputLimiters, Limiter},
    {LinkSection::OutputEq, ByIndex<OutputEq>},
    {LinkSection::OutputDeq, ByIndex<OutputDeq>},
};

// The sections of one table write separate fields, so their order there has no effect on the
// result.
void CopySections(std::span<const SSection> sections, uint32_t flags, CLomaSettings& to, SChannel target,
                  const CLomaSettings& from, SChannel source)
{
    for (const SSection& section : sections)
        if (CLinkGroup::CopiesSection(flags, section.flag))
            section.copy(to, target, from, source);
}

// OnChannelMenuCommand takes an empty path as no file chosen and ends there.
CString AskOutputChannelFile(bool save)
{
    SFileDialog dialog;
    dialog.save = save;
    dialog.title = save ? L"Save Wyke Output Channel Settings" : L"Load Wyke Output Channel Settings";
    dialog.filterName = L"Kora Output Channel Settings";
    dialog.filterPattern = L"*.wykeopc";
    dialog.defaultSuffix = L"wykeopc";
    return ShowFileDialog(dialog);
}

} // namespace

// --- The menu ----------------------------------------------------------------------

bool CLomaDevice::IsInputSlot(int slot) const
{
    return slot >= 0 && slot < m_model.inputs;
}

// A slot between the model's last input and kSide, or past its last output, is on neither side,
// and the menu code does nothing for it.
bool CLomaDevice::IsOutputSlot(int slot) const
{
    return slot >= kSide && slot < kSide + m_model.outputs;
}

// A row passes when its side fits the slot and, for a paste, when the clipboard holds that very
// kind. After an input was copied, an input's menu has both input pastes but no device paste.
std::vector<CMainWindowInterface::SMenuItem> CLomaDevice::ChannelMenuItems(int slot)
{
    std::vector<CMainWindowInterface::SMenuItem> items;
    const bool input = IsInputSlot(slot);
    const bool output = IsOutputSlot(slot);
    if (!input && !output)
        return items;
    const SClipboard clipboard(GetCore());
    for (const SMenuRow& row : kMenu) {
        const bool offered =
            row.needs == ENeeds::Any || (row.needs == ENeeds::Input ? input : output);
        if (offered && (row.holds == kEmpty || clipboard.Holds(row.holds)))
            items.push_back({row.id, row.text});
    }
    return items;
}

void CLomaDevice::ShowChannelContextMenu(int slot)
{
    CCore* core = GetCore();
    if (!core || !core->GetMainWindow())
        return;
    const std::vector<CMainWindowInterface::SMenuItem> items = ChannelMenuItems(slot);
    if (items.empty())
        return;
    const uint32_t chosen = core->GetMainWindow()->TrackPopupMenu(items);
    // A result of 0 or the base itself runs nothing; 35009 becomes command 9, kPasteInputEq.
    if (chosen > kMenuBase)
        OnChannelMenuCommand(static_cast<int>(chosen - kMenuBase), slot);
}

// The side is tested again for each channel command, since command and slot arrive as separate
// numbers: an input command on an output slot does nothing. The device commands run from either
// side.
void CLomaDevice::OnChannelMenuCommand(int command, int slot)
{
    const bool input = IsInputSlot(slot);
    const bool output = IsOutputSlot(slot);
    if (!input && !output)
        return;
    switch (command) {
    case kLoadOutputFile:
    case kSaveOutputFile: {
        if (!output)
            return;
        const bool save = command == kSaveOutputFile;
        const CString path = AskOutputChannelFile(save);
        if (path.empty())
            return;
        if (save)
            SaveOutputChannelFile(slot, path);
        else
            LoadOutputChannelFile(slot, path);
        return;
    }
    case kCopyInput:
        if (input)
            CopyToClipboard(kInputChannel, slot);
        return;
    case kCopyOutput:
        if (output)
            CopyToClipboard(kOutputChannel, slot);
        return;
    case kCopyDevice:
        CopyToClipboard(kDevice, slot);
        return;
    case kPasteInput:
    case kPasteInputEq:
        if (input)
            PasteInputFromClipboard(command == kPasteInputEq, slot);
        return;
    case kPasteOutput:
    case kPasteOutputEq:
        if (output)
            PasteOutputFromClipboard(command == kPasteOutputEq, slot);
        return;
    case kPasteDevice:
        PasteDeviceFromClipboard();
        return;
    default:
        return;
    }
}

// Takes the whole preset whatever the kind. Kind and slot only tell a later paste which part of it
// to read.
void CLomaDevice::CopyToClipboard(int32_t kind, int slot)
{
    if (!GetCore())
        return;
    // Cleared before the lookup below, so that the pointers held there are those found after the
    // clearing.
    GetCore()->ClearClipboards();
    const SClipboard clipboard(GetCore());
    if (!clipboard.slot)
        return;
    clipboard.slot->kind = kind;
    if (kind == kInputChannel)
        clipboard.slot->inputChannel = slot;
    else if (kind == kOutputChannel)
        clipboard.slot->outputChannel = slot;
    // One lock covers both copies, so the settings and the header in the clipboard belong
    // together.
    CScopedLock lock(*this);
    *clipboard.contents->settings = *m_store.current;
    clipboard.contents->header = m_store.currentHeader;
}

// --- Pastes from the clipboard --------------------------------------------------------

void CLomaDevice::PasteInputFromClipboard(bool eqOnly, int slot)
{
    const SClipboard clipboard(GetCore());
    // The copied slot is checked against this device's model, because the clipboard is the core's
    // and may have been filled by another Loma device.
    if (!clipboard.Holds(kInputChannel) || !IsInputSlot(clipboard.slot->inputChannel))
        return;
    const int f = clipboard.slot->inputChannel;
    const CLomaSettings& from = *clipboard.contents->settings;
    CLomaSettings& s = *m_store.current;
    // Indexed without a check: OnChannelMenuCommand has already made sure that the slot is an
    // input. The clicked input is itself reached through its own bit in this mask.
    const uint8_t mask = m_store.currentHeader.inputLinkMasks[slot];
    for (int i = 0; i < m_model.inputs; ++i) {
        // With mask 0b0101 inputs 0 and 2 take the copy, and the others are passed over.
        if (!(mask >> i & 1))
            continue;
        InputEq(s, i, from, f);
        if (eqOnly)
            continue;
        s.gains[i] = from.gains[f];
        s.delays[i] = from.delays[f];
        s.compressors[i] = from.compressors[f];
        m_store.currentHeader.channelNames[i] = clipboard.contents->header.channelNames[f];
    }
    // Comes after the last copy and before the block is built, so that whatever it changes is sent
    // too.
    s.HoldThresholds();
    {
        CScopedLock lock(*this);
        // The channel names are in the header, which an EQ-only paste leaves alone and so need not
        // send.
        if (!eqOnly)
            QueueMessage(BuildSettingsBlock(0, Command::HeaderBlock));
        QueueMessage(BuildSettingsBlock(0, LomaBlockCodec::kInputsBlock));
    }
    RedrawPanel(true);
}

void CLomaDevice::PasteOutputFromClipboard(bool eqOnly, int slot)
{
    const SClipboard clipboard(GetCore());
    if (!clipboard.Holds(kOutputChannel) || !IsOutputSlot(clipboard.slot->outputChannel))
        return;
    // From slot to output number: slot kSide + 1 is output 1.
    const int p = clipboard.slot->outputChannel - kSide;
    const int inputs = m_model.inputs;
    const CLomaSettings& from = *clipboard.contents->settings;
    CLomaSettings& s = *m_store.current;
    // The masks are kept by output number as well, so the clicked slot loses its side offset too.
    const uint8_t mask = m_store.currentHeader.outputLinkMasks[slot - kSide];
    for (int k = 0; k < m_model.outputs; ++k) {
        if (!(mask >> k & 1))
            continue;
        // Brings the high-pass and low-pass filters along with the bands, which is why the EQ-only
        // paste also carries the crossover.
        OutputEq(s, k, from, p);
        if (eqOnly)
            continue;
        s.gains[inputs + k] = from.gains[inputs + p];
        s.delays[inputs + k] = from.delays[inputs + p];
        s.limiters[k] = from.limiters[p];
        // Names are kept by slot, hence kSide + k here against inputs + k for the gains and
        // delays.
        m_store.currentHeader.channelNames[kSide + k] = clipboard.contents->header.channelNames[kSide + p];
    }
    s.HoldThresholds();
    {
        CScopedLock lock(*this);
        if (!eqOnly)
            QueueMessage(BuildSettingsBlock(0, Command::HeaderBlock));
        QueueMessage(BuildSettingsBlock(0, LomaBlockCodec::kOutputsBlock));
    }
    RedrawPanel(true);
}

// Copies field by field instead of assigning the header, so a field added to it later stays this
// device's own until it is listed here.
void CLomaDevice::TakeHeaderForPaste(const CLomaPresetHeader& from)
{
    // The sample rate and device byte 1 are this device's own.
    CLomaPresetHeader& h = m_store.currentHeader;
    h.name = from.name;
    h.channelNames = from.channelNames;
    h.deviceValueA = from.deviceValueA;
    h.recallFlags = from.recallFlags;
    h.deviceValueB = from.deviceValueB;
    for (int b : {0, 2, 3})
        h.deviceBytes[b] = from.deviceBytes[b];
    h.inputLinkMasks = from.inputLinkMasks;
    h.outputLinkMasks = from.outputLinkMasks;
}

// Takes no lock itself: both callers hold it, from changing the settings until the three blocks
// are queued. Block set 0 is the current settings, not a stored preset.
void CLomaDevice::QueueCurrentPreset()
{
    for (int block : {Command::HeaderBlock, LomaBlockCodec::kInputsBlock, LomaBlockCodec::kOutputsBlock})
        QueueMessage(BuildSettingsBlock(0, block));
}

void CLomaDevice::PasteDeviceFromClipboard()
{
    const SClipboard clipboard(GetCore());
    if (!clipboard.Holds(kDevice))
        return;
    {
        // Held over the copy and the queueing, so the blocks are built from the settings just
        // pasted. The thresholds are held before that for the same reason.
        CScopedLock lock(*this);
        *m_store.current = *clipboard.contents->settings;
        m_store.current->HoldThresholds();
        TakeHeaderForPaste(clipboard.contents->header);
        QueueCurrentPreset();
    }
    m_store.SetCurrentPreset(0);
    if (CLomaPanelHooks* hooks = PanelHooks())
        hooks->SetView(hooks->GetView());
    RedrawPanel(true);
}

// --- Copies of link groups --------------------------------------------------------------

void CLomaDevice::PasteDevice(CDevice* source, uint32_t flags)
{
    // A null source or a device of another family gives null here, and nothing is pasted.
    auto* from = dynamic_cast<CLomaDevice*>(source);
    if (!from)
        return;
    const CLomaSettings& src = *from->m_store.current;
    const int inputs = m_model.inputs;
    const int sourceInputs = from->m_model.inputs;
    {
        CScopedLock lock(*this);
        CLomaSettings& s = *m_store.current;
        // Inputs have the same number in both lists, so one pair serves both devices. The flags
        // pick the sections, and the loop runs over this model's inputs.
        for (int i = 0; i < inputs; ++i)
            CopySections(kInputSections, flags, s, {i, i}, src, {i, i});
        // All four outputs, whether the model uses them or not.
        for (int o = 0; o < CLomaSettings::kOutputs; ++o) {
            // Each side adds its own input count: with 4 inputs here and 2 in the source, output 1
            // goes from channel 3 to channel 5.
            CopySections(kOutputSections, flags, s, {o, inputs + o}, src, {o, sourceInputs + o});
            if (CLinkGroup::CopiesSection(flags, LinkSection::Matrix))
                CrossPoints(s, o, src, o);
        }
        s.HoldThresholds();
        // The header's fields are taken whatever the flags say; these choose among the settings
        // only.
        TakeHeaderForPaste(from->m_store.currentHeader);
        QueueCurrentPreset();
    }
    m_store.SetCurrentPreset(0);
    RedrawPanel(true);
}

// Copies to the one target channel and does not follow its link mask. Both numbers are compact,
// each counted in its own device's model.
void CLomaDevice::PasteChannel(CDevice* source, int sourceChannel, int targetChannel, uint32_t flags)
{
    auto* from = dynamic_cast<CLomaDevice*>(source);
    if (!from)
        return;
    const int inputs = m_model.inputs;
    const int sourceInputs = from->m_model.inputs;
    const bool sourceInput = sourceChannel >= 0 && sourceChannel < sourceInputs;
    const bool sourceOutput = sourceChannel >= sourceInputs && sourceChannel < from->GetNumChannels();
    const bool targetInput = targetChannel >= 0 && targetChannel < inputs;
    const bool targetOutput = targetChannel >= inputs && targetChannel < GetNumChannels();
    // Inputs go to inputs and outputs to outputs; a mixed pair or a number outside its model ends
    // here.
    if (!(sourceInput && targetInput) && !(sourceOutput && targetOutput))
        return;
    {
        CScopedLock lock(*this);
        CLomaSettings& s = *m_store.current;
        const CLomaSettings& src = *from->m_store.current;
        if (sourceInput) {
            CopySections(kInputSections, flags, s, {targetChannel, targetChannel}, src, {sourceChannel, sourceChannel});
        } else {
            // Taking off each device's own input count gives the output numbers: target channel 5
            // behind 4 inputs is {1, 5}, source channel 3 behind 2 inputs is {1, 3}.
            CopySections(kOutputSections, flags, s, {targetChannel - inputs, targetChannel}, src,
                         {sourceChannel - sourceInputs, sourceChannel});
        }
        s.HoldThresholds();
        // One side changed and no header field did, so a single block is enough.
        QueueMessage(BuildSettingsBlock(0, sourceInput ? LomaBlockCodec::kInputsBlock : LomaBlockCodec::kOutputsBlock));
    }
    RedrawPanel(true);
}
