// The output column's context menu: the output channel file, copies into
// the core's clipboard and pastes into every output linked with the clicked
// one; and the pastes the linking manager runs when a device or an output
// joins a link group.
#include <vector>

#include "core/codec/WholeFile.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "core/system/LinkGroup.h"
#include "devices/quenta/QuentaClipboardContents.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaOutputChannelFile.h"
#include "devices/quenta/QuentaPanelHooks.h"
#include "devices/shared/DeviceFiles.h"
#include "platform/FileDialog.h"

using QuentaPresetFiles::EReadResult;

using namespace DeviceFileTexts;

namespace {

// A menu row's id is this base plus its ECommand number, so id 35005 comes back as command 5, the
// paste of an output. A new row has to keep to that sum.
constexpr uint32_t kMenuBase = 35000;
constexpr const wchar_t* kChannelExtension = L"quentaopc";
constexpr std::size_t kMaxChannelFile = 4096;

// What the clipboard slot says was copied. The slot holds a whole preset in both cases, so the
// kind alone decides which pastes may use it.
enum EKind : int32_t { kDevice = 1, kOutput = 2 };
enum ECommand : int {
    kLoadFile = 1,
    kSaveFile = 2,
    kCopyOutput = 3,
    kCopyDevice = 4,
    kPasteOutput = 5,
    kPasteDevice = 6,
    kPasteEq = 7,
};

// The access bits each menu condition needs free of restriction: A the EQ
// editable, B the output fully visible, C fully editable, D the device
// copyable, E pastable.
namespace Needs {
constexpr uint32_t kEqEditable = 0x4 | 0x8;
constexpr uint32_t kOutputVisible = 0x8 | 0x2 | 0x1000 | 0x400 | 0x200 | 0x80;
constexpr uint32_t kOutputEditable =
    kEqEditable | 0x1 | 0x2 | 0x800 | 0x1000 | 0x400 | 0x100 | 0x200 | 0x40 | 0x80;
constexpr uint32_t kDeviceCopyable = kOutputVisible | 0x20;
constexpr uint32_t kDevicePastable = kOutputEditable | 0x10 | 0x20;
} // namespace Needs

// What the clipboard must hold for a menu row to be offered.
enum class EHolds { Nothing, Output, Device };

struct SMenuRow {
    uint32_t id; // 0: a separator
    const char* text;
    uint32_t needs;
    EHolds holds;
};

// The file items also yield to the file-access bit, as the panel's file
// buttons do.
const SMenuRow kOutputMenu[] = {
    {35001, "Load Output Channel Settings", Needs::kOutputEditable | QuentaAccess::kFiles, EHolds::Nothing},
    {35002, "Save Output Channel Settings", Needs::kOutputVisible | QuentaAccess::kFiles, EHolds::Nothing},
    {0, "", Needs::kOutputVisible, EHolds::Nothing},
    {35003, "Copy Output Channel", Needs::kOutputVisible, EHolds::Nothing},
    {35005, "Paste Output Channel", Needs::kOutputEditable, EHolds::Output},
    {35007, "Paste Output Channel EQ + Xover Only", Needs::kEqEditable, EHolds::Output},
    {35004, "Copy Device", Needs::kDeviceCopyable, EHolds::Nothing},
    {35006, "Paste Device", Needs::kDevicePastable, EHolds::Device},
};

// The family's clipboard slot and its contents; both null while the core
// has none of this family's.
struct SClipboard {
    // Both pointers are borrowed from the core's slot and own nothing, so a view is built afresh
    // for each menu, copy or paste and not kept.
    CFamilyClipboard* slot = nullptr;
    CQuentaClipboardContents* contents = nullptr;

