// The channel context menu: copies into the core's clipboards and pastes
// from either generation's clipboard into every channel linked with the
// clicked one.
#include <vector>

#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/ChannelCopies.h"
#include "devices/proc4x8/FirstGenerationImport.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/proc4x8/SelvaClipboardContents.h"

namespace {

// Menu ids are this base plus an ECommand value: id 35009 gives 9, kPasteInputEq. The row ids
// below are written out in full, so a renumbered command needs its rows changed with it.
constexpr uint32_t kMenuBase = 35000;
constexpr const char* kLinkWarning = "This paste operation will not paste to channels and devices in link objects";
constexpr const char* kFirNotCopied = "FIR coefficients not copied from source channel";

// Kept in a clipboard's kind to tell which paste its contents are meant for. CopyToClipboard
// stores the whole settings and header whatever the kind, so the kind and the recorded channel
// alone mark the part that was copied.
enum EKind : int32_t { kEmpty = 0, kDevice = 1, kOutputChannel = 2, kInputChannel = 3 };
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
    kPasteInputGeq = 12,
};

// The access areas each menu condition needs free of restriction.
namespace Needs {
using namespace AccessBit;
constexpr uint32_t kCopyInput = InputDeqView | InputEqView | InputGeqView | InputGainsView | InputPhaseView |
                                InputCompressorView | InputDelayView;
constexpr uint32_t kInputEqPaste = InputEqEdit | InputEqView;
constexpr uint32_t kInputDeqPaste = InputDeqEdit | InputDeqView;
constexpr uint32_t kInputGeqPaste = InputGeqEdit | InputGeqView;
// Takes in the needs of the three partial pastes. A restriction on the DEQ areas therefore hides
// the full paste while the EQ and GEQ items can still be offered.
constexpr uint32_t kPasteInput = kInputEqPaste | kInputDeqPaste | kInputGeqPaste | InputGainsEdit | InputGainsView |
                                 InputPhaseView | InputCompressorEdit | InputCompressorView | InputDelayEdit |
                                 InputDelayView;
constexpr uint32_t kOutputEqPaste = OutputEqEdit | OutputEqView;
constexpr uint32_t kCopyOutput =
    OutputEqView | OutputGainsView | OutputMutesView | OutputPhaseView | OutputLimiterView | OutputDelayView;
constexpr uint32_t kPasteOutput = kOutputEqPaste | OutputGainsEdit | OutputGainsView | OutputMutesEdit |
                                  OutputMutesView | OutputPhaseView | OutputLimiterEdit | OutputLimiterView |
                                  OutputDelayEdit | OutputDelayView;
constexpr uint32_t kCopyDevice = kCopyInput | kCopyOutput | MatrixView;
constexpr uint32_t kPasteDevice = kPasteInput | kPasteOutput | MatrixEdit | MatrixView;
} // namespace Needs

// What a clipboard must hold for an item to be offered.
enum class EHolds { Nothing, InputChannel, SelvaInputChannel, OutputChannel, Device };

// One menu item. It is shown only when its access areas are unrestricted and a clipboard holds
// what it asks for; a row that fails either test is left out, not greyed.
struct SMenuRow {
    uint32_t id; // 0: a separator
    const char* text;
    uint32_t needs;
    EHolds holds;
};

// The rows appear in this order. The GEQ row asks for second-generation contents because
// PasteInput takes no GEQ from a first-generation clipboard.
const SMenuRow kInputMenu[] = {
    {35003, "Copy Input Channel", Needs::kCopyInput, EHolds::Nothing},
    {35006, "Paste Input Channel", Needs::kPasteInput, EHolds::InputChannel},
    {35009, "Paste Input Channel EQ Only", Needs::kInputEqPaste, EHolds::InputChannel},
    {35010, "Paste Input Channel DEQ Only", Needs::kInputDeqPaste, EHolds::InputChannel},
    {35012, "Paste Input Channel GEQ Only", Needs::kInputGeqPaste, EHolds::SelvaInputChannel},
    {35005, "Copy Device", Needs::kCopyDevice, EHolds::Nothing},
    {35008, "Paste Device", Needs::kPasteDevice, EHolds::Device},
};

// The separator has the same needs as the save item above it and the copy item below it, so these
// three appear or vanish together.
const SMenuRow kOutputMenu[] = {
    {35001, "Load Output Channel Settings", Needs::kPasteOutput, EHolds::Nothing},
    {35002, "Save Output Channel Settings", Needs::kCopyOutput, EHolds::Nothing},
    {0, "", Needs::kCopyOutput, EHolds::Nothing},
    {35004, "Copy Output Channel", Needs::kCopyOutput, EHolds::Nothing},
    {35007, "Paste Output Channel", Needs::kPasteOutput, EHolds::OutputChannel},
    {35011, "Paste Output Channel EQ + Xover Only", Needs::kOutputEqPaste, EHolds::OutputChannel},
    {35005, "Copy Device", Needs::kCopyDevice, EHolds::Nothing},
    {35008, "Paste Device", Needs::kPasteDevice, EHolds::Device},
};

// The two clipboards as the device's family reads them: the slot its
// descriptor names, of second-generation contents, and the first
// generation's. Either may be missing.
struct SClipboards {
    // After construction selva is set only if selvaContents is, and kora only if koraContents is.
    // The paste code relies on this: once SelvaHolds or KoraHolds is true it dereferences the
    // contents without another check.
    CFamilyClipboard* selva = nullptr;
    CFamilyClipboard* kora = nullptr;
    CSelvaClipboardContents* selvaContents = nullptr;
    CKoraClipboardContents* koraContents = nullptr;

    // Only borrows the core's clipboards, so each operation builds its own instance. Without a
    // core all four pointers stay null, and with no family found for the device the selva pair
    // does; every Holds test on a null clipboard is then false.
    SClipboards(CCore* core, CDevice& device)
    {
        if (!core)
            return;
        if (const SFamilyDescriptor* family = core->FindFamilyOf(device))
            selva = core->GetClipboard(family->clipboardSlot);
        kora = core->GetClipboard(kKoraClipboardSlot);
        if (selva)
            selvaContents = dynamic_cast<CSelvaClipboardContents*>(selva->contents.get());
        if (kora)
            koraContents = dynamic_cast<CKoraClipboardContents*>(kora->contents.get());
        // A slot whose contents are of another type counts as a missing clipboard, whatever kind
        // it reports.
        if (!selvaContents)
            selva = nullptr;
        if (!koraContents)
            kora = nullptr;
    }
    bool SelvaHolds(int32_t kind) const { return selva && selva->kind == kind; }
    bool KoraHolds(int32_t kind) const { return kora && kora->kind == kind; }
    bool Holds(int32_t kind) const { return SelvaHolds(kind) || KoraHolds(kind); }
    bool Offers(EHolds holds) const
    {
        // A row that needs nothing is offered even with both clipboards missing. For an input
        // channel, a first-generation copy satisfies InputChannel but not SelvaInputChannel.
        switch (holds) {
        case EHolds::Nothing: return true;
        case EHolds::InputChannel: return Holds(kInputChannel);
        case EHolds::SelvaInputChannel: return Holds(kInputChannel) && SelvaHolds(kInputChannel);
        case EHolds::OutputChannel: return Holds(kOutputChannel);
        case EHolds::Device: return Holds(kDevice);
        }
        return false;
    }
};

// --- First-generation channel copies -------------------------------------------

void KoraInputEq(CSelvaSettings& to, int t, const CKoraSettings& from, int s)
{
    // The loop runs over the target's bands, not the source's. Any band past the first
    // generation's count is reset, since otherwise the target would keep old filters that the
    // source channel never had.
    for (int b = 0; b < CSelvaSettings::kInputBands; ++b) {
        CFilterObj& band = to.inputBands[CSelvaSettings::InputBand(t, b)];
        if (b < CKoraSettings::kInputBands)
            band = from.inputBands[CKoraSettings::InputBand(s, b)];
        else
            band.Reset();
    }
    to.inputHighPass[t] = from.inputHighPass[s];
}