    explicit SClipboard(CCore* core)
    {
        if (!core)
            return;
        slot = core->GetClipboard(kQuentaClipboardSlot);
        // The cast refuses contents of another type. The slot is then cleared as well, so that
        // testing the slot alone is enough for Holds and CopyToClipboard.
        contents = slot ? dynamic_cast<CQuentaClipboardContents*>(slot->contents.get()) : nullptr;
        if (!contents)
            slot = nullptr;
    }
    bool Holds(int32_t kind) const { return slot && slot->kind == kind; }
    // The output number from the slot goes on to index the copied settings and names, so it is
    // held to 0-15 before a paste may use it.
    bool HoldsOutput() const { return Holds(kOutput) && slot->outputChannel >= 0 && slot->outputChannel < 16; }
    bool Offers(EHolds holds) const
    {
        switch (holds) {
        case EHolds::Nothing: return true;
        case EHolds::Output: return HoldsOutput();
        case EHolds::Device: return Holds(kDevice);
        }
        return false;
    }
};

bool IsOutput(int output)
{
    return output >= 0 && output < CQuentaDevice::kOutputs;
}

// The outputs of the output's link group, in output order.
std::vector<int> GroupOf(const CQuentaPresetHeader& header, int output)
{
    // Bit o of the mask stands for output o: a mask of 0x5 gives outputs 0 and 2. The output
    // itself is in the list only if its own bit is set, and a mask of 0 gives an empty list. The
    // caller must have tested the output's range, as it indexes the masks here.
    std::vector<int> group;
    for (int o = 0; o < CQuentaDevice::kOutputs; ++o)
        if (header.linkMasks[output] >> o & 1)
            group.push_back(o);
    return group;
}

// The EQ section counts the high-pass and low-pass filters as well as the bands, which is why the
// menu calls this paste EQ + Xover.
void CopyEq(CQuentaSettings& to, int t, const CQuentaSettings& from, int s)
{
    for (int b = 0; b < CQuentaSettings::kBands; ++b)
        to.bands[CQuentaSettings::Band(t, b)] = from.bands[CQuentaSettings::Band(s, b)];
    to.highPass[t] = from.highPass[s];
    to.lowPass[t] = from.lowPass[s];
}

void CopyGains(CQuentaSettings& to, int t, const CQuentaSettings& from, int s)
{
    to.outputGains[t] = from.outputGains[s];
    to.offsetGains[t] = from.offsetGains[s];
}

void CopyDelay(CQuentaSettings& to, int t, const CQuentaSettings& from, int s)
{
    to.delays[t] = from.delays[s];
}

void CopyLimiter(CQuentaSettings& to, int t, const CQuentaSettings& from, int s)
{
    to.limiters[t] = from.limiters[s];
}

// Besides the crosspoints feeding the output, this takes the input gain of the same number, so the
// loop over outputs in PasteDevice brings input gains along too.
void CopyMatrix(CQuentaSettings& to, int t, const CQuentaSettings& from, int s)
{
    for (int i = 0; i < CQuentaSettings::kInputs; ++i)
        to.crossPoints[CQuentaSettings::CrossPoint(i, t)] = from.crossPoints[CQuentaSettings::CrossPoint(i, s)];
    to.inputGains[t] = from.inputGains[s];
}

using CopySection = void (*)(CQuentaSettings&, int, const CQuentaSettings&, int);

// Ties a link flag to the copy it allows, so that PasteDevice and PasteChannel run through the
// same list and a section added to it reaches both.
struct SSection {
    uint32_t flag;
    CopySection copy;
};

// The output sections a link copy takes unless its group keeps them local.
const SSection kOutputSections[] = {
    {LinkSection::OutputGains, CopyGains},
    {LinkSection::OutputDelays, CopyDelay},
    {LinkSection::OutputLimiters, CopyLimiter},
    {LinkSection::OutputEq, CopyEq},
};

// The settings block that holds the output.
int BlockOf(int output)
{
    // Has to agree with the block codec, where blocks 6 to 9 hold four outputs each: output 9 is
    // in block 6 + 9 / 4 = 8.
    return 6 + output / 4;
}

} // namespace

// --- The menu --------------------------------------------------------------------

void CQuentaDevice::ShowChannelContextMenu(int output)
{
    CCore* core = GetCore();
    if (!IsOutput(output) || !core || !core->GetMainWindow())
        return;
    const SClipboard clipboard(core);
    std::vector<CMainWindowInterface::SMenuItem> items;
    // A row that is restricted, or whose clipboard contents are absent, is left out of the menu
    // altogether. The separator has needs of its own and passes the same test.
    for (const SMenuRow& row : kOutputMenu)
        if (!IsAccessRestricted(row.needs) && clipboard.Offers(row.holds))
            items.push_back({row.id, row.text});
    const uint32_t chosen = core->GetMainWindow()->TrackPopupMenu(items);
    // The separator's id of 0, like any other id up to the base, runs no command.
    if (chosen > kMenuBase)
        OnChannelMenuCommand(static_cast<int>(chosen - kMenuBase), output);
}

void CQuentaDevice::OnChannelMenuCommand(int command, int output)
{
    if (!IsOutput(output))
        return;
    // Loading and saving share one path, as do the two output pastes; the comparison in each call
    // turns the command number into the flag that tells them apart.
    switch (command) {
    case kLoadFile:
    case kSaveFile:
        if (!IsAccessRestricted(QuentaAccess::kFiles))
            ChooseOutputChannelFile(command == kSaveFile, output);
        break;
    case kCopyOutput:
        CopyToClipboard(kOutput, output);
        break;
    case kCopyDevice:
        CopyToClipboard(kDevice, output);
        break;
    case kPasteOutput:
    case kPasteEq:
        PasteOutput(command == kPasteEq, output);
        break;
    case kPasteDevice:
        PasteDeviceFromClipboard();
        break;
    default:
        break;
    }
}