void KoraInputDeq(CSelvaSettings& to, int t, const CKoraSettings& from, int s)
{
    // As with the input EQ, target bands that have no first-generation counterpart are reset
    // rather than left with their old settings.
    for (int b = 0; b < CSelvaSettings::kDeqBands; ++b) {
        CDEQObj& band = to.deqBands[CSelvaSettings::DeqBand(t, b)];
        if (b < CKoraSettings::kDeqBands)
            band = from.inputDeqBands[CKoraSettings::DeqBand(s, b)];
        else
            band.Reset();
    }
}

// Output channels t and s are indices 4-11.
void KoraOutputEq(CSelvaSettings& to, int t, const CKoraSettings& from, int s)
{
    // The output arrays count from the first output, not from the first channel: with four inputs,
    // channel 6 is output 2. The gains and delays in PasteOutput are indexed by the full channel
    // number instead.
    const int tj = t - CSelvaSettings::kInputs;
    const int sj = s - CKoraSettings::kInputs;
    for (int b = 0; b < CSelvaSettings::kOutputBands; ++b) {
        CFilterObj& band = to.outputBands[CSelvaSettings::OutputBand(tj, b)];
        if (b < CKoraSettings::kOutputBands)
            band = from.outputBands[CKoraSettings::OutputBand(sj, b)];
        else
            band.Reset();
    }
    // The two crossover filters travel with the bands, which is why the EQ-only output paste moves
    // them too.
    to.outputHighPass[tj] = from.outputHighPass[sj];
    to.outputLowPass[tj] = from.outputLowPass[sj];
}

} // namespace

// --- The menu --------------------------------------------------------------------

void CProcessor4x8Device::ShowChannelContextMenu(int channel)
{
    // The main window tracks the menu, so without a core or a window there is nothing to show it
    // on.
    if (channel < 0 || channel >= kChannels || !GetCore() || !GetCore()->GetMainWindow())
        return;
    const SClipboards clipboards(GetCore(), *this);
    std::vector<CMainWindowInterface::SMenuItem> items;
    // Generic over the row array because the two menus differ in length and so in type.
    auto add = [&](const auto& rows) {
        for (const SMenuRow& row : rows)
            if (!IsAccessRestricted(row.needs) && clipboards.Offers(row.holds))
                items.push_back({row.id, row.text});
    };
    if (ChannelCopies::IsInput(channel))
        add(kInputMenu);
    else
        add(kOutputMenu);
    // A result at or below the base, 0 included, runs no command. The subtraction turns 35003 into
    // 3, kCopyInput.
    const uint32_t chosen = GetCore()->GetMainWindow()->TrackPopupMenu(items);
    if (chosen > kMenuBase)
        OnChannelMenuCommand(static_cast<int>(chosen - kMenuBase), channel);
}

// Checks the channel's side again for each channel command, so a command that does not fit the
// side does nothing. The device commands work from either side.
void CProcessor4x8Device::OnChannelMenuCommand(int command, int channel)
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
    case kPasteInputGeq:
        if (input)
            PasteInput(command, channel);
        break;
    case kPasteOutput:
    case kPasteOutputEq:
        if (output)
            PasteOutput(command, channel);
        break;
    case kPasteDevice:
        PasteDeviceFromClipboard();
        break;
    default:
        break;
    }
}

// --- Copies ----------------------------------------------------------------------

void CProcessor4x8Device::CopyToClipboard(int kind, int channel)
{
    if (!GetCore())
        return;
    // Cleared before the lookup and the writes below, so that the clear cannot wipe the new copy
    // and a first-generation clipboard is not left competing with it.
    GetCore()->ClearClipboards();
    const SClipboards clipboards(GetCore(), *this);
    if (!clipboards.selva)
        return;
    clipboards.selva->kind = kind;
    // Only the index of the channel is recorded, and only for the matching kind. The paste later
    // uses it to pick that channel out of the whole settings.
    if (kind == kInputChannel)
        clipboards.selva->inputChannel = channel;
    else if (kind == kOutputChannel)
        clipboards.selva->outputChannel = channel;
    // Held over both copies so that settings and header come from the same moment. The clipboard
    // gets its own values, so later edits on the device do not change what is pasted.
    CScopedLock lock(*this);
    *clipboards.selvaContents->settings = *m_current;
    clipboards.selvaContents->header = m_currentHeader;
}

// --- Pastes ----------------------------------------------------------------------

namespace {

// The channels a paste reaches: those in the clicked channel's link mask,
// on its own side.
std::vector<int> Targets(const CPresetHeader4x8& header, int channel)
{
    // Mask bits count from the first channel of the clicked channel's own side. For output channel
    // 5 with mask 5, bits 0 and 2 are set and the targets are channels 4 and 6.
    const bool input = ChannelCopies::IsInput(channel);
    const int first = input ? 0 : CSelvaSettings::kInputs;
    const int count = input ? CSelvaSettings::kInputs : CSelvaSettings::kOutputs;
    std::vector<int> targets;
    // The shift binds tighter than the mask, so this tests bit n. The clicked channel gets no
    // special treatment: it is a target only if its own bit is set in its mask.
    for (int n = 0; n < count; ++n)
        if (header.linkMasks[channel] >> n & 1)
            targets.push_back(first + n);
    return targets;
}

// Asks the core about link objects, which are separate from the header's link masks that chose the
// targets. It stops at the first linked target, so several of them still give one message.
void WarnOfLinkedTargets(CDevice& device, const std::vector<int>& targets)
{
    for (int t : targets) {
        if (CCore::IsChannelLinked(&device, t)) {
            CCore::ShowMessageBox(kLinkWarning, false);
            return;
        }
    }
}

} // namespace

// Copies parts of one clipboard channel into the targets under the lock, then queues the changed
// parts and refreshes the panel. The second-generation clipboard is tried first and the
// first-generation one only if that does not fit.
void CProcessor4x8Device::PasteInput(int command, int channel)
{
    const std::vector<int> targets = Targets(m_currentHeader, channel);
    // Only informs: the paste goes on for all targets afterwards. The message is shown before the
    // lock is taken, so the device is not held while the user reads it.
    WarnOfLinkedTargets(*this, targets);
    const SClipboards clipboards(GetCore(), *this);
    bool pasted = false;
    {
        CScopedLock lock(*this);
        CSelvaSettings& s = *m_current;
        // The kind alone is not enough, because the recorded index is used to subscript the source
        // arrays. It must also name an input.
        if (clipboards.SelvaHolds(kInputChannel) && ChannelCopies::IsInput(clipboards.selva->inputChannel)) {
            pasted = true;
            const CSelvaSettings& from = *clipboards.selvaContents->settings;
            const int src = clipboards.selva->inputChannel;
            // The source is the clipboard's copy, not the live settings, so the order of the
            // targets does not matter even when the copied channel is one of them.
            for (int t : targets) {
                using namespace ChannelCopies;
                if (command == kPasteInput) {
                    Gain(s, t, from, src);
                    Delay(s, t, from, src);
                    Compressor(s, t, from, src);
                    m_currentHeader.channelNames[t] = clipboards.selvaContents->header.channelNames[src];
                }
                // The full paste passes all of these tests, while a partial paste passes just its
                // own. A new partial command needs a test here and a choice of parts in the
                // queueing below.
                if (command == kPasteInput || command == kPasteInputGeq)
                    Geq(s, t, from, src);
                if (command == kPasteInput || command == kPasteInputEq)
                    InputEq(s, t, from, src);
                if (command == kPasteInput || command == kPasteInputDeq)
                    InputDeq(s, t, from, src);
            }
        } else if (clipboards.KoraHolds(kInputChannel) && ChannelCopies::IsInput(clipboards.kora->inputChannel) &&
                   command != kPasteInputGeq) {
            pasted = true;
            const CKoraSettings& from = *clipboards.koraContents->settings;
            const int src = clipboards.kora->inputChannel;
            for (int t : targets) {
                // Unlike the second-generation branch, this one leaves the target's channel name
                // as it is.
                if (command == kPasteInput) {
                    s.gains[t] = from.gains[src];
                    s.delays[t] = from.delays[src];
                    s.compressors[t] = from.compressors[src];
                    s.compressors[t].SetReferenceLevel(from.compressors[src].GetReferenceLevel());
                }
                if (command == kPasteInput || command == kPasteInputEq)
                    KoraInputEq(s, t, from, src);
                if (command == kPasteInput || command == kPasteInputDeq)
                    KoraInputDeq(s, t, from, src);
            }
        }
    }
    {
        CScopedLock lock(*this);
        // Channel names lie in the header, and only the full paste writes them, so only it queues
        // the header block. The GEQ paste queues part 1 alone, the EQ and DEQ pastes parts 0 and
        // 1.
        if (command == kPasteInput)
            QueueParts({kHeaderBlock, 0, 1});
        else if (command == kPasteInputGeq)
            QueueParts({1});
        else
            QueueParts({0, 1});
    }
    // Nothing is marked as modified when neither clipboard fitted the command.
    if (pasted)
        MarkSystemModified();
    RefreshPanel(command == kPasteInputEq ? EGraphs::Eq : EGraphs::All);
}