// --- Copies and pastes -----------------------------------------------------------

void CQuentaDevice::QueueParts(std::initializer_list<int> blocks)
{
    // The callers hold the device lock and have already changed the current settings, which go out
    // under preset number 0. A block for which no message could be built is skipped.
    for (int block : blocks)
        if (auto message = BuildBlockMessage(0, block))
            QueueMessage(std::move(message));
}

void CQuentaDevice::CopyToClipboard(int32_t kind, int output)
{
    if (!GetCore())
        return;
    // Clearing comes before the view is taken, because the view holds raw pointers into the slot's
    // contents.
    GetCore()->ClearClipboards();
    const SClipboard clipboard(GetCore());
    if (!clipboard.slot)
        return;
    clipboard.slot->kind = kind;
    // A device copy leaves the slot's output number as it was; pasting a device does not read it.
    if (kind == kOutput)
        clipboard.slot->outputChannel = output;
    *clipboard.contents->settings = *m_current;
    clipboard.contents->header = m_currentHeader;
}

void CQuentaDevice::PasteOutput(bool eqOnly, int output)
{
    const SClipboard clipboard(GetCore());
    if (!clipboard.HoldsOutput())
        return;
    // The source is the output that was copied, which need not be the clicked one or belong to its
    // link group.
    const int source = clipboard.slot->outputChannel;
    const CQuentaSettings& from = *clipboard.contents->settings;
    {
        // One lock covers the change and the queuing, so the queued blocks are built from the
        // settings just written. The inner braces release it before the redraw.
        CScopedLock lock(*this);
        // The targets come from this device's own link masks, not from those in the clipboard: a
        // click on output 2 while it is linked with output 6 writes both.
        for (int target : GroupOf(m_currentHeader, output)) {
            CopyEq(*m_current, target, from, source);
            // An EQ paste ends here for this target; gains, delay, limiter and name stay its own,
            // and so neither the header nor block 0 needs sending.
            if (eqOnly)
                continue;
            CopyGains(*m_current, target, from, source);
            CopyDelay(*m_current, target, from, source);
            CopyLimiter(*m_current, target, from, source);
            m_currentHeader.outputNames[target] = clipboard.contents->header.outputNames[source];
        }
        // The delays travel in block 0 alone.
        if (eqOnly)
            QueueParts({6, 7, 8, 9});
        else
            QueueParts({kHeaderBlock, 0, 6, 7, 8, 9});
    }
    RedrawWithEqGraphs();
}

void CQuentaDevice::CopyHeaderForPaste(const CQuentaPresetHeader& from)
{
    // Copied field by field, so a header field not named here would keep this device's value. The
    // link masks are among those copied, so the pasted device also takes over the source's output
    // groups.
    CQuentaPresetHeader& h = m_currentHeader;
    h.name = from.name;
    h.outputNames = from.outputNames;
    h.reserved260 = from.reserved260;
    h.recallFlags = from.recallFlags;
    h.reserved268 = from.reserved268;
    h.reserved272 = from.reserved272;
    h.reserved274 = from.reserved274;
    h.linkMasks = from.linkMasks;
    h.secondMasks = from.secondMasks;
    h.thirdMasks = from.thirdMasks;
}

void CQuentaDevice::PasteDeviceFromClipboard()
{
    const SClipboard clipboard(GetCore());
    // Only a whole-device copy qualifies. The clicked output plays no part, as settings for all
    // outputs are replaced.
    if (!clipboard.Holds(kDevice))
        return;
    {
        CScopedLock lock(*this);
        *m_current = *clipboard.contents->settings;
        CopyHeaderForPaste(clipboard.contents->header);
        QueuePresetBlocks(0);
    }
    // Stored presets count from 1 in this number, so 0 matches no slot: what is now current was
    // pasted and not recalled.
    m_info.currentPreset = 0;
    // The panel is handed the view it already shows, so the user stays on the same page.
    if (CQuentaPanelHooks* hooks = PanelHooks())
        hooks->SetView(hooks->GetView());
    RedrawWithEqGraphs();
}

void CQuentaDevice::PasteDevice(CDevice* source, uint32_t flags)
{
    // A null source or a device of another type fails the cast, and pasting a device onto itself
    // is dropped before anything is locked or queued.
    auto* from = dynamic_cast<CQuentaDevice*>(source);
    if (!from || from == this)
        return;
    {
        CScopedLock lock(*this);
        const CQuentaSettings& src = *from->m_current;
        for (int o = 0; o < kOutputs; ++o) {
            // The matrix stands apart from kOutputSections because it belongs to a whole-device
            // paste only; PasteChannel goes through the list and leaves it alone.
            if (CLinkGroup::CopiesSection(flags, LinkSection::Matrix))
                CopyMatrix(*m_current, o, src, o);
            for (const SSection& section : kOutputSections)
                if (CLinkGroup::CopiesSection(flags, section.flag))
                    section.copy(*m_current, o, src, o);
        }
        // The EQ bypass states, band masks and header fields are taken whatever the section flags
        // say.
        m_eqBypassed = from->m_eqBypassed;
        m_eqBandMasks = from->m_eqBandMasks;
        CopyHeaderForPaste(from->m_currentHeader);
        QueuePresetBlocks(0);
    }
    m_info.currentPreset = 0;
    RedrawWithEqGraphs();
}