// Lowers crossover types that are too high at a sample rate of 96000; at other rates it returns at
// once. The channel must be an output, since it indexes the output filters. Call it without
// holding the lock, which it takes itself after the core has been called.
void CProcessor4x8Device::LimitCrossoverTypes(int channel)
{
    if (m_currentHeader.sampleRate != 96000 || !GetCore())
        return;
    const int j = channel - kInputs;
    struct SLimit {
        CFilterObj& filter;
        int32_t highest;
        int32_t band;
    };
    // Each entry holds a reference to the model's filter, so copying the entry in the loop still
    // changes the model. A high-pass type of 110 is above 108 and becomes 108; a low-pass type of
    // 208 is at its limit and stays.
    for (SLimit limit : {SLimit{m_current->outputHighPass[j], 108, 16}, SLimit{m_current->outputLowPass[j], 208, 17}}) {
        if (limit.filter.GetSettings().type <= limit.highest)
            continue;
        const CParameterValue value(CParameterAddress(GetId(), channel, 3, 4, limit.band, 0), limit.highest,
                                    ValueKind::Enumeration);
        std::vector<CRectangle> rects;
        // Called before the lock below is taken, and once for each filter that is over its limit.
        GetCore()->SetParameterValue(value, rects, GetBuiltControlPanel(), false, false, true);
        // The model takes the limit even where the change did not reach it.
        CScopedLock lock(*this);
        // Read again after the core's call, which may already have changed the type. Taking the
        // minimum leaves a lower value alone, and writing back the whole settings keeps the
        // filter's other values.
        auto s = limit.filter.GetSettings();
        s.type = std::min(s.type, limit.highest);
        limit.filter.SetSettings(s);
    }
}

// Works like PasteInput with one more stage: after the copy the lock is released,
// LimitCrossoverTypes corrects each target, and only then are the parts queued. Queueing earlier
// would risk sending types the device's sample rate does not allow.
void CProcessor4x8Device::PasteOutput(int command, int channel)
{
    const std::vector<int> targets = Targets(m_currentHeader, channel);
    WarnOfLinkedTargets(*this, targets);
    const SClipboards clipboards(GetCore(), *this);
    bool firNotCopied = false;
    bool fromSelva = false;
    bool pasted = false;
    {
        CScopedLock lock(*this);
        CSelvaSettings& s = *m_current;
        if (clipboards.SelvaHolds(kOutputChannel) && ChannelCopies::IsOutput(clipboards.selva->outputChannel)) {
            fromSelva = pasted = true;
            const CSelvaSettings& from = *clipboards.selvaContents->settings;
            const int src = clipboards.selva->outputChannel;
            for (int t : targets) {
                using namespace ChannelCopies;
                if (command == kPasteOutput) {
                    Gain(s, t, from, src);
                    Delay(s, t, from, src);
                    Limiter(s, t, from, src);
                    m_currentHeader.channelNames[t] = clipboards.selvaContents->header.channelNames[src];
                }
                // Outside the test above because both output commands paste the EQ; the full paste
                // only adds to it.
                OutputEq(s, t, from, src);
            }
            // Just noted here, since the message box has to wait until the lock is released. It is
            // shown for the EQ-only paste as well, as that also leaves the coefficients behind.
            firNotCopied = ChannelCopies::HasFirCoefficients(from, src);
        } else if (clipboards.KoraHolds(kOutputChannel) && ChannelCopies::IsOutput(clipboards.kora->outputChannel)) {
            pasted = true;
            const CKoraSettings& from = *clipboards.koraContents->settings;
            const int src = clipboards.kora->outputChannel;
            for (int t : targets) {
                if (command == kPasteOutput) {
                    s.gains[t] = from.gains[src];
                    s.delays[t] = from.delays[src];
                    // Limiters exist for outputs only and count from the first output, so both
                    // indices are shifted by the number of inputs: channel 4 uses limiter 0.
                    s.limiters[t - kInputs] = from.limiters[src - kInputs];
                }
                KoraOutputEq(s, t, from, src);
            }
        }
    }
    // Not a user gesture: the core changes the model and the link partners
    // and sends nothing; the blocks below carry the new types.
    if (fromSelva && command == kPasteOutput)
        for (int t : targets)
            LimitCrossoverTypes(t);
    {
        CScopedLock lock(*this);
        // As in PasteInput, the header block goes along only with the full paste, the one that can
        // change channel names.
        if (command == kPasteOutput)
            QueueParts({kHeaderBlock, 3, 4, 2});
        else
            QueueParts({3, 4});
    }
    if (pasted)
        MarkSystemModified();
    if (firNotCopied)
        CCore::ShowMessageBox(kFirNotCopied, false);
    RefreshPanel(command == kPasteOutput ? EGraphs::EqAndDeq : EGraphs::Eq);
}

// Replaces the settings of the whole device. A linked device is refused outright, whereas the
// channel pastes only warn and carry on.
void CProcessor4x8Device::PasteDeviceFromClipboard()
{
    if (CCore::IsDeviceLinked(this)) {
        CCore::ShowMessageBox(kLinkWarning, false);
        return;
    }
    const SClipboards clipboards(GetCore(), *this);
    bool pasted = false;
    {
        CScopedLock lock(*this);
        if (clipboards.SelvaHolds(kDevice)) {
            *m_current = *clipboards.selvaContents->settings;
            // Called with the FIR fields included, so the FIR options, mode, mask and delays
            // follow the settings copied above.
            CopyHeaderForPaste(clipboards.selvaContents->header, true);
            QueueCurrentSettings();
            pasted = true;
        } else if (clipboards.KoraHolds(kDevice)) {
            // First-generation contents have other types and cannot be assigned directly, so the
            // import fills both the header and the settings.
            FirstGenerationImport::PasteDevice(m_currentHeader, *m_current, clipboards.koraContents->header,
                                               *clipboards.koraContents->settings);
            QueueCurrentSettings();
            pasted = true;
        }
    }
    if (pasted)
        MarkSystemModified();
    // Zero stands for no preset, so CurrentPresetName then gives an empty text instead of the name
    // of a preset recalled earlier.
    m_info.currentPreset = 0;
    // Without a panel there are no graphs or view to renew. Setting the view it already has makes
    // the panel go through its view change again with the new settings.
    if (CProcessor4x8PanelHooks* hooks = PanelHooks()) {
        hooks->InvalidateGraphs();
        hooks->SetView(hooks->GetView());
    }
    RefreshPanel(EGraphs::None);
}

// Copies field by field so that what is not listed, such as sampleRate and routingMode, keeps the
// device's own value. A header field added later is not pasted until it is named here.
void CProcessor4x8Device::CopyHeaderForPaste(const CSelvaPresetHeader& from, bool withFir)
{
    CSelvaPresetHeader& h = m_currentHeader;
    h.name = from.name;
    h.channelNames = from.channelNames;
    h.reserved212 = from.reserved212;
    h.recallFlags = from.recallFlags;
    h.reserved224 = from.reserved224;
    // From here on the source's link masks decide which channels a later channel paste on this
    // device reaches.
    h.linkMasks = from.linkMasks;
    if (withFir) {
        h.firOptions = from.firOptions;
        h.firMode = from.firMode;
        h.firMask = from.firMask;
        h.firDelays = from.firDelays;
    }
}