void CQuentaDevice::PasteChannel(CDevice* source, int sourceChannel, int targetChannel, uint32_t flags)
{
    auto* from = dynamic_cast<CQuentaDevice*>(source);
    // The source number must fit both the source device's channel count and the output range.
    // Pasting within one device is allowed as long as the two outputs differ.
    if (!from || sourceChannel < 0 || sourceChannel >= from->GetNumChannels() || !IsOutput(sourceChannel) ||
        !IsOutput(targetChannel) || (from == this && sourceChannel == targetChannel))
        return;
    {
        CScopedLock lock(*this);
        const CQuentaSettings& src = *from->m_current;
        for (const SSection& section : kOutputSections)
            if (CLinkGroup::CopiesSection(flags, section.flag))
                section.copy(*m_current, targetChannel, src, sourceChannel);
        m_eqBypassed[targetChannel] = from->m_eqBypassed[sourceChannel];
        m_eqBandMasks[targetChannel] = from->m_eqBandMasks[sourceChannel];
        // The delay travels in block 0 alone.
        QueueParts({0, BlockOf(targetChannel)});
    }
    RedrawWithEqGraphs();
}

// --- The output channel file -------------------------------------------------------

bool CQuentaDevice::SaveOutputChannelFile(int output, const CString& path)
{
    if (!IsOutput(output))
        return false;
    SQuentaOutputChannelRecord record;
    record.TakeFrom(*m_current, output);
    CXPArchive ar;
    record.Write(ar);
    // The bytes are a view into the archive, which therefore has to live until the file is
    // written.
    const std::string_view bytes = ar.GetWrittenBytes();
    // The file is replaced only after the whole record was written to memory without error, so a
    // failed record leaves an existing file as it was.
    return ar.IsGood() && ReplaceFileContents(path, bytes.data(), bytes.size());
}

bool CQuentaDevice::LoadOutputChannelFile(int output, const CString& path)
{
    if (!IsOutput(output))
        return false;
    const std::vector<int> group = GroupOf(m_currentHeader, output);
    // Read over the group's first output, so that an object record of
    // another version keeps what that output held.
    SQuentaOutputChannelRecord record;
    record.TakeFrom(*m_current, group.empty() ? output : group.front());
    std::vector<uint8_t> bytes;
    // Starting from Corrupt means that a file that cannot be read is reported in the same way as a
    // damaged one.
    EReadResult result = EReadResult::Corrupt;
    if (ReadWholeFile(path, kMaxChannelFile, bytes)) {
        CXPArchive ar(bytes.data(), bytes.size());
        result = record.Read(ar);
    }
    // A record can read whole and still hold values out of range, so both tests must pass before
    // any output is changed.
    const bool taken = result == EReadResult::Ok && record.IsValid();
    if (taken) {
        CScopedLock lock(*this);
        for (int target : group)
            record.ApplyTo(*m_current, target);
        // The group may span all four output blocks, so all are sent, with block 0 for the delays.
        // The record is applied to the settings alone, so no header goes out.
        QueueParts({0, 6, 7, 8, 9});
    } else if (result != EReadResult::UnknownVersion) {
        // Reached for a failed read, a damaged record or one with values out of range. An unknown
        // version shows no message here, though the method still returns false.
        CCore::ShowMessageBox(kSettingsCorrupt, false);
    }
    RedrawWithEqGraphs();
    return taken;
}

void CQuentaDevice::ChooseOutputChannelFile(bool save, int output)
{
    SFileDialog dialog;
    dialog.save = save;
    dialog.title = save ? L"Save Quenta Output Channel Settings" : L"Load Quenta Output Channel Settings";
    dialog.filterName = L"Quenta Output Channel Settings";
    dialog.filterPattern = save ? L"*.quentaopc" : L"*.quentaopc;";
    dialog.defaultSuffix = kChannelExtension;
    const CString path = ShowFileDialog(dialog);
    // An empty path means that no file was chosen.
    if (path.empty())
        return;
    if (save) {
        SaveOutputChannelFile(output, path);
        return;
    }
    // The dialog's filter does not bind what the user types, so a file with another extension is
    // ignored here.
    if (QuentaPresetFiles::FileExtension(path) == kChannelExtension)
        LoadOutputChannelFile(output, path);
}
